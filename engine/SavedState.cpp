#include "engine/SavedState.h"

#include "engine/AppState.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

void saveAppState(juce::MemoryBlock& destination, AppState& appState)
{
    juce::XmlElement root("State");
    if (auto params = appState.parameters.copyState().createXml())
        root.addChildElement(params.release());
    root.addChildElement(new juce::XmlElement("InternalState"));
    juce::AudioProcessor::copyXmlToBinary(root, destination);
}

namespace
{
// Well-formed UTF-8 as Unicode defines it. JUCE's own check lets overlong forms through, which
// JUCE's strings then count one way and copy another, writing past the end.
bool isWellFormedUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        unsigned char low = 0x80, high = 0xbf; // the range of the byte after the lead
        if (lead >= 0xc2 && lead <= 0xdf)
        {
            length = 2;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : 0x80;  // overlong
            high = lead == 0xed ? 0x9f : 0xbf; // surrogates
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            low = lead == 0xf0 ? 0x90 : 0x80;  // overlong
            high = lead == 0xf4 ? 0x8f : 0xbf; // beyond U+10FFFF
        }
        else if (lead >= 0x80)
        {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xbf))
                return false;
        }
        i += length;
    }
    return true;
}

// Only the entities a JUCE writer writes: the five named ones, and character numbers closed by ';'.
bool entitiesAreWellFormed(std::string_view text)
{
    for (auto at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1))
    {
        const auto rest = text.substr(at + 1);
        const auto name = rest.substr(0, rest.find(';'));
        if (name.size() == rest.size())
            return false;
        if (name == "amp" || name == "quot" || name == "apos" || name == "lt" || name == "gt")
            continue;
        if (name.size() < 2 || name[0] != '#')
            return false;
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const auto digits = name.substr(hex ? 2 : 1);
        std::uint32_t character = 0;
        const auto* end = digits.data() + digits.size();
        const auto [stop, error] = std::from_chars(digits.data(), end, character, hex ? 16 : 10);
        if (digits.size() > 8 || error != std::errc{} || stop != end)
            return false;
    }
    return true;
}

// Text that JUCE's XML parser mishandles; none of it can come from a JUCE writer. The parser reads
// past the end of text holding a broken UTF-8 sequence, or ending inside a character number ("&#x");
// it parses the name of an unknown entity as XML, again reading past its end; and it loops forever
// on a processing instruction followed by text inside an element, so only the declaration, first
// but for white space, may hold "<?".
bool textIsSafeToParse(std::string_view text)
{
    const auto start = text.find_first_not_of(" \t\r\n");
    const bool declared = start != std::string_view::npos && text.compare(start, 5, "<?xml") == 0;
    return isWellFormedUtf8(text) && text.find("<?", declared ? start + 2 : 0) == std::string_view::npos &&
           entitiesAreWellFormed(text);
}

// The XML of a state blob, found as JUCE's getXmlFromBinary finds it (magic number, then a length
// field), but ending at the first NUL, where JUCE's parser stops anyway; its UTF-8 check would stop
// there too and miss broken text behind it. A length field beyond the data marks a truncated blob:
// JUCE's writer counts only the text, so the text was cut short, and it is refused.
std::unique_ptr<juce::XmlElement> parseStateXml(const void* data, int sizeInBytes)
{
    constexpr juce::uint32 xmlMagicNumber = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != xmlMagicNumber)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (length <= 0 || length > sizeInBytes - 8)
        return nullptr;
    std::string_view text(bytes + 8, static_cast<size_t>(length));
    text = text.substr(0, text.find('\0'));
    // Text saved by an editor or another tool may start with a byte-order mark, which JUCE's parser
    // would take for text; the white space that may follow it the parser skips itself.
    if (text.substr(0, 3) == "\xef\xbb\xbf")
        text.remove_prefix(3);
    if (text.empty() || !textIsSafeToParse(text))
        return nullptr;
    return juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
}

// A parameter's value as a finite number, or nothing where the default must stand in. The text is
// read here rather than by JUCE, whose reader overflows on an exponent of ten digits or more and
// then returns a wrong value ("0.5e4294967296" reads as 0.5). Text without a number reads as 0, as
// JUCE reads it; a number a double cannot hold, NaN and infinity give nothing.
std::optional<double> finiteValue(const juce::var& value)
{
    double result = 0.0;
    if (value.isString())
    {
        const auto text = value.toString().trimStart().toStdString();
        const char* first = text.data();
        const char* last = first + text.size();
        if (first != last && *first == '+')
            ++first;
        const auto [end, error] = std::from_chars(first, last, result);
        if (error == std::errc::invalid_argument)
            return 0.0;
        if (error != std::errc{})
            return std::nullopt;
    }
    else
    {
        result = static_cast<double>(value);
    }
    return std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
}
} // namespace

void loadAppState(const void* data, int sizeInBytes, AppState& appState)
{
    const auto xml = parseStateXml(data, sizeInBytes);
    if (xml == nullptr)
    {
        juce::Logger::writeToLog("Failed to decode XML from state data");
        return;
    }

    const auto type = appState.parameters.state.getType();
    const auto* params = xml->getChildByName(type);
    if (params == nullptr)
    {
        juce::Logger::writeToLog("Failed to find app params XML element: " + type.toString());
        return;
    }

    // The tag matched ignoring case; the tree keeps its own type so that later saves and log lines
    // still name "AppParams".
    juce::ValueTree tree(type);
    tree.copyPropertiesAndChildrenFrom(juce::ValueTree::fromXml(*params), nullptr);
    // A NaN slips through the parameters' range limits and would reach the audio thread; such an
    // entry falls back to the parameter's default.
    static const juce::Identifier value("value");
    // JUCE's parser keeps a repeated attribute twice; the first counts, as when JUCE reads it, and
    // the repeats go so that none is read unchecked once the first is removed.
    for (auto child : tree)
    {
        if (!child.hasProperty(value))
            continue;
        const auto number = finiteValue(child[value]);
        while (child.hasProperty(value))
            child.removeProperty(value, nullptr);
        if (number)
            child.setProperty(value, *number, nullptr);
    }

    appState.parameters.replaceState(tree);
}
