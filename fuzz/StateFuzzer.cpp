#include "engine/SavedState.h"
#include "fuzz/StateOnlyProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Remembers the last log line, so that a refused blob can be told from an accepted one.
class LastLine : public juce::Logger
{
public:
    juce::String line;

protected:
    void logMessage(const juce::String& message) override { line = message; }
};

juce::ScopedJuceInitialiser_GUI* juceRuntime = nullptr;
StateOnlyProcessor* processor = nullptr;
LastLine* logger = nullptr;

void fail(const char* why, const juce::String& detail)
{
    std::fprintf(stderr, "state fuzzer: %s: %s\n", why, detail.toRawUTF8());
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    processor = new StateOnlyProcessor();
    logger = new LastLine();
    juce::Logger::setCurrentLogger(logger);
    return 0;
}

// Every input: a refusal logs one of the two lines and leaves every parameter as it was; an
// accepted blob leaves every parameter finite and inside its range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& params = processor->getParameters();
    for (auto* p : params)
        p->setValueNotifyingHost(p->getDefaultValue());
    std::vector<float> before;
    for (auto* p : params)
        before.push_back(p->getValue());

    logger->line.clear();
    loadAppState(data, static_cast<int>(size), processor->getAppState());

    const bool refused = logger->line.isNotEmpty();
    if (refused && logger->line != "Failed to decode XML from state data" &&
        logger->line != "Failed to find app params XML element: AppParams")
        fail("unexpected log line", logger->line);
    for (int i = 0; i < params.size(); ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        const float raw =
            processor->getAppState().parameters.getRawParameterValue(ranged->getParameterID())->load();
        const auto& range = ranged->getNormalisableRange();
        if (refused && params[i]->getValue() != before[static_cast<size_t>(i)])
            fail("a refused blob changed", ranged->getParameterID());
        if (!std::isfinite(raw) || raw < range.start || raw > range.end)
            fail("out of range after loading", ranged->getParameterID() + " = " + juce::String(raw));
    }
    return 0;
}
