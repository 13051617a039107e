#pragma once

#include "engine/Processor.h"
#include "support/TestSignals.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// A host's audio thread: plays a voice-like signal through the processor in 256-sample blocks at
// 48 kHz (prepare it first) until it is destroyed.
class AudioThread
{
public:
    explicit AudioThread(Processor& processor)
        : thread(
              [this, &processor]
              {
                  juce::AudioBuffer<float> block(2, 256);
                  juce::MidiBuffer midi;
                  for (juce::int64 pos = 0; running.load(); pos += 256)
                  {
                      TestSignals::fillVoiceLike(block, 48000.0, pos);
                      processor.processBlock(block, midi);
                  }
              })
    {
    }

    ~AudioThread()
    {
        running.store(false);
        thread.join();
    }

private:
    std::atomic<bool> running{true};
    std::thread thread;
};

// A host's automation thread: random values for the given parameters (all of them when none are
// named), each about once a millisecond, until it is destroyed.
class AutomationThread
{
public:
    AutomationThread(Processor& processor, std::vector<const char*> ids, int seed)
        : thread(
              [this, &processor, ids, seed]
              {
                  std::vector<juce::AudioProcessorParameter*> moved;
                  for (const char* id : ids)
                      moved.push_back(processor.getAppState().parameters.getParameter(id));
                  if (ids.empty())
                      for (auto* parameter : processor.getParameters())
                          moved.push_back(parameter);
                  juce::Random random(seed);
                  while (running.load())
                  {
                      for (auto* parameter : moved)
                          parameter->setValueNotifyingHost(random.nextFloat());
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  }
              })
    {
    }

    ~AutomationThread()
    {
        running.store(false);
        thread.join();
    }

private:
    std::atomic<bool> running{true};
    std::thread thread;
};
