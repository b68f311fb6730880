// The mixed model: that its search ends at the likelihood's maximum, that it agrees with lme4's
// glmer on a table of classes (where R and lme4 are installed), that the group's interval holds
// the true threshold as often as it claims, and that observers of few runs gain from the rest.
#include "threshold/mixed.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tintmeter::threshold {
namespace {

// The classes the model is checked on: how many observers of how many runs, drawn from which
// group, and what is done to them after.
struct ClassCase {
    const char* name;
    int observers;
    int runs;
    MixedParameters truth;
    Curve curve = Curve::Logistic;
    bool overdispersed = false; // every observer's proportion at a level drawn again about its curve
    bool oneRunObserver = false; // the first observer gave a single run
};

const ClassCase kClasses[] = {
    {"synthetic", 24, 10, {33, 0.2, 1.0, 0.02, 0.05}},
    {"overdispersed", 24, 10, {33, 0.2, 1.0, 0.02, 0.05}, Curve::Logistic, true},
    {"an observer of a single run", 24, 10, {33, 0.2, 1.0, 0.02, 0.05}, Curve::Logistic, false,
     true},
    {"two hundred observers", 200, 10, {31, 0.18, 0.8, 0.0, 0.04}},
    {"cumulative normal", 30, 10, {33, 0.12, 0.6, 0.01, 0.03}, Curve::Normal},
};

std::vector<ObserverCounts> makeClass(const ClassCase& c, std::uint64_t seed,
                                      std::vector<Parameters>* drawn = nullptr) {
    std::vector<ObserverCounts> designs(static_cast<std::size_t>(c.observers), everyLevel(c.runs));
    if (c.oneRunObserver) {
        designs[0] = everyLevel(1);
    }
    Generator generator(seed);
    std::vector<ObserverCounts> counts = simulateClass(designs, c.curve, c.truth, generator, drawn);
    if (c.overdispersed) {
        // Each level's count again, from a proportion moved on the logit scale by a normal of sd
        // 0.8: observers who vary from one level to the next more than their curve allows.
        for (ObserverCounts& observer : counts) {
            for (LevelCount& level : observer) {
                const double radius = std::sqrt(-2 * std::log(1 - uniform(generator)));
                const double shift = 0.8 * radius * std::cos(2 * M_PI * uniform(generator));
                const double logit =
                    std::log((level.yes + 0.5) / (level.answered - level.yes + 0.5)) + shift;
                const double p = 1 / (1 + std::exp(-logit));
                level.yes = 0;
                for (int i = 0; i < level.answered; ++i) {
                    level.yes += uniform(generator) < p ? 1 : 0;
                }
            }
        }
    }
    return counts;
}

MixedFit fit(const std::vector<ObserverCounts>& counts, Curve curve, bool intervals = false,
             int threads = 1) {
    return fitMixed(counts, {curve, intervals, threads});
}

TEST(MixedModel, TheSearchEndsAtTheLikelihoodsMaximumOnEveryClass) {
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        const std::vector<ObserverCounts> counts = makeClass(c, 11);
        const MixedFit m = fit(counts, c.curve);
        EXPECT_TRUE(m.converged);
        const double best = mixedLogLikelihood(counts, c.curve, m.parameters);
        EXPECT_NEAR(best, m.logLikelihood, 1e-9 * std::abs(best));
        // Every parameter moved a little either way, within its bounds, lowers the likelihood.
        double MixedParameters::*members[] = {&MixedParameters::threshold, &MixedParameters::rate,
                                              &MixedParameters::l0, &MixedParameters::l1,
                                              &MixedParameters::l2};
        const double steps[] = {0.05, 0.002, 0.02, 0.002, 0.002};
        for (std::size_t i = 0; i < std::size(members); ++i) {
            for (double sign : {-1.0, 1.0}) {
                MixedParameters moved = m.parameters;
                moved.*members[i] += sign * steps[i];
                if ((i == 2 || i == 4) && moved.*members[i] < 0) {
                    continue; // a factor's diagonal stays at 0 or above
                }
                EXPECT_LT(mixedLogLikelihood(counts, c.curve, moved), best + 1e-7)
                    << "parameter " << i << " moved by " << sign * steps[i];
            }
        }
    }
}

TEST(MixedModel, ThreadsChangeNothing) {
    // Large enough a class that the evaluations are shared among threads.
    const std::vector<ObserverCounts> counts = makeClass(kClasses[3], 5);
    const MixedFit one = fit(counts, Curve::Logistic, true, 1);
    const MixedFit two = fit(counts, Curve::Logistic, true, 2);
    EXPECT_EQ(one.parameters.threshold, two.parameters.threshold);
    EXPECT_EQ(one.parameters.l1, two.parameters.l1);
    ASSERT_TRUE(one.threshold && two.threshold);
    EXPECT_EQ(one.threshold->lower, two.threshold->lower);
    EXPECT_EQ(one.estimates[3].distance, two.estimates[3].distance);
}

