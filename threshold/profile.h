// Likelihood-ratio intervals from a profile, for the pooled fit and the mixed model alike.
#pragma once

#include "threshold/boost_policy.h"

#include "threshold/bootstrap.h"

#include <algorithm>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <optional>

namespace tintmeter::threshold {

// Where the profile of one parameter rises by half the chi-square's 95 % point above the
// maximum: the likelihood-ratio interval. profile(x) is the negative log-likelihood maximised
// over the rest with the parameter held at x; it is searched outward from the estimate in
// doubling steps, then the crossing is found by TOMS 748 to the given bits of precision.
template <typename Profile>
std::optional<Interval> profileInterval(Profile profile, double estimate, double minimum,
                                        double step, double lowest, double highest,
                                        int bits = 30) {
    // Half the chi-square's 95 % point at one degree of freedom, the square of a normal: z^2 / 2
    // with P(|Z| < z) = erf(z / sqrt 2) = 0.95.
    const double rise = std::pow(boost::math::erf_inv(0.95), 2);
    const auto excess = [&](double x) { return profile(x) - minimum - rise; };
    double ends[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        const double sign = side == 0 ? -1 : 1;
        double inner = estimate, innerValue = -rise;
        double distance = step;
        while (true) {
            const double outer = estimate + sign * distance;
            if (outer < lowest || outer > highest) {
                return std::nullopt;
            }
            const double outerValue = excess(outer);
            if (outerValue >= 0) {
                std::uintmax_t iterations = 40;
                const auto [a, b] = boost::math::tools::toms748_solve(
                    excess, std::min(inner, outer), std::max(inner, outer),
                    sign < 0 ? outerValue : innerValue, sign < 0 ? innerValue : outerValue,
                    boost::math::tools::eps_tolerance<double>(bits), iterations);
                ends[side] = (a + b) / 2;
                break;
            }
            inner = outer;
            innerValue = outerValue;
            distance *= 2;
        }
    }
    return Interval{ends[0], ends[1]};
}

} // namespace tintmeter::threshold
