#include "engine/Processor.h"
#include "engine/SavedState.h"

#include "support/LogCapture.h"
#include "support/SetParameter.h"

#include <gtest/gtest.h>

namespace
{
// Every parameter moved off its default, to a value on its grid.
const std::vector<std::pair<const char*, float>> nonDefaults{{"lowCutFrequency", 120},
                                                             {"lowCutSlope", 2},
                                                             {"bellFrequency", 3100},
                                                             {"bellGain", -2.5f},
                                                             {"bellQ", 1.8f},
                                                             {"highShelfFrequency", 9000},
                                                             {"highShelfGain", 4.2f},
                                                             {"compressorThreshold", -18},
                                                             {"compressorOutputGain", 6.5f},
                                                             {"isolateDeEssed", 1},
                                                             {"deEsserLeftCrossover", 6500},
                                                             {"deEsserRightCrossover", 12000},
                                                             {"deEsserReduction", 0.2f},
                                                             {"dspOrderSelector", 2},
                                                             {"analogEnabled", 1},
                                                             {"outputLevel", -3.3f}};

// Values in real units, in the order of getParameters. The cast result is dereferenced unchecked,
// so each parameter must be a RangedAudioParameter.
std::vector<float> rawValues(Processor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back(
            p.getAppState()
                .parameters
                .getRawParameterValue(dynamic_cast<juce::RangedAudioParameter*>(param)->getParameterID())
                ->load());
    return values;
}

// The parse result is dereferenced unchecked, so the text must be something JUCE can parse; broken
// XML has to go through rawBlob.
juce::MemoryBlock blobOf(const juce::String& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(xml), blob);
    return blob;
}

// The length is written as passed in and may disagree with the text. writeInt stores the low byte
// first, so 0x21324356 comes out as the characters VC2!. The text is written by size, so zero
// bytes inside it are kept.
juce::MemoryBlock rawBlob(juce::uint32 magic, juce::int32 length, const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt(static_cast<int>(magic));
    out.writeInt(length);
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}
} // namespace

TEST(SavedState, BlobFormat)
{
    Processor p;
    juce::MemoryBlock blob;
    // Saving must replace what the block already holds; if it appended, the first four bytes would
    // read junk instead of the magic number.
    blob.append("junk that must go", 17);
    p.getStateInformation(blob);

    // Nine bytes are the frame: four of magic number, four of length and the closing zero. The
    // assertion also keeps the subtractions of 9 below from wrapping round.
    ASSERT_GT(blob.getSize(), 9u);
    const auto* bytes = static_cast<const char*>(blob.getData());
    EXPECT_EQ(std::string(bytes, 4), "VC2!");
    // The length covers the text alone, without the header or the closing zero.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), blob.getSize() - 9);
    EXPECT_EQ(bytes[blob.getSize() - 1], 0);

    const juce::String text = juce::String::fromUTF8(bytes + 8, static_cast<int>(blob.getSize() - 9));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE(text.containsChar('\n'));

    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "State");
    EXPECT_EQ(xml->getNumAttributes(), 0);
    ASSERT_EQ(xml->getNumChildElements(), 2);
    const auto* params = xml->getChildElement(0);
    EXPECT_EQ(params->getTagName(), "AppParams");
    // One element per parameter, the same 16 that nonDefaults lists; a new parameter has to be
    // added in both places.
    EXPECT_EQ(params->getNumChildElements(), 16);
    const auto* bell = params->getChildByAttribute("id", "bellFrequency");
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(bell->getTagName(), "PARAM");
    // The value of an untouched processor, stored in the parameter's real unit and not normalised
    // to 0 to 1.
    EXPECT_DOUBLE_EQ(bell->getDoubleAttribute("value"), 2000.0);
    // InternalState is written even though it is empty.
    const auto* internal = xml->getChildElement(1);
    EXPECT_EQ(internal->getTagName(), "InternalState");
    EXPECT_EQ(internal->getNumAttributes(), 0);
    EXPECT_EQ(internal->getNumChildElements(), 0);
}

TEST(SavedState, RoundTripRestoresEveryParameter)
{
    Processor source;
    for (const auto& [id, value] : nonDefaults)
        setParameter(source.getAppState(), id, value);
    juce::MemoryBlock blob;
    source.getStateInformation(blob);

    Processor restored;
    restored.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    const auto values = rawValues(restored);
    // Values are matched by index, so nonDefaults must stay in the processor's parameter order.
    // The comparison allows for float rounding, because a value passes through normalising and
    // text on its way.
    for (size_t i = 0; i < nonDefaults.size(); ++i)
        EXPECT_FLOAT_EQ(values[i], nonDefaults[i].second) << nonDefaults[i].first;

    // Saving the restored state and loading it again must give exactly the same values, so
    // repeated saves do not drift.
    juce::MemoryBlock again;
    restored.getStateInformation(again);
    Processor third;
    third.setStateInformation(again.getData(), static_cast<int>(again.getSize()));
    EXPECT_EQ(rawValues(third), values);
}