TEST(MixedModel, TheGroupsIntervalHoldsTheTrueThresholdAsOftenAsItClaims) {
    const char* override = std::getenv("TINTMETER_MIXED_STUDIES");
    const int studies = override ? std::atoi(override) : 100;
    const ClassCase c{"coverage", 20, 10, {32, 0.2, 0.8, 0.0, 0.04}};
    int held = 0, slopeHeld = 0;
    const double trueSlope = c.truth.rate / 4;
    for (int study = 0; study < studies; ++study) {
        const MixedFit m = fit(makeClass(c, 1000 + static_cast<std::uint64_t>(study)), c.curve, true);
        ASSERT_TRUE(m.threshold && m.slopeInterval);
        held += m.threshold->lower <= c.truth.threshold && c.truth.threshold <= m.threshold->upper;
        slopeHeld += m.slopeInterval->lower <= trueSlope && trueSlope <= m.slopeInterval->upper;
    }
    // Within three standard errors of 95 %.
    const double error = std::sqrt(0.95 * 0.05 / studies);
    EXPECT_NEAR(static_cast<double>(held) / studies, 0.95, 3 * error);
    EXPECT_NEAR(static_cast<double>(slopeHeld) / studies, 0.95, 3 * error);
    std::printf("the mixed model's 95 %% intervals held the group's threshold in %d of %d studies, "
                "its slope in %d\n",
                held, studies, slopeHeld);
}

TEST(MixedModel, ObserversOfFewRunsLieCloserToTheirTruthGivenTheGroupThanAlone) {
    // Half the class gave two runs, half twelve; over several classes, the squared error of the
    // few-run observers' thresholds, given the group against fitted alone.
    double alone = 0, given = 0;
    int counted = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        std::vector<ObserverCounts> designs;
        for (int i = 0; i < 20; ++i) {
            designs.push_back(everyLevel(i % 2 == 0 ? 2 : 12));
        }
        Generator generator(seed);
        std::vector<Parameters> drawn;
        const std::vector<ObserverCounts> counts =
            simulateClass(designs, Curve::Logistic, {32, 0.2, 1.0, 0.0, 0.04}, generator, &drawn);
        const MixedFit m = fit(counts, Curve::Logistic);
        for (std::size_t i = 0; i < counts.size(); i += 2) {
            const Fit own = fitPsychometric(counts[i], {});
            const ObserverEstimate& e = m.estimates[i];
            // Only observers whose own fit places a threshold inside the levels have one to
            // compare; the others are the model's gain alone.
            if (own.steepest || own.flattest || own.parameters.threshold < 0 ||
                own.parameters.threshold > 60 || !e.threshold) {
                continue;
            }
            alone += std::pow(own.parameters.threshold - drawn[i].threshold, 2);
            given += std::pow(*e.threshold - drawn[i].threshold, 2);
            ++counted;
        }
    }
    ASSERT_GT(counted, 30);
    EXPECT_LT(given, alone) << "root mean squared error alone " << std::sqrt(alone / counted)
                                  << ", given the group " << std::sqrt(given / counted);
    std::printf("observers of two runs, %d: root mean squared error of the threshold %.2f levels "
                "alone, %.2f given the group\n",
                counted, std::sqrt(alone / counted), std::sqrt(given / counted));
}

