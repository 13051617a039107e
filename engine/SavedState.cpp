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

void loadAppState(const void* data, int sizeInBytes, AppState& appState)
{
    // getXmlFromBinary checks the size, the magic number and the length field and reads no further
    // than the data goes.
    const auto xml = data != nullptr ? juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes) : nullptr;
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
