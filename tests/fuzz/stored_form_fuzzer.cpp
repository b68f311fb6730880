// libFuzzer target for the reader of bitmap files, which takes whatever file an experimenter
// names as the reference photograph: whatever bytes come in, it returns an image or an error,
// never reads outside its input, and an image it returns has exactly the rows its size calls for.
#include "stimuli/stored_form.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using tintmeter::stimuli::Image;
using tintmeter::stimuli::Result;
using tintmeter::stimuli::rowStride;

void checkImage(const Result<Image>& read) {
    if (!read) {
        if (read.error().empty()) {
            std::abort(); // an error must say what is wrong
        }
        return;
    }
    const Image& image = read.value();
    if (image.width() <= 0 || image.height() <= 0 ||
        image.rows().size() != rowStride(image.width()) * std::size_t(image.height())) {
        std::abort();
    }
    // Every pixel read, so the sanitizers see any row the reader left short.
    unsigned sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const auto pixel = image.pixel(x, y);
            sum += pixel.red + pixel.green + pixel.blue;
        }
    }
    if (sum == 0xFFFFFFFFu) {
        std::abort(); // never true; keeps the reads from being optimised away
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    checkImage(tintmeter::stimuli::readBitmapFile(input));
    return 0;
}