// lme4's glmer on the same counts, through Rscript: the figures it prints, by name.
std::map<std::string, double> glmer(const std::vector<ObserverCounts>& counts, Curve curve) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tintmeter_lme4_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream csv(dir / "class.csv");
        csv << "observer,level,n,y\n";
        for (std::size_t i = 0; i < counts.size(); ++i) {
            for (const LevelCount& c : counts[i]) {
                if (c.answered > 0) {
                    csv << "o" << i << "," << c.level << "," << c.answered << "," << c.yes << "\n";
                }
            }
        }
    }
    std::ofstream(dir / "fit.R")
        << "suppressMessages(library(lme4))\n"
           "d <- read.csv('" << (dir / "class.csv").string() << "')\n"
           "d$observer <- factor(d$observer, levels = unique(d$observer))\n"
           "m <- suppressWarnings(glmer(cbind(y, n - y) ~ I(level - 30) + (1 + I(level - 30) | "
           "observer), family = binomial(link = '" << (curve == Curve::Logistic ? "logit" : "probit")
        << "'), data = d))\n"
           "b <- fixef(m); s <- attr(VarCorr(m)$observer, 'stddev');"
           " r <- attr(VarCorr(m)$observer, 'correlation')[1, 2]; if (is.na(r)) r <- 0\n"
           "u <- ranef(m)$observer; l <- getME(m, 'theta')\n"
           "cat(sprintf('threshold %.10f\\nrate %.10f\\nsd0 %.10f\\nsd1 %.10f\\ncor %.10f\\n"
           "loglik %.10f\\nu0_1 %.10f\\nu1_1 %.10f\\nl0 %.12f\\nl1 %.12f\\nl2 %.12f\\n"
           "singular %d\\n', 30 - b[1] / b[2], b[2], s[1], s[2], r, as.numeric(logLik(m)),"
           " u[2, 1], u[2, 2], l[1], l[2], l[3], isSingular(m)))\n";
    const std::string command = "Rscript " + (dir / "fit.R").string() + " 2>&1";
    std::map<std::string, double> figures;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::istringstream in(line);
            std::string name;
            double value = 0;
            if (in >> name >> value) {
                figures[name] = value;
            }
        }
        pclose(pipe);
    }
    std::filesystem::remove_all(dir);
    return figures;
}

bool lme4Installed() {
    return std::system("Rscript -e 'quit(status = !requireNamespace(\"lme4\", quietly = TRUE))' "
                       ">/dev/null 2>&1") == 0;
}

// On every class the likelihood is lme4's where lme4 stopped, and the search finds a maximum
// at least as high; where lme4's fit is not singular they are the same maximum, and the
// figures agree. (On a class whose observers vary more than binomially from level to level,
// glmer stopped at an intercept sd of 0, 22 log-likelihood units below the maximum.)
TEST(MixedModel, AgreesWithLme4OnEveryClass) {
    if (!lme4Installed()) {
        GTEST_SKIP() << "R's lme4 is not installed here (r-cran-lme4)";
    }
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        const std::vector<ObserverCounts> counts = makeClass(c, 11);
        const MixedFit m = fit(counts, c.curve);
        const std::map<std::string, double> r = glmer(counts, c.curve);
        ASSERT_EQ(r.size(), 12u) << "glmer printed " << r.size() << " figures";
        std::printf("%s: threshold %.4f and %.4f by glmer, rate %.5f and %.5f, sds %.4f and %.4f, "
                    "%.5f and %.5f, log-likelihood %.4f and %.4f\n",
                    c.name, m.parameters.threshold, r.at("threshold"), m.parameters.rate,
                    r.at("rate"), m.interceptSd, r.at("sd0"), m.rateSd, r.at("sd1"),
                    m.logLikelihood, r.at("loglik"));
        const MixedParameters theirs{r.at("threshold"), r.at("rate"), r.at("l0"), r.at("l1"),
                                     r.at("l2")};
        // lme4 takes the cumulative normal's Laplace determinant, as this tool does, from the
        // expected information; its conditional modes are found to a tolerance of its own.
        EXPECT_NEAR(mixedLogLikelihood(counts, c.curve, theirs), r.at("loglik"), 2e-3);
        EXPECT_GE(m.logLikelihood, r.at("loglik") - 1e-3);
        if (r.at("singular") != 0 && m.logLikelihood > r.at("loglik") + 0.01) {
            std::printf("%s: glmer stopped at a singular fit, log-likelihood %.3f; the maximum "
                        "is %.3f\n",
                        c.name, r.at("loglik"), m.logLikelihood);
            continue;
        }
        // lme4 stops its search at a tolerance of its own: the figures agree to within these.
        EXPECT_NEAR(m.parameters.threshold, r.at("threshold"), 0.01);
        EXPECT_NEAR(m.parameters.rate, r.at("rate"), 3e-3 * r.at("rate"));
        EXPECT_NEAR(m.interceptSd, r.at("sd0"), 0.01 * r.at("sd0") + 1e-3);
        EXPECT_NEAR(m.rateSd, r.at("sd1"), 0.01 * r.at("sd1") + 1e-4);
        EXPECT_NEAR(m.correlation, r.at("cor"), 0.02);
        EXPECT_NEAR(m.logLikelihood, r.at("loglik"), 0.01);
        // The second observer's conditional departure (the first may be the one of one run).
        const double b0 = m.parameters.rate * (kMixedCentre - m.parameters.threshold);
        EXPECT_NEAR(m.estimates[1].intercept - b0, r.at("u0_1"), 0.01);
        EXPECT_NEAR(m.estimates[1].rate - m.parameters.rate, r.at("u1_1"), 1e-3);
    }
}

} // namespace
} // namespace tintmeter::threshold
