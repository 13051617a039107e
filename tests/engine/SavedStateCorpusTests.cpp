/*
 * Feeds a large set of damaged and odd state blobs to one Processor and checks what survives each
 * load. makeCorpus derives the blobs from a valid saved state, from seeded random bytes and from
 * handwritten XML, and notes which log line is certain where the outcome is known. For each entry
 * the test compares parameters and log, renders a block of audio, then reloads the valid state, so
 * that the next entry starts from the same parameters and a bad load is shown not to hinder a good
 * one.
 */
#include "engine/Processor.h"
#include "engine/SavedState.h"

#include "support/LogCapture.h"
#include "support/SetParameter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::String decodeFailure = "Failed to decode XML from state data";
const juce::String missingParams = "Failed to find app params XML element: AppParams";

struct Entry
{
    juce::String name;
    juce::MemoryBlock blob;
    juce::String mustFailWith; // empty: loading may fail or succeed
};

// Text that JUCE cannot parse gives an empty blob, so this helper suits only XML that is well
// formed enough for its parser.
juce::MemoryBlock blobOfXml(const juce::String& xml)
{
    juce::MemoryBlock blob;
    if (auto element = juce::parseXML(xml))
        juce::AudioProcessor::copyXmlToBinary(*element, blob);
    return blob;
}

juce::String paramsXml(const juce::String& params)
{
    return "<State><AppParams>" + params + "</AppParams><InternalState/></State>";
}

// Damaged and hostile blobs of every kind a host, a disk or another plug-in could hand us.
std::vector<Entry> makeCorpus(const juce::MemoryBlock& valid)
{
    std::vector<Entry> corpus;
    // The fixed seed keeps an entry's name tied to the same bytes in every run, so a reported
    // failure can be repeated.
    juce::Random random(20240917);
    for (int i = 0; i < 200; ++i)
    {
        juce::MemoryBlock bytes(static_cast<size_t>(random.nextInt(700)));
        random.fillBitsRandomly(bytes.getData(), bytes.getSize());
        // Half of them get the real magic number, so that the length field and the XML text are reached.
        if (i % 2 == 0 && bytes.getSize() >= 4)
            std::memcpy(bytes.getData(), valid.getData(), 4);
        corpus.push_back({"random bytes " + juce::String(i), bytes, {}});
    }
    // Up to eight bytes there is at most the magic number and the length, with no text to parse.
    // Longer cuts are left open: losing only the closing zero byte, for example, leaves the XML
    // complete.
    for (size_t size = 0; size < valid.getSize(); ++size)
        corpus.push_back({"truncated to " + juce::String(static_cast<int>(size)),
                          {valid.getData(), size},
                          size <= 8 ? decodeFailure : juce::String()});
    // The first 96 bits cover magic number, length and the first four text bytes, and are flipped
    // one by one. After that a step of 13, which shares no factor with 8, keeps changing the bit
    // position within the byte.
    for (size_t bit = 0; bit < valid.getSize() * 8; bit += bit < 96 ? 1 : 13)
    {
        auto flipped = valid;
        static_cast<juce::uint8*>(flipped.getData())[bit / 8] ^= static_cast<juce::uint8>(1u << (bit % 8));
        // A flipped magic number or a length field turned negative is always refused.
        const bool headerBroken = bit < 32 || bit == 63;
        corpus.push_back({"bit " + juce::String(static_cast<int>(bit)) + " flipped", flipped,
                          headerBroken ? decodeFailure : juce::String()});
    }

    // Broken UTF-8 sequences: JUCE's parser would read past the end of such text.
    for (size_t at : {size_t(20), valid.getSize() / 2, valid.getSize() - 3, valid.getSize() - 2})
        for (juce::uint8 lead : {0xC3, 0xE2, 0xF0, 0xFF, 0xBC})
        {
            // 0xC3, 0xE2 and 0xF0 announce one, two and three continuation bytes, 0xFF is never
            // valid and 0xBC is a continuation without a lead. At size - 2 the byte is the last
            // one before the closing zero, so an announced sequence would run into the terminator.
            auto broken = valid;
            static_cast<juce::uint8*>(broken.getData())[at] = lead;
            corpus.push_back(
                {"byte " + juce::String(static_cast<int>(at)) + " set to " + juce::String(lead), broken, {}});
        }

    // These parse as XML, but the root has no direct child called AppParams, so the load gets past
    // decoding and fails at the lookup.
    const char* wrongTags[][2] = {
        {"root with only InternalState", "<State><InternalState/></State>"},
        {"misspelt parameter element", "<State><AppParam/><InternalState/></State>"},
        {"parameters one level too deep", "<State><Other><AppParams/></Other></State>"},
        {"parameters as the root", "<AppParams><PARAM id=\"bellGain\" value=\"3\"/></AppParams>"},
    };
    for (const auto& c : wrongTags)
        corpus.push_back({c[0], blobOfXml(c[1]), missingParams});

    const char* xmlCases[][2] = {
        {"parameter tag in lower case",
         "<State><appparams><PARAM id=\"bellGain\" value=\"1\"/></appparams></State>"},
        {"empty parameter tree", "<State><AppParams/></State>"},
        {"unknown IDs", "<State><AppParams><PARAM id=\"noSuchThing\" value=\"1\"/><PARAM id=\"\" "
                        "value=\"2\"/><PARAM value=\"3\"/></AppParams></State>"},
        {"children that are not PARAM",
         "<State><AppParams><Foo id=\"bellGain\" value=\"5\"/>text</AppParams></State>"},
        {"duplicate IDs", "<State><AppParams><PARAM id=\"bellGain\" value=\"5\"/><PARAM id=\"bellGain\" "
                          "value=\"-5\"/></AppParams></State>"},
        {"repeated value attribute", "<State><AppParams><PARAM id=\"bellGain\" value=\"nan\" "
                                     "value=\"-5e-2147483649\"/></AppParams></State>"},
    };
    for (const auto& c : xmlCases)
        corpus.push_back({c[0], blobOfXml(c[1]), {}});

    // Every parameter given each hostile value in turn.
    const char* hostileValues[] = {"1e9", "-1e9", "nan",  "NaN", "inf",          "-inf",          "1e39",
                                   "abc", "",     "0x10", "3.5", "1e3000000000", "-5e-2147483649"};
    // One blob per value carries all the parameters at once. The values include 1e39, finite as a
    // double but too large for a float, exponents that do not fit 32 bits, and 3.5, which falls
    // between the steps of a choice or a switch.
    for (const auto* value : hostileValues)
    {
        juce::String params;
        for (const auto* id :
             {"lowCutFrequency", "lowCutSlope", "bellFrequency", "bellGain", "bellQ", "highShelfFrequency",
              "highShelfGain", "compressorThreshold", "compressorOutputGain", "isolateDeEssed",
              "deEsserLeftCrossover", "deEsserRightCrossover", "deEsserReduction", "dspOrderSelector",
              "analogEnabled", "outputLevel"})
            params << "<PARAM id=\"" << id << "\" value=\"" << value << "\"/>";
        corpus.push_back({juce::String("every value ") + value, blobOfXml(paramsXml(params)), {}});
    }
    return corpus;
}

