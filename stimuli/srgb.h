// The sRGB transfer function of IEC 61966-2-1, on values from 0 to 1, for the magenta mix.
#pragma once

#include <cmath>
#include <concepts>

namespace tintmeter::stimuli {

template <std::floating_point T> T decodeSrgb(T encoded) {
    if (encoded <= T(0.04045)) {
        return encoded / T(12.92);
    }
    return std::pow((encoded + T(0.055)) / T(1.055), T(2.4));
}

template <std::floating_point T> T encodeSrgb(T linear) {
    if (linear <= T(0.0031308)) {
        return T(12.92) * linear;
    }
    return T(1.055) * std::pow(linear, T(1) / T(2.4)) - T(0.055);
}

} // namespace tintmeter::stimuli
