#include "threshold/psychometric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace tintmeter::threshold {

const char* curveName(Curve curve) {
    return curve == Curve::Logistic ? "logistic" : "cumulative normal";
}

double logCdf(Curve curve, double z) {
    switch (curve) {
    case Curve::Logistic:
        return z > -30 ? -std::log1p(std::exp(-z)) : z - std::log1p(std::exp(z));
    case Curve::Normal:
        if (z > -30) {
            return std::log(0.5 * std::erfc(-z / std::numbers::sqrt2));
        }
        // Mills' ratio, asymptotically: Phi(z) = phi(z) / -z * (1 - 1/z^2 + 3/z^4 - ...).
        return -0.5 * z * z - std::log(std::sqrt(2.0 * std::numbers::pi)) - std::log(-z) +
               std::log1p(-1.0 / (z * z) + 3.0 / (z * z * z * z));
    }
    return 0;
}

namespace {

// Where F is 3/4: the curve's argument spans twice this between its 25 % and 75 % points.
double quartileArgument(Curve curve) {
    switch (curve) {
    case Curve::Logistic:
        return std::log(3.0);
    case Curve::Normal:
        return 0.6744897501960817;
    }
    return 0;
}

double densityAtCentre(Curve curve) {
    switch (curve) {
    case Curve::Logistic:
        return 0.25;
    case Curve::Normal:
        return 1.0 / std::sqrt(2.0 * std::numbers::pi);
    }
    return 0;
}

double minRate(Curve curve) {
    return 2.0 * quartileArgument(curve) / kMaxSpread;
}
double maxRate(Curve curve) {
    return 2.0 * quartileArgument(curve) / kMinSpread;
}

double logDensity(Curve curve, double z) {
    switch (curve) {
    case Curve::Logistic:
        return logCdf(curve, z) + logCdf(curve, -z);
    case Curve::Normal:
        return -0.5 * z * z - std::log(std::sqrt(2.0 * std::numbers::pi));
    }
    return 0;
}

// f'(z) / f(z).
double densitySlopeRatio(Curve curve, double z) {
    switch (curve) {
    case Curve::Logistic:
        return -std::tanh(z / 2);
    case Curve::Normal:
        return -z;
    }
    return 0;
}

// log(lapse + (1 - 2 lapse) F(z)) from log F(z); with lapse 0 it stays in log space all the way.
double logProportionOf(double lapse, double logF) {
    if (lapse == 0) {
        return logF;
    }
    return std::log(lapse + (1 - 2 * lapse) * std::exp(logF));
}

double logProportion(Curve curve, double lapse, double z) {
    return logProportionOf(lapse, logCdf(curve, z));
}

// Counts as blocks of answers, each level one.
std::array<Block, kLevelCount> toBlocks(const Counts& counts) {
    std::array<Block, kLevelCount> blocks{};
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        blocks[k] = {counts[k].level, counts[k].answered, counts[k].yes, 1};
    }
    return blocks;
}

// The negative log-likelihood of the blocks and its derivatives in the curve's argument, for a
// fixed lapse and overdispersion. The argument at level x is a + b (x - centre); the centre of
// the levels keeps a and b about equally well determined.
//
// With overdispersion eta > 0 a block's Y count is beta-binomial: its proportion varies from
// block to block as a beta distribution about p with concentration v = 1 / eta^2 - 1, which
// multiplies the binomial variance by 1 + (n - 1) eta^2. Its log-likelihood, less the binomial
// coefficient, is  sum_{i<k} log(p v + i) + sum_{j<n-k} log(q v + j) - sum_{m<n} log(v + m),
// written as the binomial's k log p + (n - k) log q as eta goes to 0, and so taken at 0.
class Likelihood {
public:
    Likelihood(std::span<const Block> blocks, Curve curve, double lapse, double eta = 0)
        : blocks_(blocks), curve_(curve), lapse_(lapse), eta_(eta),
          concentration_(eta > 0 ? 1 / (eta * eta) - 1 : 0) {}

