#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <thread>
#include <vector>

// Stands in for a host listening to the processor: records every latency announcement with the
// thread it arrived on. Announcements may come from any thread, so the record is locked.
class LatencyAnnouncements : public juce::AudioProcessorListener
{
public:
    explicit LatencyAnnouncements(juce::AudioProcessor& processorToWatch) : processor(processorToWatch)
    {
        processor.addListener(this);
    }
    ~LatencyAnnouncements() override { processor.removeListener(this); }

    std::vector<int> values() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return latencies;
    }

    bool anyFrom(std::thread::id thread) const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (const auto& id : threads)
            if (id == thread)
                return true;
        return false;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        latencies.clear();
        threads.clear();
    }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor* changed, const ChangeDetails& details) override
    {
        if (!details.latencyChanged)
            return;
        const std::lock_guard<std::mutex> lock(mutex);
        latencies.push_back(changed->getLatencySamples());
        threads.push_back(std::this_thread::get_id());
    }

private:
    juce::AudioProcessor& processor;
    mutable std::mutex mutex;
    std::vector<int> latencies;
    std::vector<std::thread::id> threads;
};
