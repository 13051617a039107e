#pragma once

#include "ui/StylesStore.h"

// Mix-in of every themed component: the editor's theme, held by reference for the component's life.
class StyledComponent
{
public:
    explicit StyledComponent(const StylesStore& stylesStore) : styles(stylesStore) {}

protected:
    const StylesStore& styles;
};
