#include "threshold/mixed.h"

#include "threshold/boost_policy.h"

#include "threshold/analysis.h"
#include "threshold/parallel.h"
#include "threshold/profile.h"

#include <Eigen/Dense>
#include <LBFGSB.h>
#include <algorithm>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <exception>
#include <numbers>
#include <unsupported/Eigen/AutoDiff>

namespace tintmeter::threshold {

namespace {

// The search runs over (threshold, rate, l0, l1, l2): the threshold is what the report gives and
// what its profile holds, so it is a parameter rather than b0.
constexpr int kParameters = 5;
enum Index { kThreshold, kRate, kL0, kL1, kL2 };

using Vector5 = Eigen::Matrix<double, kParameters, 1>;
using Matrix5 = Eigen::Matrix<double, kParameters, kParameters>;
using Ad = Eigen::AutoDiffScalar<Vector5>;
using Vector2 = Eigen::Vector2d;
using Matrix2 = Eigen::Matrix2d;

// Below this the group's curve does not rise: its threshold would be anywhere.
constexpr double kMinRate = 1e-6;
constexpr double kMaxRate = 10.0;
constexpr double kMaxL = 50.0; // a departure of 50 logits: every answer alike
constexpr std::size_t kObserversPerThread = 100;
// An interval's ends to a 65,000th of themselves: beyond what the report prints.
constexpr int kProfileBits = 16;
// lme4's tolerance for a covariance at its boundary.
constexpr double kSingular = 1e-4;

struct Cell {
    double x = 0; // the level less kMixedCentre
    double n = 0;
    double y = 0;
};

struct Observer {
    std::vector<Cell> cells;
    double logCoefficients = 0; // the binomial coefficients' logarithm, which no parameter moves
};

std::vector<Observer> toObservers(std::span<const ObserverCounts> counts) {
    std::vector<Observer> observers;
    for (const ObserverCounts& c : counts) {
        Observer o;
        for (const LevelCount& level : c) {
            if (level.answered == 0) {
                continue;
            }
            o.cells.push_back({level.level - kMixedCentre, static_cast<double>(level.answered),
                               static_cast<double>(level.yes)});
            o.logCoefficients += boost::math::lgamma(level.answered + 1.0) -
                                 boost::math::lgamma(level.yes + 1.0) -
                                 boost::math::lgamma(level.answered - level.yes + 1.0);
        }
        observers.push_back(std::move(o));
    }
    return observers;
}

// What one level's answers need of the curve at eta: log F and log(1 - F), their first and
// second derivatives, and the Fisher information of one answer, F'^2 / (F (1 - F)), the weight
// of lme4's iteratively reweighted least squares, whose determinant its Laplace approximation
// takes, with its derivative. From one exponential and one logarithm for the logistic, two
// complementary error functions and an exponential for the normal.
struct Tails {
    double logF = 0, logQ = 0;   // log F(eta), log(1 - F(eta))
    double dF = 0, dQ = 0;       // their derivatives in eta
    double d2F = 0, d2Q = 0;     // and second derivatives
    double weight = 0, dWeight = 0;
};

Tails tails(Curve curve, double eta) {
    Tails t;
    if (curve == Curve::Logistic) {
        const double e = std::exp(-std::abs(eta));
        const double l = std::log1p(e);
        const double small = e / (1 + e), large = 1 / (1 + e); // the proportions either side
        const double p = eta >= 0 ? large : small;              // F(eta)
        const double q = eta >= 0 ? small : large;
        t.logF = eta >= 0 ? -l : eta - l;
        t.logQ = eta >= 0 ? -eta - l : -l;
        t.dF = q;
        t.dQ = -p;
        t.weight = p * q;
        t.d2F = t.d2Q = -t.weight;
        t.dWeight = t.weight * (q - p);
        return t;
    }
    t.logF = logCdf(curve, eta);
    t.logQ = logCdf(curve, -eta);
    const double logDensity = -0.5 * eta * eta - 0.5 * std::log(2 * std::numbers::pi);
    const double ratioF = std::exp(logDensity - t.logF); // phi / F
    const double ratioQ = std::exp(logDensity - t.logQ); // phi / (1 - F)
    t.dF = ratioF;
    t.dQ = -ratioQ;
    t.d2F = -ratioF * (eta + ratioF);
    t.d2Q = -ratioQ * (ratioQ - eta);
    t.weight = ratioF * ratioQ;
    t.dWeight = t.d2F * ratioQ + ratioF * ratioQ * (ratioQ - eta);
    return t;
}

// A value of eta's with its derivative in eta, carried to the search's parameters by the chain
// rule.
Ad lift(double value, double derivative, const Ad& eta) {
    return Ad(value, derivative * eta.derivatives());
}

struct Model {
    double b0 = 0, b1 = 0;
    Matrix2 factor = Matrix2::Zero();
};

Model modelOf(const Vector5& p) {
    Model m;
    m.b1 = p[kRate];
    m.b0 = p[kRate] * (kMixedCentre - p[kThreshold]);
    m.factor << p[kL0], 0, p[kL1], p[kL2];
    return m;
}

// -2 log p(y | u) + |u|^2 for one observer, u the departure in units of the factor (b = L u),
// with its gradient and Hessian in u.
struct Penalised {
    double value = 0;
    Vector2 gradient = Vector2::Zero();
    Matrix2 hessian = Matrix2::Identity();
};

Penalised penalised(const Observer& o, Curve curve, const Model& m, const Vector2& u) {
    const Vector2 b = m.factor * u;
    Penalised result;
    result.value = u.squaredNorm();
    Vector2 score = Vector2::Zero();
    Matrix2 information = Matrix2::Zero();
    for (const Cell& c : o.cells) {
        const double eta = m.b0 + b[0] + (m.b1 + b[1]) * c.x;
        const Tails t = tails(curve, eta);
        result.value -= 2 * (c.y * t.logF + (c.n - c.y) * t.logQ);
        const double s = c.y * t.dF + (c.n - c.y) * t.dQ;
        const double h = -(c.y * t.d2F + (c.n - c.y) * t.d2Q);
        const Vector2 z(1.0, c.x);
        score += s * z;
        information += h * z * z.transpose();
    }
    result.gradient = 2 * u - 2 * m.factor.transpose() * score;
    result.hessian = 2 * Matrix2::Identity() + 2 * m.factor.transpose() * information * m.factor;
    return result;
}

// The conditional mode of u: Newton's method, which the penalty keeps convex, halving a step
// that does not lower the value. From start, the mode of the last call, which moves little
// between the search's steps.
Vector2 mode(const Observer& o, Curve curve, const Model& m, Vector2 u) {
    Penalised at = penalised(o, curve, m, u);
    for (int iteration = 0; iteration < 60; ++iteration) {
        const Vector2 step = -at.hessian.ldlt().solve(at.gradient);
        double length = 1;
        Penalised next;
        Vector2 tried;
        for (int halving = 0; halving < 30; ++halving, length /= 2) {
            tried = u + length * step;
            next = penalised(o, curve, m, tried);
            if (next.value <= at.value + 1e-12 * std::abs(at.value)) {
                break;
            }
        }
        const bool small = (tried - u).lpNorm<Eigen::Infinity>() < 1e-11 * (1 + u.norm());
        u = tried;
        at = next;
        if (small) {
            break;
        }
    }
    return u;
}

// I + L^T Z^T W Z L at the departure b, W the expected weights: the matrix whose determinant
// the Laplace approximation takes, and whose inverse is the conditional covariance of u.
Matrix2 laplaceMatrix(const Observer& o, Curve curve, const Model& m, const Vector2& b) {
    Matrix2 information = Matrix2::Zero();
    for (const Cell& c : o.cells) {
        const double eta = m.b0 + b[0] + (m.b1 + b[1]) * c.x;
        const Vector2 z(1.0, c.x);
        information += c.n * tails(curve, eta).weight * z * z.transpose();
    }
    return Matrix2::Identity() + m.factor.transpose() * information * m.factor;
}

// One observer's share of the deviance, -2 log of the Laplace approximation to the likelihood,
// with its gradient in the search's parameters. The mode depends on them too: its derivative
// comes from one Newton step taken from the converged mode with the parameters as variables,
// which moves it by nothing and carries dmode/dparameters = -H^-1 d(gradient)/dparameters.
struct Share {
    double deviance = 0;
    Vector5 gradient = Vector5::Zero();
};

Share share(const Observer& o, Curve curve, const Vector5& p, Vector2& warm) {
    if (o.cells.empty()) {
        return {};
    }
    const Model m = modelOf(p);
    const Vector2 u = mode(o, curve, m, warm);
    warm = u;
    const Matrix2 inverse = penalised(o, curve, m, u).hessian.inverse();

    Ad parameters[kParameters];
    for (int i = 0; i < kParameters; ++i) {
        parameters[i] = Ad(p[i], kParameters, i);
    }
    const Ad b1 = parameters[kRate];
    const Ad b0 = parameters[kRate] * (kMixedCentre - parameters[kThreshold]);
    Eigen::Matrix<Ad, 2, 2> factor;
    factor << parameters[kL0], Ad(0.0), parameters[kL1], parameters[kL2];

    // The gradient of the penalised deviance in u, at the converged u, as a function of the
    // parameters: zero in value, not in its derivatives. eta's value is the same at the moved
    // mode as at the mode, so one evaluation of the curve per level serves both.
    std::vector<Tails> at(o.cells.size());
    const Vector2 bHat = m.factor * u;
    for (std::size_t j = 0; j < o.cells.size(); ++j) {
        at[j] = tails(curve, m.b0 + bHat[0] + (m.b1 + bHat[1]) * o.cells[j].x);
    }
    const Eigen::Matrix<Ad, 2, 1> uAd{Ad{u[0]}, Ad{u[1]}};
    Eigen::Matrix<Ad, 2, 1> score{Ad{0.0}, Ad{0.0}};
    {
        const Eigen::Matrix<Ad, 2, 1> b = factor * uAd;
        for (std::size_t j = 0; j < o.cells.size(); ++j) {
            const Cell& c = o.cells[j];
            const Tails& t = at[j];
            const Ad eta = b0 + b[0] + (b1 + b[1]) * c.x;
            const Ad s = lift(c.y * t.dF + (c.n - c.y) * t.dQ, c.y * t.d2F + (c.n - c.y) * t.d2Q,
                              eta);
            score[0] += s;
            score[1] += s * c.x;
        }
    }
    const Eigen::Matrix<Ad, 2, 1> gradient = 2.0 * uAd - 2.0 * (factor.transpose() * score);
    const Eigen::Matrix<Ad, 2, 1> moved = uAd - inverse.cast<Ad>() * gradient;

    const Eigen::Matrix<Ad, 2, 1> b = factor * moved;
    Ad deviance = moved.squaredNorm();
    Eigen::Matrix<Ad, 2, 2> information = Eigen::Matrix<Ad, 2, 2>::Zero();
    for (std::size_t j = 0; j < o.cells.size(); ++j) {
        const Cell& c = o.cells[j];
        const Tails& t = at[j];
        const Ad eta = b0 + b[0] + (b1 + b[1]) * c.x;
        deviance -= 2.0 * lift(c.y * t.logF + (c.n - c.y) * t.logQ,
                               c.y * t.dF + (c.n - c.y) * t.dQ, eta);
        const Ad w = c.n * lift(t.weight, t.dWeight, eta);
        information(0, 0) += w;
        information(0, 1) += w * c.x;
        information(1, 1) += w * c.x * c.x;
    }
    information(1, 0) = information(0, 1);
    const Eigen::Matrix<Ad, 2, 2> laplace =
        Eigen::Matrix<Ad, 2, 2>::Identity() + factor.transpose() * information * factor;
    using std::log;
    deviance += log(laplace(0, 0) * laplace(1, 1) - laplace(0, 1) * laplace(1, 0));
    deviance -= 2 * o.logCoefficients;
    return {deviance.value(), deviance.derivatives()};
}

// The deviance of the class and its gradient, the observers shared among threads, summed in
// their order so that the figure does not depend on which thread finished first.
class Deviance {
public:
    // A thread is started for each evaluation, which costs about what a hundred observers'
    // shares do: a small class is evaluated on one.
    Deviance(const std::vector<Observer>& observers, Curve curve, int threads)
        : observers_(observers), curve_(curve),
          threads_(std::clamp(static_cast<int>(observers.size() / kObserversPerThread), 1,
                              std::max(threads, 1))),
          warm_(observers.size(), Vector2::Zero()), shares_(observers.size()) {}

