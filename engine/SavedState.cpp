#include "engine/SavedState.h"

#include "engine/AppState.h"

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

    appState.parameters.replaceState(juce::ValueTree::fromXml(*params));
}
