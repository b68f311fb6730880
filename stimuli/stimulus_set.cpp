/*
 * Builds, checks and measures stimulus sets purely in memory; files are the caller's business.
 * makeSet and checkSet both go through applyMix with the curves of each level, so a set that
 * makeSet returns also satisfies checkSet. checkSet takes the last entry as the reference,
 * computes what each test image should be and lets firstDifference compare the two pixel by pixel.
 * Position is what ties an image to its level, so arrays passed between these functions must keep
 * the order of kSetLevels.
 */
#include "stimuli/stimulus_set.h"

#include "stimuli/stored_form.h"

namespace tintmeter::stimuli {

namespace {

bool hasSetShape(const Image& image) {
    return image.width() == kSide && image.height() == kSide;
}

std::string describe(Rgb c) {
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + ")";
}

} // namespace

std::string holderName(int stimulusLevel) {
    // Pads to two digits, so level 0 gives "Image00" and level 5 "Image05", while 10 and up are
    // left as they are.
    return (stimulusLevel < 10 ? "Image0" : "Image") + std::to_string(stimulusLevel);
}

std::string fileName(int stimulusLevel) {
    return holderName(stimulusLevel) + ".bmp";
}

std::int32_t pixelsPerMetre(int stimulusLevel) {
    return stimulusLevel == kReferenceLevel ? kReferencePixelsPerMetre : kTestPixelsPerMetre;
}

Result<std::vector<Image>> makeSet(const ImageView& reference) {
    // Checked before any mixing, so a wrong size is reported once for the reference instead of
    // turning up in fourteen images.
    if (reference.width != kSide || reference.height != kSide) {
        return Error{"the reference image is " + std::to_string(reference.width) + " x " +
                     std::to_string(reference.height) + " pixels, not " + std::to_string(kSide) +
                     " x " + std::to_string(kSide)};
    }
    std::vector<Image> set;
    set.reserve(kSetSize);
    // The optional from mixCurves is dereferenced without a test because the levels come from
    // kSetLevels, for which it is defined; a level from elsewhere would have to be tested first.
    for (const int level : kSetLevels) {
        // At the reference's own level the mix is the identity.
        set.push_back(applyMix(reference, *mixCurves(level)));
    }
    return set;
}

// The loops run over the size of `actual` and read `expected` at the same coordinates, so both
// must have the same size. Nothing is returned when no pixel differs.
std::optional<Difference> firstDifference(const ImageView& actual, const ImageView& expected) {
    std::optional<Difference> first;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const Rgb a = actual.pixel(x, y);
            const Rgb e = expected.pixel(x, y);
            if (a == e) {
                continue;
            }
            // Position and colours are kept from the first mismatch only. The count starts at 0
            // because the increment below also counts this pixel, so a single mismatch ends with
            // 1.
            if (!first) {
                first = Difference{x, y, a, e, 0};
            }
            ++first->differing;
        }
    }
    return first;
}

std::vector<Violation> checkSet(const std::array<const Image*, kSetSize>& byLevel) {
    std::vector<Violation> violations;
    // The reference is included here, so one of the wrong size gives two violations: its size,
    // then that it is unusable.
    for (std::size_t i = 0; i < kSetSize; ++i) {
        const Image* image = byLevel[i];
        if (image != nullptr && !hasSetShape(*image)) {
            violations.push_back({kSetLevels[i], "is " + std::to_string(image->width()) + " x " +
                                                     std::to_string(image->height()) +
                                                     " pixels, not " + std::to_string(kSide) +
                                                     " x " + std::to_string(kSide)});
        }
    }
    const Image* reference = byLevel[kSetSize - 1];
    if (reference == nullptr || !hasSetShape(*reference)) {
        violations.push_back({kReferenceLevel, "no usable reference image, so no test image "
                                               "can be checked against the magenta mix"});
        return violations;
    }
    // Stops one short of the end: the last entry is the reference, which has nothing to be
    // compared with. Images that are null or of the wrong size are passed over, having been
    // reported already.
    for (std::size_t i = 0; i + 1 < kSetSize; ++i) {
        const Image* image = byLevel[i];
        if (image == nullptr || !hasSetShape(*image)) {
            continue;
        }
        const int level = kSetLevels[i];
        const Image expected = applyMix(reference->view(), *mixCurves(level));
        if (const auto d = firstDifference(image->view(), expected.view())) {
            violations.push_back(
                {level, "pixel (" + std::to_string(d->x) + ", " + std::to_string(d->y) +
                            ") from the top left is " + describe(d->actual) +
                            ", the magenta mix of the reference at level " + std::to_string(level) +
                            " gives " + describe(d->expected) + "; " +
                            std::to_string(d->differing) + " pixel(s) differ"});
        }
    }
    return violations;
}

Figures measure(const ImageView& image) {
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
    std::uint64_t above = 0;
    std::uint64_t atLeast = 0;
    std::uint64_t white = 0;
    Figures figures;
    bool bottomRowsWhite = true;
    // Goes from the bottom row up so that the white rows can be counted in the same pass. Once a
    // row is not wholly white the count stands: white, white, mixed, white from the bottom gives
    // 2.
    for (int y = image.height - 1; y >= 0; --y) {
        bool rowWhite = true;
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.pixel(x, y);
            red += c.red;
            green += c.green;
            blue += c.blue;
            // Ties separate the two counts: (90, 90, 90) counts only as at least, (80, 90, 70)
            // counts as both.
            above += (c.green > c.red && c.green > c.blue) ? 1 : 0;
            atLeast += (c.green >= c.red && c.green >= c.blue) ? 1 : 0;
            const bool isWhite = c == Rgb{255, 255, 255};
            white += isWhite ? 1 : 0;
            rowWhite = rowWhite && isWhite;
        }
        bottomRowsWhite = bottomRowsWhite && rowWhite;
        figures.whiteRowsAtBottom += bottomRowsWhite ? 1 : 0;
    }
    const double pixels = double(image.width) * double(image.height);
    // An image without pixels keeps the zeros of Figures instead of dividing by zero.
    if (pixels > 0) {
        figures.meanRed = double(red) / pixels;
        figures.meanGreen = double(green) / pixels;
        figures.meanBlue = double(blue) / pixels;
        figures.greenAbovePercent = 100.0 * double(above) / pixels;
        figures.greenAtLeastPercent = 100.0 * double(atLeast) / pixels;
        figures.whitePercent = 100.0 * double(white) / pixels;
    }
    return figures;
}

} // namespace tintmeter::stimuli
