#include "engine/SavedState.h"

#include "engine/AppState.h"

#include <charconv>
#include <cmath>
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
// Text that JUCE's XML parser mishandles is refused before it is parsed; neither kind can be XML
// that a JUCE writer produced. The parser reads past the end of text that ends inside a broken
// UTF-8 sequence, and loops forever on a processing instruction followed by text inside an element,
// so only the declaration at the very start may hold "<?".
bool textIsSafeToParse(const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return true;
    const auto* bytes = static_cast<const char*>(data);
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (length <= 0)
        return true;
    const auto* text = bytes + 8;
    const int textLength = juce::jmin(sizeInBytes - 8, length);
    if (!juce::CharPointer_UTF8::isValidString(text, textLength))
        return false;
    const std::string_view view(text, static_cast<size_t>(textLength));
    return view.find("<?", view.rfind("<?xml", 0) == 0 ? 2 : 0) == std::string_view::npos;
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
    // getXmlFromBinary checks the size, the magic number and the length field and reads no further
    // than the data goes.
    const auto xml = data != nullptr && textIsSafeToParse(data, sizeInBytes)
                         ? juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes)
                         : nullptr;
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
