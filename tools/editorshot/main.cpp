// Plays a voice clip through the processor in real time with its editor open and writes a picture
// of the editor at the liveliest moment (meters, spectra and de-esser at work), for review.
// Reads 48 kHz stereo 32-bit float samples from standard input (scripts/editor-screenshot.sh feeds
// it the example clip through sox).
#include "engine/Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <iostream>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockLength = 256;

// The voice preset of scripts/demo.sh, in each parameter's own unit or choice text.
void applyVoicePreset(Processor& processor)
{
    const std::pair<const char*, const char*> preset[] = {
        {"lowCutFrequency", "80"},
        {"lowCutSlope", "24"},
        {"bellFrequency", "3000"},
        {"bellGain", "2"},
        {"bellQ", "1"},
        {"highShelfFrequency", "10000"},
        {"highShelfGain", "2"},
        {"deEsserLeftCrossover", "6000"},
        {"deEsserRightCrossover", "12000"},
        {"deEsserReduction", "0.1"},
        {"compressorThreshold", "-18"},
        {"compressorOutputGain", "4"},
        {"dspOrderSelector", "EQ > De-esser > Comp"},
        {"analogEnabled", "1"},
        {"outputLevel", "-1"},
    };
    for (const auto& [id, text] : preset)
    {
        auto* parameter = processor.getAppState().parameters.getParameter(id);
        parameter->setValueNotifyingHost(parameter->getValueForText(text));
    }
}

void dispatchUntil(double untilMs)
{
    while (juce::Time::getMillisecondCounterHiRes() < untilMs)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: sox clip.wav -r 48000 -c 2 -t f32 - | " << argv[0] << " editor.png\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);

    juce::Image best;
    {
        Processor processor;
        applyVoicePreset(processor);
        processor.prepareToPlay(sampleRate, blockLength);
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        auto& state = processor.getAppState();

        juce::AudioBuffer<float> block(2, blockLength);
        juce::MidiBuffer midi;
        std::vector<float> interleaved(2 * blockLength);
        float bestScore = -1.0f;
        double lastShotMs = 0.0;
        double due = juce::Time::getMillisecondCounterHiRes();
        while (std::fread(interleaved.data(), sizeof(float), interleaved.size(), stdin) == interleaved.size())
        {
            for (int i = 0; i < blockLength; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample(ch, i, interleaved[static_cast<size_t>(2 * i + ch)]);
            processor.processBlock(block, midi);
            due += 1000.0 * blockLength / sampleRate;
            dispatchUntil(due);

            // Loud input, a working de-esser and compressor make the picture that shows the most.
            const float score = state.inputLevelMonitor->getCurrentValue() +
                                2.0f * state.deEsserMonitor->getCurrentValue() +
                                (1.0f - state.compressorMonitor->getCurrentValue());
            const double now = juce::Time::getMillisecondCounterHiRes();
            if (score > bestScore && now - lastShotMs > 100.0)
            {
                bestScore = score;
                lastShotMs = now;
                best = editor->createComponentSnapshot(editor->getLocalBounds());
            }
        }
    }
    if (!best.isValid())
    {
        std::cerr << "no audio arrived on standard input\n";
        return 1;
    }
    output.deleteFile();
    juce::FileOutputStream stream(output);
    if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(best, stream))
    {
        std::cerr << "cannot write " << output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "wrote " << output.getFullPathName() << "\n";
    return 0;
}
