// The picture made smaller for a screen that cannot hold it one stored pixel to one device
// pixel. The browser's own resampling would blend the stored sRGB codes, darkening every edge
// and fine texture (black and white pixels averaged that way come out 128, not the 188 that
// half the light is), so the reduction is made here, in linear light, and the page shows its
// result one to one.
//
// Every build gives the same bytes: the transfer function is taken from tables the compiler
// fills in, and the averaging is done in integers, so no maths library's last bit can enter.
#pragma once

#include "stimuli/image.h"
#include "stimuli/result.h"

namespace tintmeter::stimuli {

// The picture at `width` x `height`, no larger than it. Each output pixel is the area-weighted
// mean of the light of the input pixels its footprint covers (sRGB decoded by IEC 61966-2-1),
// encoded to sRGB again and rounded to the nearest code. The three bytes of a pixel are treated
// alike, so rows in red-green-blue order come out in that order too. At the picture's own size
// the result is the input byte for byte, padding included; a reduced picture's padding is zero.
// A size larger than the picture, or not positive, is an error.
Result<Image> reduceInLinearLight(const ImageView& picture, int width, int height);

struct ReducedSize {
    int width = 0;
    int height = 0;
    // Reduced over original along the side that sets the size: 1 where the picture fits whole.
    // The other side is rounded to the nearest pixel, so its own ratio can differ by less than
    // half a pixel's worth.
    double factor = 1;
};

// The largest size, keeping the picture's shape, that fits `availableWidth` x
// `availableHeight` device pixels and is no larger than the picture. No room at all is an error.
Result<ReducedSize> reducedSizeToFit(int pictureWidth, int pictureHeight, int availableWidth,
                                     int availableHeight);

} // namespace tintmeter::stimuli
