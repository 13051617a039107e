#include "engine/SavedState.h"

#include "engine/AppState.h"

#include <cmath>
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
    for (auto child : tree)
        if (child.hasProperty(value) && !std::isfinite(static_cast<double>(child[value])))
            child.removeProperty(value, nullptr);

    appState.parameters.replaceState(tree);
}