    double negativeLog(double a, double b) const {
        // The tails at every block are kept for derivatives() at the same point, which Newton's
        // method asks for next whenever the point is taken: half the logarithms a fit takes.
        tails_.resize(blocks_.size());
        tailsAt_ = {a, b};
        double sum = 0;
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            const Block& c = blocks_[i];
            if (c.answered == 0) {
                continue;
            }
            const double z = a + b * (c.level - kCentre);
            tails_[i] = {logCdf(curve_, z), logCdf(curve_, -z)};
            const double logYes = logProportionOf(lapse_, tails_[i].first);
            const double logNo = logProportionOf(lapse_, tails_[i].second);
            const int no = c.answered - c.yes;
            if (eta_ > 0) {
                sum -= c.weight * betaBinomialLog(c, logYes, logNo);
                continue;
            }
            if (c.yes > 0) {
                sum -= c.weight * (c.yes * logYes);
            }
            if (no > 0) {
                sum -= c.weight * (no * logNo);
            }
        }
        return sum;
    }

    // Per block: the score (d log-likelihood / dz), and the information in z, the expected
    // (Fisher's) and the observed (minus the second derivative), which may be negative. For a
    // beta-binomial block the expected stands in as minus the second derivative in p times
    // (dp/dz)^2, which is positive.
    template <typename Visit> void derivatives(double a, double b, Visit visit) const {
        const double logScale = std::log1p(-2 * lapse_);
        const bool kept = tailsAt_ == std::pair{a, b} && tails_.size() == blocks_.size();
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            const Block& c = blocks_[i];
            if (c.answered == 0) {
                continue;
            }
            const double z = a + b * (c.level - kCentre);
            // Both tails once: the logistic's density is made of them, and they are most of the
            // time a fit takes.
            const auto [logF, logFMinus] =
                kept ? tails_[i] : std::pair{logCdf(curve_, z), logCdf(curve_, -z)};
            const double logDensityScaled =
                logScale + (curve_ == Curve::Logistic ? logF + logFMinus : logDensity(curve_, z));
            const double logYes = logProportionOf(lapse_, logF);
            const double logNo = logProportionOf(lapse_, logFMinus);
            // (1 - 2 lapse) f(z) / p and the same over q = 1 - p; their product is the
            // information per answer.
            const double overYes = std::exp(logDensityScaled - logYes);
            const double overNo = std::exp(logDensityScaled - logNo);
            const int no = c.answered - c.yes;
            double score = 0, expected = 0, squares = 0;
            if (eta_ > 0) {
                // d/dp log(p v + i) times dp/dz = (1 - 2 lapse) f(z): overYes for i = 0.
                const double density = std::exp(logDensityScaled);
                const double p = std::exp(logYes), q = std::exp(logNo);
                const auto add = [&](int count, double over, double share, double sign) {
                    if (count == 0) {
                        return;
                    }
                    score += sign * over;
                    squares += over * over;
                    for (int i = 1; i < count; ++i) {
                        const double term = density * concentration_ / (i + share * concentration_);
                        score += sign * term;
                        squares += term * term;
                    }
                };
                add(c.yes, overYes, p, 1);
                add(no, overNo, q, -1);
                expected = squares;
            } else {
                score = c.yes * overYes - no * overNo;
                expected = c.answered * overYes * overNo;
                squares = c.yes * overYes * overYes + no * overNo * overNo;
            }
            const double observed = squares - densitySlopeRatio(curve_, z) * score;
            visit(c.level, c.weight * score, c.weight * expected, c.weight * observed);
        }
    }

    static constexpr double kCentre = 30.0;

private:
    double betaBinomialLog(const Block& c, double logYes, double logNo) const {
        const double v = concentration_;
        const double p = std::exp(logYes), q = std::exp(logNo);
        const double logV = std::log(v);
        double sum = 0;
        const auto add = [&](int count, double logShare, double share) {
            if (count == 0) {
                return;
            }
            sum += logShare + logV;
            for (int i = 1; i < count; ++i) {
                sum += std::log(i + share * v);
            }
        };
        add(c.yes, logYes, p);
        add(c.answered - c.yes, logNo, q);
        for (int m = 0; m < c.answered; ++m) {
            sum -= std::log(v + m);
        }
        return sum;
    }

    std::span<const Block> blocks_;
    Curve curve_;
    double lapse_;
    double eta_;
    double concentration_;
    mutable std::vector<std::pair<double, double>> tails_; // log F(z), log F(-z) per block
    mutable std::pair<double, double> tailsAt_{std::numeric_limits<double>::quiet_NaN(), 0};
};

struct Point {
    double a = 0;
    double b = 0;
    double value = 0; // negative log-likelihood
};

// The region the fit is held to, in (a, b): rate between its bounds and threshold between its
// bounds. For b > 0 the threshold bounds are straight lines through the origin, so the region is
// a convex quadrilateral, and for a fixed lapse of 0 the negative log-likelihood is convex on
// it (both curves are log-concave): a minimum inside is the minimum, and otherwise it lies on an
// edge.
class Region {
public:
    explicit Region(Curve curve) : minB_(minRate(curve)), maxB_(maxRate(curve)) {}