TEST(SavedState, AcceptedVariants)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
        float expectedBellGain;
    };
    const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<State><AppParams><PARAM "
                                 "id=\"bellGain\" value=\"2.5\"/></AppParams><InternalState/></State>";
    const std::string byteOrderMark = "\xef\xbb\xbf";
    // Frames the text untouched and with its true length. blobOf would not do here, since parsing
    // and rewriting would drop the leading white space and the byte-order mark.
    const auto text = [](const std::string& t) { return rawBlob(0x21324356, static_cast<int>(t.size()), t); };
    // Cases built with blobOf are loaded as JUCE rewrites them: the character number for 50 in the
    // entity case is the digit 2, so the gain becomes 2. In the last case the second AppParams
    // asks for 5, and the expected 1.5 shows that it is ignored.
    const Case cases[] = {
        {"any root name",
         blobOf("<Whatever><AppParams><PARAM id=\"bellGain\" value=\"3\"/></AppParams></Whatever>"), 3},
        // What an editor or another tool may put in front of the declaration.
        {"white space before the declaration", text(" \r\n\t" + declared), 2.5f},
        {"a byte-order mark before the declaration", text(byteOrderMark + declared), 2.5f},
        {"a byte-order mark and white space", text(byteOrderMark + "\n  " + declared), 2.5f},
        {"a byte-order mark and no declaration",
         text(byteOrderMark + "<State><AppParams><PARAM id=\"bellGain\" value=\"-2\"/></AppParams></State>"),
         -2},
        {"tag in other case",
         blobOf("<State><appparams><PARAM id=\"bellGain\" value=\"-4\"/></appparams></State>"), -4},
        {"entities as a JUCE writer writes them",
         blobOf("<State x=\"&amp;&lt;&gt;&quot;&apos;&#10;&#x41;\"><AppParams><PARAM id=\"bellGain\" "
                "value=\"&#50;\"/></AppParams></State>"),
         2},
        {"characters of every UTF-8 length",
         blobOf(juce::String(
             juce::CharPointer_UTF8("<State x=\"a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xa4\xf4\x8f\xbf\xbf\">"
                                    "<AppParams><PARAM id=\"bellGain\" value=\"-1\"/></AppParams></State>"))),
         -1},
        {"first match wins",
         blobOf("<State><InternalState/><AppParams><PARAM id=\"bellGain\" value=\"1.5\"/></AppParams>"
                "<AppParams><PARAM id=\"bellGain\" value=\"5\"/></AppParams></State>"),
         1.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Processor p;
        LogCapture log;
        p.setStateInformation(c.blob.getData(), static_cast<int>(c.blob.getSize()));
        // An accepted variant must load silently; a warning would count as a failure even if the
        // value came out right.
        EXPECT_TRUE(log.lines.isEmpty()) << log.lines.joinIntoString("; ");
        EXPECT_FLOAT_EQ(p.getAppState().parameters.getRawParameterValue("bellGain")->load(),
                        c.expectedBellGain);
    }
}

// The crossover's default is 7000 and its range 5000-9000; JUCE's own reader would wrap the long
// exponents round to 6500.
TEST(SavedState, ValueTextsReadAsNumbersOrFallBackToTheDefault)
{
    // 4294967299 is 2^32 + 3, so cut to 32 bits the exponent would be 3 and the value 6500; the
    // expected 7000 shows that this does not happen. Text that overflows or is not finite gives
    // the default, while abc reads as 0 and is clamped to the lower limit of 5000. Text after a
    // number, as in 8000 Hz, is ignored.
    const std::pair<const char*, float> cases[] = {
        {"6500", 6500},
        {" +6.5e3", 6500},
        {"6.5e4294967299", 7000},
        {"6.5e-4294967293", 7000},
        {"1e400", 7000},
        {"nan", 7000},
        {"-inf", 7000},
        {"abc", 5000},
        {"8000 Hz", 8000},
        // An attribute given twice: the first counts, and the second is not read once it is dropped.
        {"nan\" value=\"6500", 7000},
    };
    for (const auto& [text, expected] : cases)
    {
        Processor p;
        // 8500 is not an expected result in any case, so a load that left the parameter alone
        // would be noticed.
        setParameter(p.getAppState(), "deEsserLeftCrossover", 8500.0f);
        // The text is pasted between the quotes unescaped, which is how the last case closes the
        // attribute and opens a second one.
        const auto blob =
            blobOf(juce::String("<State><AppParams><PARAM id=\"deEsserLeftCrossover\" value=\"") + text +
                   "\"/></AppParams></State>");
        p.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
        EXPECT_FLOAT_EQ(p.getAppState().parameters.getRawParameterValue("deEsserLeftCrossover")->load(),
                        expected)
            << text;
    }
}

