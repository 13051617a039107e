/*
 * Finds a hosted parameter by its ID and turns user text into the normalised 0 to 1 value the
 * plug-in takes. set looks the parameter up, then passes it to setDiscrete, which matches the text
 * against the plug-in's own step texts, or to setContinuous, which checks a number against the
 * range the plug-in displays. The value is sent last, after the checks that can fail.
 */
#include "ParameterSetter.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
// Accepts the text only if the whole of it is one finite number: "3.5" passes, while "3 dB", "",
// "inf" and "1e999" fail. On failure value keeps what it held.
bool parseNumber(const juce::String& text, double& value)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return false;
    char* end = nullptr;
    // strtod does not clear errno on success, so an error left by an earlier call would reject a
    // good number.
    errno = 0;
    const double parsed = std::strtod(utf8.c_str(), &end);
    if (errno != 0 || end != utf8.c_str() + utf8.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

juce::String textAt(const juce::AudioProcessorParameter& parameter, float normalised)
{
    return parameter.getText(normalised, 256).trim();
}

// The order matters: off must be step 0 and on step 1, because switchIndexFor returns those
// indices.
bool isSwitch(const juce::StringArray& choices)
{
    return choices.size() == 2 && choices[0].equalsIgnoreCase("off") && choices[1].equalsIgnoreCase("on");
}

int switchIndexFor(const juce::String& text)
{
    for (const auto* word : {"off", "false", "0"})
        if (text.equalsIgnoreCase(word))
            return 0;
    for (const auto* word : {"on", "true", "1"})
        if (text.equalsIgnoreCase(word))
            return 1;
    return -1;
}
} // namespace

ParameterSetter::ParameterSetter(juce::AudioPluginInstance& pluginToSet) : plugin(pluginToSet) {}

juce::String ParameterSetter::vst3IdFor(const juce::String& id)
{
    // The wrapper hashes the string ID and clears the top bit, which some hosts reject.
    return juce::String(static_cast<juce::uint32>(id.hashCode()) & 0x7fffffffu);
}

juce::HostedAudioProcessorParameter* ParameterSetter::find(const juce::String& id) const
{
    const auto hashed = vst3IdFor(id);
    for (auto* parameter : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            if (hosted->getParameterID() == id || hosted->getParameterID() == hashed)
                return hosted;
    return nullptr;
}

juce::Result ParameterSetter::set(const juce::String& id, const juce::String& valueText)
{
    auto* parameter = find(id);
    if (parameter == nullptr)
    {
        juce::StringArray names;
        for (auto* each : plugin.getParameters())
            names.add(each->getName(64));
        return juce::Result::fail("unknown parameter ID \"" + id +
                                  "\" (the plug-in's parameters are named: " + names.joinIntoString(", ") +
                                  ")");
    }
    // setDiscrete divides by the step count minus one, so a parameter with a single step must not
    // reach it.
    if (parameter->isDiscrete() && parameter->getNumSteps() >= 2)
        return setDiscrete(*parameter, id, valueText);
    return setContinuous(*parameter, id, valueText);
}

juce::Result ParameterSetter::setDiscrete(juce::HostedAudioProcessorParameter& parameter,
                                          const juce::String& id, const juce::String& valueText)
{
    const int steps = parameter.getNumSteps();
    juce::StringArray choices;
    // Asks for the text at each step's normalised position: 5 steps are read at 0, 0.25, 0.5, 0.75
    // and 1.
    for (int i = 0; i < steps; ++i)
        choices.add(textAt(parameter, static_cast<float>(i) / static_cast<float>(steps - 1)));

    int index = -1;
    for (int i = 0; i < choices.size() && index < 0; ++i)
        if (choices[i].equalsIgnoreCase(valueText.trim()))
            index = i;
    // A fallback for when the plug-in's own texts do not match: "true" on an Off/On parameter
    // becomes index 1 and is sent as 1.0.
    if (index < 0 && isSwitch(choices))
        index = switchIndexFor(valueText.trim());
    if (index < 0)
        return juce::Result::fail(id + ": \"" + valueText + "\" is not one of: \"" +
                                  choices.joinIntoString("\", \"") + "\"" +
                                  (isSwitch(choices) ? " (or true/false/1/0)" : ""));

    parameter.setValueNotifyingHost(static_cast<float>(index) / static_cast<float>(steps - 1));
    return juce::Result::ok();
}

juce::Result ParameterSetter::setContinuous(juce::HostedAudioProcessorParameter& parameter,
                                            const juce::String& id, const juce::String& valueText)
{
    const auto unit = parameter.getLabel().trim();
    auto numberText = valueText.trim();
    if (unit.isNotEmpty() && numberText.endsWithIgnoreCase(unit))
        numberText = numberText.dropLastCharacters(unit.length());

    double value = 0.0, lowest = 0.0, highest = 0.0;
    if (!parseNumber(numberText, value))
        return juce::Result::fail(id + ": \"" + valueText + "\" is not a number");
    // The texts at both ends serve as the range, so they must be bare numbers; an end shown as "20
    // Hz" is refused here.
    if (!parseNumber(textAt(parameter, 0.0f), lowest) || !parseNumber(textAt(parameter, 1.0f), highest))
        return juce::Result::fail(id + ": the plug-in does not show this parameter's range as numbers");

    const auto unitSuffix = unit.isEmpty() ? juce::String() : " " + unit;
    // The ends are shown rounded to the parameter's step; allow that rounding, nothing more.
    const double slack = 1.0e-6 * juce::jmax(1.0, std::abs(highest - lowest));
    // jmin and jmax allow for a range that runs downwards. For -18 to 18 the slack is 0.000036, so
    // 18.00001 passes and 18.1 fails.
    if (value < juce::jmin(lowest, highest) - slack || value > juce::jmax(lowest, highest) + slack)
        return juce::Result::fail(id + ": " + numberText.trim() + unitSuffix + " is out of range (" +
                                  textAt(parameter, 0.0f) + " to " + textAt(parameter, 1.0f) + unitSuffix +
                                  ")");

    // The plug-in converts the number to its normalised value itself, so its own scaling applies;
    // 3 is passed as "3.000000".
    parameter.setValueNotifyingHost(parameter.getValueForText(juce::String(value, 6)));
    return juce::Result::ok();
}

juce::String ParameterSetter::describe(const juce::String& id) const
{
    const auto* parameter = find(id);
    if (parameter == nullptr)
        return {};
    const auto unit = parameter->getLabel().trim();
    return textAt(*parameter, parameter->getValue()) + (unit.isEmpty() ? "" : " " + unit);
}