    double minB() const { return minB_; }
    double maxB() const { return maxB_; }
    double minA(double b) const { return (Likelihood::kCentre - kMaxThreshold) * b; }
    double maxA(double b) const { return (Likelihood::kCentre - kMinThreshold) * b; }

    void clamp(double& a, double& b) const {
        b = std::clamp(b, minB_, maxB_);
        a = std::clamp(a, minA(b), maxA(b));
    }
    bool onEdge(double a, double b) const {
        const auto near = [](double x, double y) { return std::abs(x - y) <= 1e-9 * std::abs(y); };
        return near(b, minB_) || near(b, maxB_) || near(a, minA(b)) || near(a, maxA(b));
    }

private:
    double minB_;
    double maxB_;
};

constexpr int kMaxIterations = 200;
constexpr int kMaxHalvings = 50;
constexpr double kTolerance = 1e-10;

// Newton's method with step halving over (a, b), each trial point clamped into the region;
// where the observed information is not positive definite (with a lapse the likelihood need
// not be log-concave) Fisher's expected information takes its place. `moveA` and `moveB` say
// which of the two may move: both inside, one along an edge.
Point newton(const Likelihood& likelihood, const Region& region, Point start, bool moveA,
             bool moveB, double edgeThreshold = 0) {
    Point at = start;
    at.value = likelihood.negativeLog(at.a, at.b);
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        // Along a threshold edge only the rate moves, and the argument is b (x - threshold).
        double s0 = 0, s1 = 0;
        std::array<double, 3> expected{}, observed{}; // the matrix's (0 0), (0 1), (1 1)
        likelihood.derivatives(
            at.a, at.b, [&](double level, double score, double fisher, double second) {
                const double d = moveA ? level - Likelihood::kCentre : level - edgeThreshold;
                s0 += score;
                s1 += score * d;
                for (auto [m, i] : {std::pair{&expected, fisher}, std::pair{&observed, second}}) {
                    (*m)[0] += i;
                    (*m)[1] += i * d;
                    (*m)[2] += i * d * d;
                }
            });
        const auto positive = [&](const std::array<double, 3>& m) {
            if (moveA && moveB) {
                return m[0] > 0 && m[0] * m[2] - m[1] * m[1] > 1e-300;
            }
            return (moveA ? m[0] : m[2]) > 1e-300;
        };
        const std::array<double, 3>& m = positive(observed) ? observed : expected;
        if (!positive(m)) {
            break;
        }
        double da = 0, db = 0;
        if (moveA && moveB) {
            const double det = m[0] * m[2] - m[1] * m[1];
            da = (m[2] * s0 - m[1] * s1) / det;
            db = (m[0] * s1 - m[1] * s0) / det;
        } else if (moveA) {
            da = s0 / m[0];
        } else {
            db = s1 / m[2];
        }
        // Newton's decrement: twice the decrease the quadratic model expects. Small, and this
        // step reaches the minimum to far more digits than any figure the tool prints.
        const bool last = s0 * da + s1 * db <= kTolerance * (1 + std::abs(at.value));
        bool improved = false;
        Point next = at;
        for (int halving = 0; halving <= kMaxHalvings && !improved; ++halving) {
            const double step = std::ldexp(1.0, -halving);
            next.b = at.b + step * db;
            next.a = moveA ? at.a + step * da : (Likelihood::kCentre - edgeThreshold) * next.b;
            region.clamp(next.a, next.b);
            next.value = likelihood.negativeLog(next.a, next.b);
            improved = next.value < at.value;
        }
        // No step along the direction helps: the minimum, to rounding, or a bound in the way
        // (then the caller searches the region's edges).
        if (!improved) {
            break;
        }
        at = next;
        if (last) {
            break;
        }
    }
    return at;
}

Point fitFixedLapse(std::span<const Block> blocks, Curve curve, double lapse, Point start,
                    double eta = 0) {
    const Likelihood likelihood(blocks, curve, lapse, eta);
    const Region region(curve);
    region.clamp(start.a, start.b);
    Point best = newton(likelihood, region, start, true, true);
    if (!region.onEdge(best.a, best.b)) {
        return best;
    }
    // Held at an edge: the minimum over the region lies on one of its four edges.
    auto consider = [&](Point candidate) {
        if (candidate.value < best.value) {
            best = candidate;
        }
    };
    for (double b : {region.minB(), region.maxB()}) {
        Point edge{std::clamp(best.a, region.minA(b), region.maxA(b)), b, 0};
        consider(newton(likelihood, region, edge, true, false));
    }
    for (double threshold : {kMinThreshold, kMaxThreshold}) {
        const double b = std::clamp(best.b, region.minB(), region.maxB());
        Point edge{(Likelihood::kCentre - threshold) * b, b, 0};
        consider(newton(likelihood, region, edge, false, true, threshold));
    }
    return best;
}

