#include "engine/SavedState.h"

#include "engine/AppState.h"

#include <cmath>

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
// JUCE's XML parser reads past the end of text that ends inside a broken UTF-8 sequence, so such
// text is refused before it is parsed; it could not be XML written by us anyway.
bool textIsValidUtf8(const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return true;
    const auto* bytes = static_cast<const char*>(data);
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    return length <= 0 ||
           juce::CharPointer_UTF8::isValidString(bytes + 8, juce::jmin(sizeInBytes - 8, length));
}
} // namespace

void loadAppState(const void* data, int sizeInBytes, AppState& appState)
{
    // getXmlFromBinary checks the size, the magic number and the length field and reads no further
    // than the data goes.
    const auto xml = data != nullptr && textIsValidUtf8(data, sizeInBytes)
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
