/*
 * Reads the command line into a RenderSettings in one pass from left to right. Options with a
 * value consume the next argument through needsValue, and anything that does not look like an
 * option is collected as a file name, so options and files can be mixed. The first bad argument
 * ends the parsing and can leave settings partly filled, so callers must check the result before
 * using them.
 */
#include "RenderSettings.h"

#include <cerrno>
#include <cstdlib>

namespace
{
// The whole text must be a decimal number with an optional sign: "512" passes, "512x" and "0x200"
// fail, and a number too large for 64 bits fails through errno.
bool parseWholeNumber(const juce::String& text, juce::int64& value)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(utf8.c_str(), &end, 10);
    if (errno != 0 || end != utf8.c_str() + utf8.size())
        return false;
    value = parsed;
    return true;
}
} // namespace

juce::Result RenderSettings::parse(const juce::StringArray& arguments, const juce::File& defaultBundle,
                                   RenderSettings& settings)
{
    settings = RenderSettings{};
    settings.bundle = defaultBundle;
    juce::StringArray files;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const auto needsValue = [&](juce::String& value)
        {
            if (i + 1 >= arguments.size())
                return false;
            // Moving i on here keeps the loop from reading the value as an argument of its own: in
            // "--block 256 in.wav" the loop goes on at in.wav.
            value = arguments[++i];
            return true;
        };
        juce::String value;

        if (argument == "--plugin")
        {
            if (!needsValue(value))
                return juce::Result::fail("--plugin needs a .vst3 bundle");
            // getChildFile returns an absolute path unchanged, so the working directory counts
            // only for relative ones.
            settings.bundle = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        }
        else if (argument == "--set")
        {
            // upToFirstOccurrenceOf returns the whole text when there is no "=", so that case
            // needs its own test.
            if (!needsValue(value) || !value.containsChar('=') ||
                value.upToFirstOccurrenceOf("=", false, false).trim().isEmpty())
                return juce::Result::fail("--set needs ID=VALUE, e.g. --set bellGain=3");
            // Splitting at the first "=" lets the value contain more of them: "a=b=c" gives "a"
            // and "b=c". An empty value is left for ParameterSetter to judge.
            settings.parameterValues.emplace_back(value.upToFirstOccurrenceOf("=", false, false).trim(),
                                                  value.fromFirstOccurrenceOf("=", false, false).trim());
        }
        else if (argument == "--block")
        {
            juce::int64 length = 0;
            if (!needsValue(value) || !parseWholeNumber(value, length) || length < 1 || length > 65536)
                return juce::Result::fail("--block needs a length from 1 to 65536 samples");
            settings.blockLength = static_cast<int>(length);
        }
        else if (argument == "--random-blocks")
        {
            if (!needsValue(value) || !parseWholeNumber(value, settings.randomSeed))
                return juce::Result::fail("--random-blocks needs a whole-number seed");
            // The separate flag lets 0 be a usable seed.
            settings.randomBlockLengths = true;
        }
        else if (argument == "--bypass")
            settings.bypassed = true;
        else if (argument == "--compensate-latency")
            settings.compensateLatency = true;
        else if (argument.startsWith("-") && argument.length() > 1)
            return juce::Result::fail("unknown option " + argument);
        else
            files.add(argument);
    }

    if (files.size() != 2)
        return juce::Result::fail("give one input and one output file");
    settings.input = juce::File::getCurrentWorkingDirectory().getChildFile(files[0]);
    settings.output = juce::File::getCurrentWorkingDirectory().getChildFile(files[1]);
    return juce::Result::ok();
}

juce::String RenderSettings::usage()
{
    return "usage: halcyra-render [options] INPUT.wav OUTPUT.wav\n"
           "  --plugin BUNDLE.vst3      the plug-in to load (default: the one built with this renderer)\n"
           "  --set ID=VALUE            set a parameter in its own units; choices by their text,\n"
           "                            switches on/off/true/false/1/0 (repeatable)\n"
           "  --block N                 block length in samples (default 512)\n"
           "  --random-blocks SEED      vary the block length at random from 1 to N, from SEED\n"
           "  --bypass                  render with the plug-in bypassed\n"
           "  --compensate-latency      remove the reported latency from the output\n";
}
