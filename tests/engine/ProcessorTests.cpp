#include "engine/Processor.h"

#include <gtest/gtest.h>

TEST(Processor, Placeholder)
{
    Processor p;
    EXPECT_EQ(p.getName(), "Halcyra");
}