// The text is read as far as the length field says or to its first NUL, whichever comes first;
// what follows a NUL is never looked at, broken or not.
TEST(SavedState, TextEndsWithItsLengthOrAtItsFirstNul)
{
    const std::string text = R"(<State><AppParams><PARAM id="outputLevel" value="-2"/></AppParams></State>)";
    const std::string behindNul = text + std::string("\0\xff\xfe<?x?>y\xc3", 9);
    const auto length = static_cast<juce::int32>(text.size());
    const auto withoutNul = rawBlob(0x21324356, length, text);
    const juce::MemoryBlock blobs[] = {
        juce::MemoryBlock(withoutNul.getData(), withoutNul.getSize() - 1),
        rawBlob(0x21324356, length + 1, text), // the NUL counted in the length
        rawBlob(0x21324356, static_cast<juce::int32>(behindNul.size()), behindNul),
    };
    for (const auto& blob : blobs)
    {
        Processor p;
        LogCapture log;
        p.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
        EXPECT_TRUE(log.lines.isEmpty()) << log.lines.joinIntoString("; ");
        EXPECT_FLOAT_EQ(p.getAppState().parameters.getRawParameterValue("outputLevel")->load(), -2.0f);
    }
}

TEST(SavedState, DamagedBlobsAreLoggedAndChangeNothing)
{
    const std::string good = R"(<State><AppParams><PARAM id="bellGain" value="3"/></AppParams></State>)";
    const auto valid = blobOf(good);
    const juce::String decode = "Failed to decode XML from state data";
    const juce::String find = "Failed to find app params XML element: AppParams";
    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
        juce::String logLine;
        int withheld = 0; // bytes at the end of the blob that the host does not pass
    };
    const Case cases[] = {
        {"empty", {}, decode},
        // A host that stored a blob cut short: its length field reaches beyond the data. The bytes
        // behind hold the rest of the text, so that a loader trusting the length field would read a
        // whole document without touching memory it does not own.
        {"truncated inside the text", valid, decode, 12},
        {"truncated by one byte of text", valid, decode, 2},
        {"length field one beyond the data",
         rawBlob(0x21324356, static_cast<juce::int32>(good.size()) + 2, good), decode},
        {"length field far beyond the data", rawBlob(0x21324356, 100000, good), decode},
        {"eight bytes", juce::MemoryBlock(valid.getData(), 8), decode},
        {"wrong magic", rawBlob(0x21324357, static_cast<juce::int32>(good.size()), good), decode},
        {"zero length", rawBlob(0x21324356, 0, good), decode},
        {"negative length", rawBlob(0x21324356, -5, good), decode},
        {"not XML", rawBlob(0x21324356, 12, "hello world!"), decode},
        // JUCE's parser would loop forever on this one.
        {"processing instruction before text", rawBlob(0x21324356, 18, "<S><A\"x=<?a?>b</S>"), decode},
        {"the same behind white space and a declaration",
         rawBlob(0x21324356, 41, "\n <?xml version=\"1.0\"?><S><A\"x=<?a?>b</S>"), decode},
        {"two byte-order marks",
         rawBlob(0x21324356, 33, "\xef\xbb\xbf\xef\xbb\xbf<State><AppParams/></State>"), decode},
        // ...and read past its buffer on this one.
        {"text ending inside a character number", rawBlob(0x21324356, 16, "<S><A b=\"1\"/>&#x"), decode},
        // JUCE's parser reads an unknown entity's name as XML.
        {"unknown entity", rawBlob(0x21324356, 22, "<S><A b=\"&<B/>;\"/></S>"), decode},
        {"character number without digits", rawBlob(0x21324356, 19, "<S><A b=\"&#;\"/></S>"), decode},
        // Not well-formed, though JUCE's own check lets both through; JUCE counts the overlong form
        // one way and copies it another, writing past a string's end.
        {"overlong UTF-8", rawBlob(0x21324356, 20, "<S><A b=\"\xf0\x8d\xad\x96\"/></S>"), decode},
        {"UTF-8 surrogate", rawBlob(0x21324356, 19, "<S><A b=\"\xed\xa0\x80\"/></S>"), decode},
        {"broken UTF-8 behind a NUL", rawBlob(0x21324356, 12, std::string("<S a=\"1\0\xff\xff\xff\xff", 12)),
         decode},
        {"no parameter tree", blobOf("<State><InternalState/></State>"), find},
        {"tree nested too deep", blobOf("<State><X><AppParams/></X></State>"), find},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Processor p;
        setParameter(p.getAppState(), "bellGain", -1.0f);
        const auto before = rawValues(p);
        LogCapture log;
        p.setStateInformation(c.blob.getData(), static_cast<int>(c.blob.getSize()) - c.withheld);
        EXPECT_EQ(log.lines, juce::StringArray{c.logLine});
        EXPECT_EQ(rawValues(p), before);
    }
}

TEST(SavedState, NullDataIsADecodeFailure)
{
    Processor p;
    LogCapture log;
    // The size claims 64 bytes although there is no data, so the pointer has to be checked before
    // anything is read. This goes to loadAppState directly and expects the same log line as a
    // damaged blob.
    loadAppState(nullptr, 64, p.getAppState());
    EXPECT_EQ(log.lines, juce::StringArray{"Failed to decode XML from state data"});
}
