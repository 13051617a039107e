#pragma once

#include "engine/steps/SimdLanes.h"

// tanh as a rational function, x P(x^2) / Q(x^2), on x clamped to +-9, where tanh is 1 to within
// float precision. Fitted for this plug-in (a least-squares fit reweighted towards the largest
// error); evaluated in float it stays within 3.6e-7 of std::tanh for every float, the largest error
// falling near |x| = 6 to 7. It needs no branch and no library call, so four run in one register.
struct FastTanh
{
    using Lanes = SimdLanes::Lanes;
    static constexpr float limit = 9.0f;

    // tanh(x) / divisor, with a single division.
    static Lanes over(Lanes x, Lanes divisor)
    {
        // A NaN stays NaN: max and min pass their second operand through when either is one.
        x = Lanes::min(Lanes::expand(limit), Lanes::max(Lanes::expand(-limit), x));
        const Lanes x2 = x * x;
        const Lanes p = x * ((((x2 * p4 + p3) * x2 + p2) * x2 + p1) * x2 + p0);
        const Lanes q = (((x2 * q4 + q3) * x2 + q2) * x2 + q1) * x2 + 1.0f;
        return SimdLanes::divide(p, q * divisor);
    }

    static Lanes of(Lanes x) { return over(x, Lanes::expand(1.0f)); }

private:
    static constexpr float p0 = 0.999999906362f, p1 = 0.133732001496f, p2 = 0.00348658420343f,
                           p3 = 2.04718396843e-5f, p4 = 1.3184171335e-8f;
    static constexpr float q1 = 0.467064970193f, q2 = 0.0258419896023f, q3 = 0.000327138798135f,
                           q4 = 7.70265642284e-7f;
};
