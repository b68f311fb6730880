// The mixed model against lme4's glmer on the same class: `mixed_bench write FILE` writes a class
// of a thousand observers of ten runs (observer,level,n,y), drawn from a stated group;
// `mixed_bench fit FILE [THREADS]` fits it with its profile intervals and prints the figures
// and the time the fit took. bench/threshold_mixed.sh runs it beside glmer.
#include "threshold/mixed.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace threshold = tintmeter::threshold;

namespace {

int write(const char* path) {
    const std::vector<threshold::Counts> designs(1000, threshold::everyLevel(10));
    threshold::Generator generator(2027);
    const auto counts = threshold::simulateClass(designs, threshold::Curve::Logistic,
                                                 {33, 0.2, 1.0, 0.02, 0.05}, generator);
    std::ofstream out(path);
    out << "observer,level,n,y\n";
    for (std::size_t i = 0; i < counts.size(); ++i) {
        for (const threshold::LevelCount& c : counts[i]) {
            out << "o" << i << "," << c.level << "," << c.answered << "," << c.yes << "\n";
        }
    }
    return out ? 0 : 1;
}

int fit(const char* path, int threads) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::map<std::string, std::size_t> index;
    std::vector<threshold::Counts> counts;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, level, n, y;
        std::getline(fields, name, ',');
        std::getline(fields, level, ',');
        std::getline(fields, n, ',');
        std::getline(fields, y, ',');
        const auto [at, added] = index.emplace(name, counts.size());
        if (added) {
            counts.emplace_back();
        }
        const auto k = static_cast<std::size_t>(std::stod(level) / 5);
        counts[at->second][k] = {std::stod(level), std::stoi(n), std::stoi(y)};
    }
    const auto start = std::chrono::steady_clock::now();
    const threshold::MixedFit m =
        threshold::fitMixed(counts, {threshold::Curve::Logistic, true, threads});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("observers %d: threshold %.4f (%.4f to %.4f), rate %.5f, sds %.4f %.5f, "
                "correlation %.3f, log-likelihood %.3f; fitted with intervals in %.2f s\n",
                m.observers, m.parameters.threshold, m.threshold ? m.threshold->lower : 0,
                m.threshold ? m.threshold->upper : 0, m.parameters.rate, m.interceptSd, m.rateSd,
                m.correlation, m.logLikelihood, seconds);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "write") {
        return write(argv[2]);
    }
    if (mode == "fit") {
        return fit(argv[2], argc > 3 ? std::atoi(argv[3]) : 2);
    }
    std::fprintf(stderr, "usage: mixed_bench write FILE | mixed_bench fit FILE [THREADS]\n");
    return 2;
}
