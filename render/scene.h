// The scene of the reference photograph: a fluted white dish of strawberries on white ground,
// in front of a wooden board. Geometry is held as signed distance functions, so shadows,
// occlusion and contact shading come from the same shapes the camera sees.
#pragma once

#include "render/vec.h"

#include <cstdint>
#include <vector>

namespace tintmeter::render {

// What a ray struck; the strawberry classes double as the object mask's labels.
enum class Surface : std::uint8_t { Nothing, Ground, Board, Dish, Skin, Seed, Calyx, Stem, Flesh };

struct Berry {
    Vec3 tip;            // world position of the tip
    Vec3 ax, ay, az;     // local frame; ay runs from the tip to the calyx
    float length = 0;    // tip to calyx
    float radius = 0;    // widest radius
    bool halved = false; // cut lengthwise; keeps local x <= 0, so the cut face looks along ax
    std::uint32_t seed = 0;
    int sepals = 8;
    float lumpPhase = 0;
    Vec3 centre; // bounding sphere
    float bound = 0;
};

struct Dish {
    float baseRadius = 0.56f;
    float rimRadius = 0.86f;
    float height = 0.38f;
    float wall = 0.035f;
    int flutes = 26;
    float fluteDepth = 0.03f;
    float frill = 0.03f;
    Vec3 centre{0, 0.2f, 0};
    float bound = 1.0f;
};

// Where a ray ended and what it found there.
struct Hit {
    Surface surface = Surface::Nothing;
    int berry = -1; // index into Scene::berries when a strawberry was struck
    float t = 0;
    Vec3 p, n;
};

class Scene {
public:
    Scene();

    std::vector<Berry> berries;
    Dish dish;
    float boardZ = -1.3f; // the board stands upright, its face toward the camera

    Hit trace(Vec3 origin, Vec3 dir) const;
    // Fraction of a spherical light of angular radius `spread` (as tan) seen from p.
    float shadow(Vec3 p, Vec3 toLight, float distance, float spread) const;
    // 1 in the open, falling toward 0 in creases and contacts.
    float occlusion(Vec3 p, Vec3 n) const;

    // Distances of single objects; `detail` adds seeds and calyx, left out when only the
    // coarse body matters.
    float berryDistance(const Berry& b, Vec3 p, bool detail) const;
    float dishDistance(Vec3 p) const;
    // The strawberry part at a point on or near the berry.
    Surface berryPart(const Berry& b, Vec3 p) const;

    Vec3 normal(const Hit& hit) const;

private:
    float distanceNear(Vec3 p, float reach) const;
    void place();
};

// Local coordinates of a world point in a berry's frame.
inline Vec3 toLocal(const Berry& b, Vec3 p) {
    const Vec3 d = p - b.tip;
    return {dot(d, b.ax), dot(d, b.ay), dot(d, b.az)};
}

// Seed lattice on the skin: distance from the nearest seed centre along the surface, and the
// pit and seed radii there.
struct SeedSpot {
    float distance = 1e9f;
    float pitRadius = 0;
    float seedRadius = 0;
};
SeedSpot seedSpot(const Berry& b, Vec3 local);

// Where a point near the top lies among the calyx's sepals: `along` runs from 0 at the stem to
// 1 at the sepal's tip, `across` from 0 on its midrib to 1 at its edge; `outside` is the
// distance beyond its outline, and `curl` how far its tip lifts off the fruit.
struct SepalSpot {
    float along = 0;
    float across = 0;
    float outside = 0;
    float curl = 0;
};
SepalSpot sepalSpot(const Berry& b, Vec3 local);

// Radius of a berry's smooth body at height y along its axis, before its lumps.
float radiusAt(const Berry& b, float y);

} // namespace tintmeter::render
