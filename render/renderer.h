// Renders the scene through a camera into 8-bit sRGB pixels and an object mask.
#pragma once

#include "render/scene.h"
#include "stimuli/image.h"

#include <cstdint>
#include <vector>

namespace tintmeter::render {

struct Picture {
    stimuli::Image image;
    // One byte a pixel, top row first: the Surface every sample of the pixel struck, or kMixed
    // where they differ, so a measurement can keep to pixels wholly inside one kind of surface.
    std::vector<std::uint8_t> mask;
};

// Mask value of a pixel whose samples struck more than one kind of surface.
inline constexpr std::uint8_t kMixed = 255;

// The light and the palette: everything that sets the picture's colours and brightness.
// Every surface colour keeps red <= blue <= green, so nothing can leave the green-to-cyan
// range whatever the light does to it; only the sky leans just past cyan, which gives the
// white dish its blue-green shadows.
struct Look {
    // One large soft key from the upper left, in front of the dish.
    Vec3 keyPosition{-1.8f, 5.0f, 3.2f};
    float keyRadius = 1.0f;
    float keyPower = 1.36f;
    Vec3 sky{0.6200f, 0.9200f, 0.9395f};
    float skyPower = 0.5595f;
    float knee = 0.95f; // linear value where the highlight shoulder begins

    Vec3 ground{0.955f, 0.98f, 0.94f};
    Vec3 dish{0.6856f, 0.9068f, 0.8990f};
    Vec3 woodDark{0.0068f, 0.1464f, 0.0576f};
    Vec3 woodLight{0.0512f, 0.6890f, 0.2719f};
    Vec3 skin{0.0002f, 0.4240f, 0.0002f};
    Vec3 shoulder{0.0010f, 0.5369f, 0.0031f}; // paler skin next to the calyx
    float skinSpecular = 0.04f;
    float skinWrap = 0.063f; // light reaching past the terminator through the flesh
    Vec3 seed{0.002f, 0.36f, 0.006f};
    Vec3 calyx{0.004f, 0.12f, 0.012f};
    Vec3 stem{0.012f, 0.15f, 0.10f};
    Vec3 pith{0.2699f, 0.4499f, 0.4100f};
    Vec3 flesh{0.0193f, 0.2699f, 0.0900f};
};

// `samples` is the side of the supersampling grid (samples * samples per pixel); `threads`
// splits the rows, which changes nothing in the result.
Picture renderPicture(const Scene& scene, const Look& look, int side, int samples, int threads);

} // namespace tintmeter::render
