// Resident memory of the embedded stimulus set: what the process holds before any image is
// touched, after every image has been wrapped the way the window shows it and read through,
// and after many more such passes. The goal is the set's own 30.9 MB, once: the images are the
// executable's own read-only pages, so showing them must add no private copy.
#include "stimuli/embedded_set.h"
#include "stimuli/magenta_mix.h"

#include <QImage>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

namespace stimuli = tintmeter::stimuli;

constexpr double kImageBytes = double(stimuli::kRowBytes) * stimuli::kSide;
// A page fault on a file-backed mapping also maps up to 64 KiB around it, so the pages next to
// the set's first and last come in with it, and the measuring itself touches a few pages. A copy
// of any image would add a whole image, 2.2 MB; half of one tells the two apart.
constexpr double kToleranceBytes = kImageBytes / 2;
constexpr int kFurtherPasses = 50;
// The exit status when the set was measured but held more than once; 1 is left to a failure.
constexpr int kGoalMissed = 3;

struct Resident {
    double anonymous = 0; // bytes
    double fileBacked = 0;
    double total() const { return anonymous + fileBacked; }
};

Resident resident() {
    Resident r;
    std::ifstream status("/proc/self/status");
    std::string key;
    double kib = 0;
    while (status >> key) {
        if (key == "RssAnon:" && status >> kib) {
            r.anonymous = kib * 1024;
        } else if (key == "RssFile:" && status >> kib) {
            r.fileBacked = kib * 1024;
        }
    }
    return r;
}

// One presentation as the window makes it: a view over the embedded rows, its pixel ratio set
// for a high-density screen, every pixel read. Returns false if the view copied the rows.
bool present(int level, unsigned& checksum) {
    std::uint8_t* rows = stimuli::embeddedPixels(level);
    QImage image(rows, stimuli::kSide, stimuli::kSide, stimuli::kRowBytes, QImage::Format_RGB888);
    image.setDevicePixelRatio(2.0);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < stimuli::kRowBytes; x += 64) {
            checksum += line[x];
        }
    }
    return image.constBits() == rows;
}

double mb(double bytes) {
    return bytes / 1e6;
}

} // namespace

int main() {
    unsigned checksum = 0;
    // Bring in the code a presentation runs first, so the baseline holds it and the growth is
    // the images alone.
    std::array<uchar, 4 * stimuli::kRowBytes> warmUp{};
    QImage small(warmUp.data(), 4, 4, stimuli::kRowBytes, QImage::Format_RGB888);
    small.setDevicePixelRatio(2.0);
    checksum += small.constScanLine(3)[0];
    const Resident before = resident();

    int shared = 0;
    for (const int level : stimuli::kSetLevels) {
        shared += present(level, checksum) ? 1 : 0;
    }
    const Resident afterOne = resident();

    for (int pass = 0; pass < kFurtherPasses; ++pass) {
        for (const int level : stimuli::kSetLevels) {
            present(level, checksum);
        }
    }
    const Resident afterMany = resident();

    const double set = kImageBytes * stimuli::kSetLevels.size();
    const double growth = afterMany.total() - before.total();
    std::printf("stimulus set: %zu images of %d x %d, %.2f MB of pixel rows\n",
                stimuli::kSetLevels.size(), stimuli::kSide, stimuli::kSide, mb(set));
    std::printf(
        "resident before any image is touched: %7.2f MB (anonymous %.2f, file-backed %.2f)\n",
        mb(before.total()), mb(before.anonymous), mb(before.fileBacked));
    std::printf(
        "after one pass over all fourteen:     %+7.2f MB (anonymous %+.2f, file-backed %+.2f)\n",
        mb(afterOne.total() - before.total()), mb(afterOne.anonymous - before.anonymous),
        mb(afterOne.fileBacked - before.fileBacked));
    std::printf("after %d further passes:              %+7.2f MB more\n", kFurtherPasses,
                mb(afterMany.total() - afterOne.total()));
    std::printf("views sharing the embedded rows:      %d of %zu\n", shared,
                stimuli::kSetLevels.size());
    std::printf("(checksum %u)\n", checksum);
    const double goal = set + kToleranceBytes;
    const bool met = growth <= goal && shared == int(stimuli::kSetLevels.size());
    std::printf("goal, the set once (%.2f MB) and no copy of any image (below %.2f MB): "
                "%s, %.2f MB\n",
                mb(set), mb(goal), met ? "met" : "MISSED", mb(growth));
    return met ? 0 : kGoalMissed;
}