// A start from the data: a weighted line through the empirical logits, or a gentle curve at the
// middle of the levels where that line does not rise.
Point startingPoint(std::span<const Block> blocks, Curve curve) {
    double sw = 0, sd = 0, sz = 0, sdd = 0, sdz = 0;
    for (const Block& c : blocks) {
        if (c.answered == 0) {
            continue;
        }
        const double w = c.answered * c.weight;
        const double d = c.level - Likelihood::kCentre;
        const double z = std::log((c.yes + 0.5) / (c.answered - c.yes + 0.5));
        sw += w;
        sd += w * d;
        sz += w * z;
        sdd += w * d * d;
        sdz += w * d * z;
    }
    const double variance = sw * sdd - sd * sd;
    // The logistic's argument is the logit; the normal's is about 0.6 of it.
    const double toCurve = curve == Curve::Logistic ? 1.0 : 0.6;
    double b = variance > 0 ? toCurve * (sw * sdz - sd * sz) / variance : 0;
    double a = sw > 0 ? toCurve * sz / sw - b * sd / sw : 0;
    if (!(b > 2 * minRate(curve))) {
        b = 2 * quartileArgument(curve) / 20.0;
        a = 0;
    }
    return {a, b, 0};
}

// Brent's minimisation of a function of one variable on [lo, hi], golden sections and
// parabolas through the last three points (Brent, Algorithms for Minimization without
// Derivatives, 1973, chapter 5). The caller keeps what it needs from each evaluation.
template <typename Function> void brentMinimum(Function f, double lo, double hi, double tolerance) {
    const double golden = (3 - std::sqrt(5.0)) / 2;
    double x = lo + golden * (hi - lo);
    double w = x, v = x;
    double fx = f(x), fw = fx, fv = fx;
    double d = 0, e = 0;
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double middle = (lo + hi) / 2;
        const double tol1 = 1.5e-8 * std::abs(x) + tolerance / 3;
        const double tol2 = 2 * tol1;
        if (std::abs(x - middle) <= tol2 - (hi - lo) / 2) {
            return;
        }
        bool parabolic = false;
        if (std::abs(e) > tol1) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2 * (q - r);
            if (q > 0) {
                p = -p;
            } else {
                q = -q;
            }
            const double previous = e;
            e = d;
            if (std::abs(p) < std::abs(q * previous / 2) && p > q * (lo - x) && p < q * (hi - x)) {
                d = p / q;
                parabolic = true;
                if (x + d - lo < tol2 || hi - (x + d) < tol2) {
                    d = x < middle ? tol1 : -tol1;
                }
            }
        }
        if (!parabolic) {
            e = (x < middle ? hi : lo) - x;
            d = golden * e;
        }
        const double u = x + (std::abs(d) >= tol1 ? d : (d > 0 ? tol1 : -tol1));
        const double fu = f(u);
        if (fu <= fx) {
            (u < x ? hi : lo) = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            (u < x ? lo : hi) = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
}

Parameters toParameters(const Point& p, double lapse) {
    return {Likelihood::kCentre - p.a / p.b, p.b, lapse};
}

} // namespace

double curveCdf(Curve curve, double z) {
    return std::exp(logCdf(curve, z));
}

double proportionYes(Curve curve, const Parameters& p, double level) {
    return std::exp(logProportion(curve, p.lapse, p.rate * (level - p.threshold)));
}

double proportionNo(Curve curve, const Parameters& p, double level) {
    return std::exp(logProportion(curve, p.lapse, -p.rate * (level - p.threshold)));
}

double slopeAtThreshold(Curve curve, const Parameters& p) {
    return (1 - 2 * p.lapse) * densityAtCentre(curve) * p.rate;
}

double rateForSlope(Curve curve, double slope, double lapse) {
    return slope / ((1 - 2 * lapse) * densityAtCentre(curve));
}

