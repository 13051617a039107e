/*
 * Connects the host's calls to the audio pipeline, the parameter state and the displays' ring
 * buffers. prepareToPlay sets the pipeline up and gives the displays their rate; after that each
 * block goes through the pipeline in place, with a copy pushed to a ring before and after. Saving
 * and loading go through saveAppState and loadAppState.
 */
#include "engine/Processor.h"

#include "engine/SavedState.h"

#include <cmath>
#include <limits>

namespace
{
// The displays' rate as a float; a rate beyond float's range (refused anyway) reads as 0.
float displayRate(double sampleRate)
{
    // The comparison is also false for NaN, which therefore reads as 0 too. Testing first matters
    // because converting a double beyond float's range is undefined.
    return std::abs(sampleRate) <= std::numeric_limits<float>::max() ? static_cast<float>(sampleRate) : 0.0f;
}
} // namespace

Processor::Processor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      appState(*this)
{
    juce::Logger::writeToLog("Plugin instance created");
    // The pipeline reports only from prepare, never from the audio thread, so the host hears of a
    // latency change on the thread that prepared the plug-in.
    dspPipeline =
        std::make_unique<DspPipeline>(appState, [this](int samples) { setLatencySamples(samples); });
}

Processor::~Processor()
{
    // The pipeline refers to appState and its callback holds this object, so it goes while both
    // are still whole.
    dspPipeline.reset();
}

const juce::String Processor::getName() const
{
    return "Halcyra";
}

void Processor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    const int numInputChannels = getTotalNumInputChannels();
    juce::Logger::writeToLog("prepareToPlay called with sampleRate: " + juce::String(sampleRate) +
                             " and samplesPerBlock: " + juce::String(samplesPerBlock) +
                             " and numInputChannels: " + juce::String(numInputChannels));
    // The latency callback runs inside this call, so the host has the new latency before
    // prepareToPlay returns.
    dspPipeline->prepare(sampleRate, samplesPerBlock, numInputChannels);
    appState.inputRingBuffer->sampleRate.store(displayRate(sampleRate));
    appState.outputRingBuffer->sampleRate.store(displayRate(sampleRate));
    juce::Logger::writeToLog("prepareToPlay completed successfully");
}

void Processor::releaseResources()
{
    juce::Logger::writeToLog("releaseResources called");
}

void Processor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    // Must come before process, which overwrites the same buffer with the result.
    appState.inputRingBuffer->push(buffer);
    dspPipeline->process(buffer);
    appState.outputRingBuffer->push(buffer);
}

void Processor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Both rings are zeroed so that the displays fall silent during bypass, while the pipeline
    // still runs to delay the dry signal by the reported latency.
    appState.inputRingBuffer->clear();
    dspPipeline->processBypassed(buffer);
    appState.outputRingBuffer->clear();
}

// Takes the longest tail of any step, not the sum: tails of 0.1, 0.3 and 0.2 s give 0.3.
double Processor::getTailLengthSeconds() const
{
    double tail = 0.0;
    if (dspPipeline == nullptr)
        return tail;
    for (const auto* step : dspPipeline->getSteps())
        if (step != nullptr)
        {
            const double stepTail = step->getTailLengthSeconds();
            if (stepTail > tail)
                tail = stepTail;
        }
    return tail;
}

bool Processor::acceptsMidi() const
{
    return false;
}
bool Processor::producesMidi() const
{
    return false;
}

bool Processor::hasEditor() const
{
    return true;
}
int Processor::getNumPrograms()
{
    // JUCE asks for at least one program, as some hosts cope badly with 0.
    return 1;
}
int Processor::getCurrentProgram()
{
    return 0;
}
void Processor::setCurrentProgram(int) {}
const juce::String Processor::getProgramName(int index)
{
    return "Program " + juce::String(index);
}
void Processor::changeProgramName(int, const juce::String&) {}

void Processor::getStateInformation(juce::MemoryBlock& destData)
{
    saveAppState(destData, appState);
}

// Data that cannot be decoded is logged and leaves the current parameters as they are.
void Processor::setStateInformation(const void* data, int sizeInBytes)
{
    loadAppState(data, sizeInBytes, appState);
}

bool Processor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // Stereo to stereo passes and mono to stereo does not. Without a main input, the layout passes
    // only if the main output has no channels either.
    if (layouts.getNumChannels(true, 0) > 0)
        return busChannelCountsMatch(layouts);
    return layouts.getNumChannels(false, 0) == 0;
}

bool busChannelCountsMatch(const juce::AudioProcessor::BusesLayout& layouts)
{
    // Equal bus counts make the index below valid for both lists.
    if (layouts.inputBuses.size() != layouts.outputBuses.size())
        return false;
    for (int i = 0; i < layouts.inputBuses.size(); ++i)
        if (layouts.inputBuses.getReference(i).size() != layouts.outputBuses.getReference(i).size())
            return false;
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The caller takes ownership.
    return new Processor();
}
