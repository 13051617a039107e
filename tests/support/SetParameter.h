#pragma once

#include "engine/AppState.h"

// Sets a parameter the way the host does, in its own unit; the raw value follows at once.
inline void setParameter(AppState& state, const char* id, float value)
{
    auto* parameter = state.parameters.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}
