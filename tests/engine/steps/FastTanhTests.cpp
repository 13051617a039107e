#include "engine/steps/FastTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
float fastTanh(float x)
{
    return SimdLanes::lane(FastTanh::of(SimdLanes::Lanes::expand(x)), 0);
}

float fromBits(std::uint32_t bits)
{
    float x = 0.0f;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}
} // namespace

// Checked against every float once by hand (largest error 3.58e-7, near 6.24); here every 61st
// float from 0 to 12, where the curve bends and reaches 1, and a coarser walk out to the largest
// float, where the clamp holds it at 1.
TEST(FastTanh, StaysWithinItsBoundOfTheLibraryTanh)
{
    const struct
    {
        float to;
        std::uint32_t stride;
    } walks[] = {{12.0f, 61}, {std::numeric_limits<float>::max(), 4099}};
    for (const auto& walk : walks)
    {
        float largest = 0.0f, at = 0.0f;
        for (std::uint32_t bits = 0; fromBits(bits) <= walk.to && bits < 0x7f800000u; bits += walk.stride)
        {
            const float x = fromBits(bits);
            for (const float signedX : {x, -x})
            {
                const float error = std::abs(fastTanh(signedX) - std::tanh(signedX));
                if (error > largest)
                {
                    largest = error;
                    at = signedX;
                }
            }
        }
        EXPECT_LE(largest, 3.6e-7f) << "at " << at;
    }
}

TEST(FastTanh, IsOddKeepsZeroAndNanAndDividesOnce)
{
    for (const float x : {1.0e-30f, 0.01f, 0.5f, 1.0f, 3.0f, 8.99f, 9.0f, 50.0f, 1.0e30f})
        EXPECT_EQ(fastTanh(-x), -fastTanh(x)) << x;
    EXPECT_EQ(fastTanh(0.0f), 0.0f);
    EXPECT_TRUE(std::isnan(fastTanh(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_NEAR(fastTanh(std::numeric_limits<float>::infinity()), 1.0f, 3.6e-7f);

    const auto over =
        FastTanh::over(SimdLanes::of(0.2f, -1.0f, 4.0f, 20.0f), SimdLanes::of(1.0f, 1.16f, 2.0f, 0.5f));
    const float divisors[] = {1.0f, 1.16f, 2.0f, 0.5f}, xs[] = {0.2f, -1.0f, 4.0f, 20.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(SimdLanes::lane(over, i), std::tanh(xs[i]) / divisors[i], 4.0e-7f) << i;
}
