/*
 * Parses the arguments, runs one RenderJob and prints what it did. Progress and errors go to
 * stderr, so stdout carries just the final report or the help text. The exit code is 0 on success
 * or help, 1 when the job fails and 2 when the command line is wrong.
 */
#include "RenderJob.h"

#include <iostream>
#include <unistd.h>

namespace
{
constexpr double longFileSeconds = 10.0;

void printProgress(double fractionDone)
{
    static int lastPercent = -1;
    const int percent = juce::roundToInt(fractionDone * 100.0);
    if (percent == lastPercent)
        return;
    // -1 / 10 is 0 in C++, so the first call needs the separate test for a negative lastPercent.
    // Later, 19 to 20 crosses a tenth and 20 to 21 does not.
    const bool crossedTenth = percent / 10 > lastPercent / 10 || lastPercent < 0;
    lastPercent = percent;
    // A terminal gets one line that counts up; a log gets a line every tenth.
    if (isatty(STDERR_FILENO))
        std::cerr << "\rrendering " << percent << "%" << (percent >= 100 ? "\n" : "") << std::flush;
    else if (crossedTenth)
        std::cerr << "rendering " << (percent / 10) * 10 << "%\n";
}
} // namespace

int main(int argc, char** argv)
{
    // JUCE must stay initialised for as long as the job exists, so this is declared first and
    // destroyed last.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));
    if (arguments.contains("--help") || arguments.contains("-h"))
    {
        std::cout << RenderSettings::usage();
        return 0;
    }

    RenderSettings settings;
    const auto parsed = RenderSettings::parse(arguments, juce::File(HALCYRA_DEFAULT_BUNDLE), settings);
    if (parsed.failed())
    {
        std::cerr << "halcyra-render: " << parsed.getErrorMessage() << "\n\n" << RenderSettings::usage();
        return 2;
    }

    RenderJob job(settings);
    bool showsProgress = false;
    const auto result = job.run(
        [&](double fractionDone)
        {
            const auto& outcome = job.getOutcome();
            // run fills in the length and rate before it renders. At 48000 Hz a file needs more
            // than 480000 samples to show progress.
            showsProgress = showsProgress || static_cast<double>(outcome.lengthInSamples) >
                                                 longFileSeconds * outcome.sampleRate;
            if (showsProgress)
                printProgress(fractionDone);
        });
    const auto& outcome = job.getOutcome();
    if (result.failed())
    {
        std::cerr << "halcyra-render: " << result.getErrorMessage() << "\n";
        return 1;
    }

    const auto& report = outcome.render;
    std::cout << "plug-in: " << outcome.pluginName << " (" << settings.bundle.getFullPathName() << ")\n";
    for (const auto& line : outcome.parameterLines)
        std::cout << "set " << line << "\n";
    // The rate is above zero here, since run refuses other inputs; 480 samples at 48000 Hz print
    // as 10.00 ms.
    std::cout << "latency: " << report.latencySamples << " samples ("
              << juce::String(1000.0 * report.latencySamples / outcome.sampleRate, 2) << " ms), "
              << (settings.compensateLatency ? "compensated" : "not compensated") << "\n";
    if (report.latencyAtEnd != report.latencySamples)
        std::cout << "note: the plug-in changed its latency to " << report.latencyAtEnd
                  << " samples during the render\n";
    std::cout << "wrote " << settings.output.getFullPathName() << ": " << report.samplesWritten
              << " samples, " << outcome.channels << " channel(s) at " << outcome.sampleRate
              << " Hz, 32-bit float" << (settings.bypassed ? ", bypassed" : "") << "\n";
    return 0;
}