double deviance(const Counts& counts, Curve curve, const Parameters& p) {
    double sum = 0;
    for (const LevelCount& c : counts) {
        const int no = c.answered - c.yes;
        const double z = p.rate * (c.level - p.threshold);
        if (c.yes > 0) {
            sum += c.yes * (std::log(static_cast<double>(c.yes) / c.answered) -
                            logProportion(curve, p.lapse, z));
        }
        if (no > 0) {
            sum += no * (std::log(static_cast<double>(no) / c.answered) -
                         logProportion(curve, p.lapse, -z));
        }
    }
    return 2 * sum;
}

StandardErrors standardErrors(const Counts& counts, Curve curve, const Parameters& p) {
    // Expected information in (a, b), where the threshold is centre - a / b and the rate b;
    // the errors follow through its inverse.
    const auto blocks = toBlocks(counts);
    const Likelihood likelihood(blocks, curve, p.lapse);
    const double a = (Likelihood::kCentre - p.threshold) * p.rate;
    double i00 = 0, i01 = 0, i11 = 0;
    likelihood.derivatives(a, p.rate, [&](double level, double, double information, double) {
        const double d = level - Likelihood::kCentre;
        i00 += information;
        i01 += information * d;
        i11 += information * d * d;
    });
    const double det = i00 * i11 - i01 * i01;
    if (!(det > 0)) {
        constexpr double kUnknown = std::numeric_limits<double>::infinity();
        return {kUnknown, kUnknown};
    }
    const double ga = -1 / p.rate;
    const double gb = a / (p.rate * p.rate);
    return {std::sqrt((ga * ga * i11 - 2 * ga * gb * i01 + gb * gb * i00) / det),
            std::sqrt(i00 / det) / p.rate};
}

Fit fitPsychometric(const Counts& counts, const FitOptions& options,
                    const std::optional<Parameters>& start) {
    const Curve curve = options.curve;
    const auto blocks = toBlocks(counts);
    const Point from = start ? Point{(Likelihood::kCentre - start->threshold) * start->rate,
                                     start->rate, 0}
                             : startingPoint(blocks, curve);
    Point best = fitFixedLapse(blocks, curve, 0, from);
    double bestLapse = 0;
    if (options.fitLapse) {
        // The likelihood's profile over the lapse, minimised by Brent's method; each fit
        // starts where the one before ended. The lapse is told to three decimals. Most answers
        // have their best lapse at 0, which one step from it shows at once.
        constexpr double kStep = 1e-4;
        Point last = best;
        const auto consider = [&](double lapse) {
            last = fitFixedLapse(blocks, curve, lapse, last);
            if (last.value < best.value) {
                best = last;
                bestLapse = lapse;
            }
            return last.value;
        };
        consider(kStep);
        if (bestLapse > 0) {
            brentMinimum(consider, kStep, kMaxLapse, kStep);
            consider(kMaxLapse);
        }
    }
    Fit fit;
    fit.parameters = toParameters(best, bestLapse);
    fit.slope = slopeAtThreshold(curve, fit.parameters);
    fit.deviance = deviance(counts, curve, fit.parameters);
    int levels = 0;
    for (const LevelCount& c : counts) {
        levels += c.answered > 0 ? 1 : 0;
    }
    fit.degreesOfFreedom = levels - (options.fitLapse ? 3 : 2);
    fit.steepest = best.b >= maxRate(curve) * (1 - 1e-6);
    fit.flattest = best.b <= minRate(curve) * (1 + 1e-6);
    return fit;
}

} // namespace tintmeter::threshold

namespace tintmeter::threshold {

BlockFit fitBlocks(std::span<const Block> blocks, Curve curve, double lapse, double eta,
                   const std::optional<Parameters>& start, Hold hold, double held) {
    const Likelihood likelihood(blocks, curve, lapse, eta);
    const Region region(curve);
    Point from = startingPoint(blocks, curve);
    if (start) {
        from = {(Likelihood::kCentre - start->threshold) * start->rate, start->rate, 0};
    }
    Point best;
    switch (hold) {
    case Hold::Nothing:
        best = fitFixedLapse(blocks, curve, lapse, from, eta);
        break;
    case Hold::Threshold:
        from.a = (Likelihood::kCentre - held) * from.b;
        region.clamp(from.a, from.b);
        best = newton(likelihood, region, from, false, true, held);
        break;
    case Hold::Rate:
        from.b = held;
        region.clamp(from.a, from.b);
        best = newton(likelihood, region, from, true, false);
        break;
    }
    return {toParameters(best, lapse), best.value};
}

} // namespace tintmeter::threshold