// Normalised values in the processor's own parameter order, compared exactly. A NaN would make a
// snapshot differ even from itself.
struct Snapshot
{
    std::vector<float> raw;
    explicit Snapshot(Processor& p)
    {
        for (auto* param : p.getParameters())
            raw.push_back(param->getValue());
    }
    bool operator==(const Snapshot& other) const { return raw == other.raw; }
};

// Loaded values must be usable by the audio thread: finite and inside each parameter's range.
void expectSaneParameters(Processor& p)
{
    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(param);
        ASSERT_NE(ranged, nullptr);
        // The raw value is in the parameter's real unit, as the audio code reads it, so it is
        // compared with the range and not with 0 to 1.
        const float raw = p.getAppState().parameters.getRawParameterValue(ranged->getParameterID())->load();
        const auto& range = ranged->getNormalisableRange();
        EXPECT_TRUE(std::isfinite(raw)) << ranged->getParameterID();
        EXPECT_GE(raw, range.start) << ranged->getParameterID();
        EXPECT_LE(raw, range.end) << ranged->getParameterID();
    }
}
} // namespace

TEST(SavedStateCorpus, DamagedBlobsAreRefusedAndHostileValuesStayInRange)
{
    Processor p;
    setParameter(p.getAppState(), "bellGain", -2.5f);
    setParameter(p.getAppState(), "lowCutSlope", 2.0f);
    setParameter(p.getAppState(), "outputLevel", -3.3f);
    juce::MemoryBlock valid;
    saveAppState(valid, p.getAppState());
    const Snapshot saved(p);

    for (const auto& entry : makeCorpus(valid))
    {
        SCOPED_TRACE(entry.name.toStdString());
        LogCapture log;
        const Snapshot before(p);
        loadAppState(entry.blob.getData(), static_cast<int>(entry.blob.getSize()), p.getAppState());
        // A load either succeeds silently or logs a single refusal; the checks below tell the two
        // apart by the number of lines.
        ASSERT_LE(log.lines.size(), 1);
        if (entry.mustFailWith.isNotEmpty())
        {
            EXPECT_EQ(log.lines, juce::StringArray(entry.mustFailWith));
        }
        if (log.lines.size() == 1)
        {
            EXPECT_TRUE(log.lines[0] == decodeFailure || log.lines[0] == missingParams) << log.lines[0];
            EXPECT_TRUE(Snapshot(p) == before) << "a refused blob changed the parameters";
        }
        expectSaneParameters(p);
        // The corpus has an entry whose tag is lower-case appparams; taking over such a tree must
        // not rename the live one.
        EXPECT_EQ(p.getAppState().parameters.state.getType().toString(), "AppParams");

        // A loaded state must leave the instance able to make finite sound.
        p.prepareToPlay(48000.0, 64);
        juce::AudioBuffer<float> block(2, 64);
        juce::MidiBuffer midi;
        TestSignals::fillVoiceLike(block, 48000.0, 0);
        p.processBlock(block, midi);
        EXPECT_TRUE(TestSignals::allFinite(block));

        // Exact equality with the first snapshot also shows that nothing from the damaged entry
        // lingers in a parameter.
        loadAppState(valid.getData(), static_cast<int>(valid.getSize()), p.getAppState());
        ASSERT_TRUE(Snapshot(p) == saved);
    }
}