    double operator()(const Vector5& p, Vector5& gradient) {
        forEachIndex(observers_.size(), threads_, [&](std::size_t i) {
            shares_[i] = share(observers_[i], curve_, p, warm_[i]);
        });
        double total = 0;
        gradient.setZero();
        for (const Share& s : shares_) {
            total += s.deviance;
            gradient += s.gradient;
        }
        return total;
    }

    const std::vector<Observer>& observers() const { return observers_; }
    Curve curve() const { return curve_; }

private:
    const std::vector<Observer>& observers_;
    Curve curve_;
    int threads_;
    std::vector<Vector2> warm_;
    std::vector<Share> shares_;
};

struct Minimum {
    Vector5 at = Vector5::Zero();
    double deviance = 0;
    bool converged = true;
};

Vector5 lowerBounds() {
    Vector5 v;
    v << kMinThreshold, kMinRate, 0, -kMaxL, 0;
    return v;
}
Vector5 upperBounds() {
    Vector5 v;
    v << kMaxThreshold, kMaxRate, kMaxL, kMaxL, kMaxL;
    return v;
}

// L-BFGS-B over the parameters not held, each divided by its scale so that the search sees them
// alike; held ones stay at start's values.
Minimum minimise(Deviance& deviance, const Vector5& start, const Vector5& scale,
                 const std::array<bool, kParameters>& free, double relativeChange = 1e-13) {
    std::vector<int> moving;
    for (int i = 0; i < kParameters; ++i) {
        if (free[i]) {
            moving.push_back(i);
        }
    }
    const auto n = static_cast<Eigen::Index>(moving.size());
    Eigen::VectorXd x(n), lower(n), upper(n);
    const Vector5 lo = lowerBounds(), hi = upperBounds();
    for (Eigen::Index k = 0; k < n; ++k) {
        const int i = moving[static_cast<std::size_t>(k)];
        x[k] = start[i] / scale[i];
        lower[k] = lo[i] / scale[i];
        upper[k] = hi[i] / scale[i];
    }
    Minimum best{start, std::numeric_limits<double>::infinity(), false};
    const auto full = [&](const Eigen::VectorXd& v) {
        Vector5 p = start;
        for (Eigen::Index k = 0; k < n; ++k) {
            const int i = moving[static_cast<std::size_t>(k)];
            p[i] = v[k] * scale[i];
        }
        return p;
    };
    auto objective = [&](const Eigen::VectorXd& v, Eigen::VectorXd& gradient) {
        const Vector5 p = full(v);
        Vector5 g;
        const double value = deviance(p, g);
        for (Eigen::Index k = 0; k < n; ++k) {
            const int i = moving[static_cast<std::size_t>(k)];
            gradient[k] = g[i] * scale[i];
        }
        if (value < best.deviance) {
            best.deviance = value;
            best.at = p;
        }
        return value;
    };
    LBFGSpp::LBFGSBParam<double> parameters;
    parameters.epsilon = 1e-7;
    parameters.epsilon_rel = 0;
    parameters.past = 3;
    parameters.delta = relativeChange;
    parameters.max_iterations = 500;
    parameters.max_linesearch = 40;
    LBFGSpp::LBFGSBSolver<double> solver(parameters);
    double value = 0;
    try {
        // A search that used all its iterations returns as one that converged would.
        best.converged = solver.minimize(objective, x, value, lower, upper) <
                         parameters.max_iterations;
    } catch (const std::exception&) {
        // The line search gives up where the deviance is flat to rounding: at the minimum, or
        // near enough that the best point met is kept.
        best.converged = false;
    }
    // Not converged by the search's own tests: converged all the same where the gradient at the
    // best point met is flat, but for the parameters pressed against their bounds.
    if (!best.converged) {
        Vector5 g;
        deviance(best.at, g);
        double largest = 0;
        for (int i = 0; i < kParameters; ++i) {
            const bool atBound =
                (best.at[i] <= lo[i] && g[i] > 0) || (best.at[i] >= hi[i] && g[i] < 0);
            if (free[static_cast<std::size_t>(i)] && !atBound) {
                largest = std::max(largest, std::abs(g[i] * scale[i]));
            }
        }
        best.converged = largest < 1e-3;
    }
    return best;
}

// The deviance's second derivatives, by central differences of its gradient, which is exact.
Matrix5 hessian(Deviance& deviance, const Vector5& at, const Vector5& scale) {
    Matrix5 h;
    for (int i = 0; i < kParameters; ++i) {
        const double step = 1e-5 * scale[i];
        Vector5 up = at, down = at, gUp, gDown;
        up[i] += step;
        down[i] -= step;
        deviance(up, gUp);
        deviance(down, gDown);
        h.col(i) = (gUp - gDown) / (2 * step);
    }
    return (h + h.transpose()) / 2;
}

Vector5 scaleFor(const Vector5& start) {
    const double rate = std::max(start[kRate], 0.01);
    Vector5 s;
    s << 1.0, rate, 1.0, rate, rate;
    return s;
}

// Where the search starts: the curve of all answers taken together, and departures of a logit
// in intercept and a third of the rate in rate.
Vector5 startingPoint(std::span<const ObserverCounts> counts, Curve curve) {
    std::vector<Block> blocks;
    for (const ObserverCounts& c : counts) {
        for (const LevelCount& level : c) {
            if (level.answered > 0) {
                blocks.push_back({level.level, level.answered, level.yes, 1});
            }
        }
    }
    const BlockFit pooled = fitBlocks(blocks, curve, 0, 0, std::nullopt);
    const double rate = std::clamp(pooled.parameters.rate, 0.01, 1.0);
    Vector5 p;
    p << std::clamp(pooled.parameters.threshold, kMinThreshold + 1, kMaxThreshold - 1), rate, 1.0,
        0.0, rate / 3;
    return p;
}

// dp/dx at the threshold per unit of rate: F'(0).
double densityAtCentre(Curve curve) {
    return slopeAtThreshold(curve, {0, 1, 0});
}

// The conditional mode and covariance of one observer's departure b = L u, given the fit.
ObserverEstimate estimate(const Observer& o, Curve curve, const Vector5& p, Vector2 warm) {
    ObserverEstimate e;
    const Model m = modelOf(p);
    if (o.cells.empty()) {
        return e;
    }
    const Vector2 u = mode(o, curve, m, warm);
    const Vector2 b = m.factor * u;
    const Matrix2 laplace = laplaceMatrix(o, curve, m, b);
    const Matrix2 covariance = m.factor * laplace.inverse() * m.factor.transpose();
    e.intercept = m.b0 + b[0];
    e.rate = m.b1 + b[1];
    const double z = std::sqrt(2.0) * boost::math::erf_inv(0.95);
    const double density = densityAtCentre(curve);
    e.slope = e.rate * density;
    const double slopeError = std::sqrt(std::max(covariance(1, 1), 0.0)) * density;
    e.slopeInterval = {e.slope - z * slopeError, e.slope + z * slopeError};
    if (e.rate > 0) {
        const double threshold = kMixedCentre - e.intercept / e.rate;
        e.threshold = threshold;
        const Vector2 along(-1 / e.rate, e.intercept / (e.rate * e.rate));
        const double error = std::sqrt(std::max(along.dot(covariance * along), 0.0));
        e.thresholdInterval = Interval{threshold - z * error, threshold + z * error};
    }
    // The spread of conditional modes is the departures' less what each observer's own noise
    // leaves unknown; measured against it, an observer the model describes has a chi-square of
    // two degrees (one where the covariance is singular).
    const Matrix2 sigma = m.factor * m.factor.transpose();
    const Eigen::SelfAdjointEigenSolver<Matrix2> spread(sigma - covariance);
    const double largest = std::max(spread.eigenvalues().maxCoeff(), 0.0);
    int degrees = 0;
    for (int k = 0; k < 2; ++k) {
        const double lambda = spread.eigenvalues()[k];
        if (lambda > 1e-9 * largest && lambda > 0) {
            const double along = spread.eigenvectors().col(k).dot(b);
            e.distance += along * along / lambda;
            ++degrees;
        }
    }
    // The chi-square's 99th percentile: two degrees, -2 log 0.01; one, the square of the normal's
    // 99.5th.
    const double limit = degrees == 2 ? -2 * std::log(0.01)
                                      : 2 * std::pow(boost::math::erf_inv(0.99), 2);
    e.outlying = degrees > 0 && e.distance > limit;
    return e;
}

} // namespace

Spread spreadOf(const MixedParameters& p) {
    Spread s;
    s.interceptSd = std::abs(p.l0);
    s.rateSd = std::hypot(p.l1, p.l2);
    s.correlation = s.interceptSd > 0 && s.rateSd > 0 ? p.l1 / s.rateSd : 0;
    return s;
}

std::string spreadText(Curve curve, const Spread& s) {
    return format("intercept sd %.3f %s at level %.0f, rate sd %.4f per level, correlation %.2f",
                  s.interceptSd, curve == Curve::Logistic ? "logits" : "probits", kMixedCentre,
                  s.rateSd, s.correlation);
}

double mixedLogLikelihood(std::span<const ObserverCounts> observers, Curve curve,
                          const MixedParameters& parameters) {
    const std::vector<Observer> data = toObservers(observers);
    Deviance deviance(data, curve, 1);
    Vector5 p, g;
    p << parameters.threshold, parameters.rate, parameters.l0, parameters.l1, parameters.l2;
    return -deviance(p, g) / 2;
}

MixedFit fitMixed(std::span<const ObserverCounts> counts, const MixedOptions& options) {
    const std::vector<Observer> observers = toObservers(counts);
    Deviance deviance(observers, options.curve, options.threads);
    const Vector5 start = startingPoint(counts, options.curve);
    const Vector5 scale = scaleFor(start);
    const std::array<bool, kParameters> all{true, true, true, true, true};
    Minimum best = minimise(deviance, start, scale, all);
    // A second search from the first's end, with a fresh picture of the curvature, settles what
    // the first left where the deviance bends sharply near a boundary.
    const Minimum again = minimise(deviance, best.at, scaleFor(best.at), all);
    if (again.deviance <= best.deviance) {
        best = again;
    }

    MixedFit fit;
    fit.curve = options.curve;
    fit.observers = static_cast<int>(std::count_if(observers.begin(), observers.end(),
                                                   [](const Observer& o) { return !o.cells.empty(); }));
    const Vector5& p = best.at;
    fit.parameters = {p[kThreshold], p[kRate], p[kL0], p[kL1], p[kL2]};
    fit.slope = p[kRate] * densityAtCentre(options.curve);
    fit.logLikelihood = -best.deviance / 2;
    fit.converged = best.converged;
    const Spread spread = spreadOf(fit.parameters);
    fit.interceptSd = spread.interceptSd;
    fit.rateSd = spread.rateSd;
    fit.correlation = spread.correlation;
    fit.singular = p[kL0] < kSingular || p[kL2] < kSingular;

    if (options.intervals) {
        // The deviance's curvature at the optimum tells both where a profile crosses (about two
        // standard errors out, where the first step goes) and how the other parameters move
        // along it, so each point's search starts from the nearest point found before, moved
        // along that line, and needs only a few steps; and it goes only as far as the
        // crossing's precision needs, a deviance to some millionths of itself.
        const Matrix5 curvature = hessian(deviance, best.at, scale);
        const auto profileOf = [&](int held) {
            std::array<bool, kParameters> free = all;
            free[static_cast<std::size_t>(held)] = false;
            Vector5 along = Vector5::Zero();
            std::vector<int> rest;
            for (int i = 0; i < kParameters; ++i) {
                if (i != held) {
                    rest.push_back(i);
                }
            }
            Eigen::Matrix4d inner;
            Eigen::Vector4d cross;
            for (int a = 0; a < 4; ++a) {
                cross[a] = curvature(rest[a], held);
                for (int b = 0; b < 4; ++b) {
                    inner(a, b) = curvature(rest[a], rest[b]);
                }
            }
            const Eigen::Vector4d move = -inner.ldlt().solve(cross);
            if (move.allFinite()) {
                for (int a = 0; a < 4; ++a) {
                    along[rest[a]] = move[a];
                }
            }
            return [&, free, held, along, found = std::vector<Vector5>{best.at}](double value) mutable {
                Vector5 from = *std::min_element(
                    found.begin(), found.end(), [&](const Vector5& a, const Vector5& b) {
                        return std::abs(a[held] - value) < std::abs(b[held] - value);
                    });
                from += along * (value - from[held]);
                from[held] = value;
                from = from.cwiseMax(lowerBounds()).cwiseMin(upperBounds());
                const Minimum m = minimise(deviance, from, scale, free, 1e-10);
                found.push_back(m.at);
                return m.deviance / 2;
            };
        };
        // Wald's standard errors, from the inverse of the curvature of -log L.
        const Matrix5 covariance = (curvature / 2).inverse();
        const auto standardError = [&](int i, double fallback) {
            const double v = covariance(i, i);
            return std::isfinite(v) && v > 0 ? std::sqrt(v) : fallback;
        };
        fit.threshold =
            profileInterval(profileOf(kThreshold), p[kThreshold], best.deviance / 2,
                            2 * standardError(kThreshold, 0.25), kMinThreshold, kMaxThreshold,
                            kProfileBits);
        auto rateProfile = profileOf(kRate);
        const auto logRate = profileInterval(
            [&](double logRate) { return rateProfile(std::exp(logRate)); }, std::log(p[kRate]),
            best.deviance / 2, 2 * standardError(kRate, 0.025 * p[kRate]) / p[kRate],
            std::log(kMinRate), std::log(kMaxRate), kProfileBits);
        if (logRate) {
            const double density = densityAtCentre(options.curve);
            fit.slopeInterval = Interval{std::exp(logRate->lower) * density,
                                         std::exp(logRate->upper) * density};
        }
    }
    for (std::size_t i = 0; i < observers.size(); ++i) {
        fit.estimates.push_back(estimate(observers[i], options.curve, p, Vector2::Zero()));
    }
    return fit;
}

std::vector<ObserverCounts> simulateClass(std::span<const ObserverCounts> designs, Curve curve,
                                          const MixedParameters& truth, Generator& generator,
                                          std::vector<Parameters>* drawn) {
    std::vector<ObserverCounts> simulated;
    const double b0 = truth.rate * (kMixedCentre - truth.threshold);
    for (const ObserverCounts& design : designs) {
        // Two standard normals by Box and Muller's transform.
        const double radius = std::sqrt(-2 * std::log(1 - uniform(generator)));
        const double angle = 2 * std::numbers::pi * uniform(generator);
        const double z0 = radius * std::cos(angle), z1 = radius * std::sin(angle);
        const double intercept = b0 + truth.l0 * z0;
        double rate = truth.rate + truth.l1 * z0 + truth.l2 * z1;
        // A flat curve has no threshold; a rate a billionth from flat is as flat over the levels.
        if (std::abs(rate) < 1e-9) {
            rate = 1e-9;
        }
        const Parameters curveOf{kMixedCentre - intercept / rate, rate, 0};
        simulated.push_back(simulate(design, curve, curveOf, generator));
        if (drawn != nullptr) {
            drawn->push_back(curveOf);
        }
    }
    return simulated;
}

} // namespace tintmeter::threshold
