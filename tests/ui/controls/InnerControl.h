#pragma once

#include "engine/AppState.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The JUCE control that a film-strip control holds and that takes the mouse.
template <typename Inner> Inner& innerControl(juce::Component& control)
{
    auto* inner = dynamic_cast<Inner*>(control.getChildComponent(0));
    EXPECT_NE(inner, nullptr);
    return *inner;
}

// Every parameter's value as the host sees it.
inline std::vector<float> parameterValues(AppState& state)
{
    std::vector<float> values;
    for (auto* parameter : state.parameters.processor.getParameters())
        values.push_back(parameter->getValue());
    return values;
}
