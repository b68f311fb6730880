// Renders the reference photograph, 857 x 857 and 24-bit, into a bitmap file; on request also
// a mask bitmap whose every pixel holds, in all three channels, the surface it shows, so the
// strawberries can be measured on their own.
#include "render/renderer.h"
#include "render/scene.h"
#include "stimuli/embedded_set.h"
#include "stimuli/files.h"
#include "stimuli/stored_form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr, "usage: tintmeter-render OUTPUT.bmp [--mask MASK.bmp] [--samples N]\n");
    return 2;
}

tintmeter::stimuli::Image maskImage(const tintmeter::render::Picture& pic) {
    const int side = pic.image.width();
    tintmeter::stimuli::Image mask(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::uint8_t label = pic.mask[static_cast<std::size_t>(y) * side + x];
            mask.setPixel(x, y, {label, label, label});
        }
    }
    return mask;
}

} // namespace

int main(int argc, char** argv) {
    using namespace tintmeter;
    std::string output, maskPath;
    int samples = 2; // 2 x 2 a pixel: clean edges at a build-time cost of seconds
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--mask" && i + 1 < argc) {
            maskPath = argv[++i];
        } else if (arg == "--samples" && i + 1 < argc) {
            samples = std::atoi(argv[++i]);
            if (samples < 1 || samples > 8) {
                return usage();
            }
        } else if (output.empty() && !arg.starts_with("--")) {
            output = arg;
        } else {
            return usage();
        }
    }
    if (output.empty()) {
        return usage();
    }

    const render::Scene scene;
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const render::Picture pic = render::renderPicture(scene, {}, stimuli::kSide, samples, threads);

    std::vector<stimuli::FileContent> files;
    files.push_back(
        {output, stimuli::writeBitmapFile(pic.image.view(), stimuli::kReferencePixelsPerMetre)});
    if (!maskPath.empty()) {
        files.push_back({maskPath, stimuli::writeBitmapFile(maskImage(pic).view(),
                                                            stimuli::kReferencePixelsPerMetre)});
    }
    if (const auto error = stimuli::writeFilesTogether(files)) {
        std::fprintf(stderr, "tintmeter-render: %s\n", error->message.c_str());
        return 1;
    }
    return 0;
}
