/*
 * Describes a fluted dish and a heap of berries as signed distance functions, negative inside, and
 * answers ray, shadow and occlusion queries by stepping through them. The constructor fills the
 * heap through place, which drops the berries one at a time against the dish and those already
 * placed; the const queries then only read it. Bounding spheres pick the objects worth measuring,
 * and berryParts supplies the distances for collision, tracing and surface naming alike. Several
 * distances are scaled down because they are approximate, so steps stay short enough not to jump
 * through a surface.
 */
#include "render/scene.h"

#include "render/noise.h"

#include <array>
#include <cmath>

namespace tintmeter::render {

namespace {

constexpr float kCalyxReach = 0.75f; // longest sepal, as a share of the berry's radius

// Smooth maximum: rounds the edge where two surfaces meet, as glazed rims and cut edges are.
float smax(float a, float b, float k) {
    // The blend acts only where a and b differ by less than k. Where they are equal it adds k / 4,
    // which is what rounds the edge; farther apart this is the plain maximum.
    const float h = clamp01(0.5f + 0.5f * (a - b) / k);
    return mix(b, a, h) + k * h * (1.0f - h);
}

// Distance to the segment from a to b thickened by r. Clamping h keeps the nearest point between
// the ends, which must differ or the division has no result.
float capsule(Vec3 p, Vec3 a, Vec3 b, float r) {
    const Vec3 pa = p - a, ba = b - a;
    const float h = clamp01(dot(pa, ba) / dot(ba, ba));
    return length(pa - ba * h) - r;
}

// Ray against sphere: the entry and exit distances, if it is struck ahead of the origin.
bool sphereSpan(Vec3 o, Vec3 d, Vec3 c, float r, float& t0, float& t1) {
    const Vec3 oc = o - c;
    // Solves the quadratic with its leading term taken as 1, so d must have unit length. An origin
    // inside the sphere gives a negative t0, and a false result from the test below leaves t0 and
    // t1 unset.
    const float b = dot(oc, d);
    const float disc = b * b - (dot(oc, oc) - r * r);
    if (disc <= 0) {
        return false;
    }
    const float s = std::sqrt(disc);
    t0 = -b - s;
    t1 = -b + s;
    return t1 > 0;
}

// Radius factor of a berry's lumpy cross-section; real fruit is never round.
float lumps(const Berry& b, float phi, float s) {
    return 1.0f + 0.035f * std::sin(3.0f * phi + b.lumpPhase) +
           0.02f * std::sin(5.0f * phi - 2.0f * b.lumpPhase + 4.0f * s);
}

// The huge defaults stand for a missing part: a minimum over the parts ignores them, and the cut's
// negative one fails the flesh test.
struct BerryParts {
    float body = 1e9f; // skin, seeds and cut face
    float cut = -1e9f; // the cut plane alone (halves only)
    float calyx = 1e9f;
    float stem = 1e9f;
};

// Signed distance to a cone with rounded ends: a sphere of r1 at the origin, one of r2 at
// height h, and the cone tangent to both. `q` is (distance from the axis, height).
float roundCone(float rho, float y, float r1, float r2, float h) {
    // The sine of the cone's slope. The radii must differ by less than h, or the square root below
    // has no real result; the sizes chosen in place keep to this.
    const float b = (r1 - r2) / h;
    const float a = std::sqrt(1.0f - b * b);
    // Tells which piece is nearest: below 0 the lower sphere, above a * h the upper one, and
    // between them the cone.
    const float k = -b * rho + a * y;
    if (k < 0) {
        return std::sqrt(rho * rho + y * y) - r1;
    }
    if (k > a * h) {
        return std::sqrt(rho * rho + (y - h) * (y - h)) - r2;
    }
    return a * rho + b * y - r1;
}

// The berry's smooth body in its own frame: a round cone from a blunt tip to wide shoulders,
// flattened on top where the calyx sits.
float bodyShape(const Berry& b, float rho, float y) {
    const float tipRadius = 0.2f * b.radius;
    // Puts the upper sphere's centre 0.72 radii below the top, so it would rise 0.28 radii beyond
    // the berry's length; the smooth maximum with the plane at that height levels it off.
    const float height = b.length - 0.72f * b.radius - tipRadius;
    const float cone = roundCone(rho, y - tipRadius, tipRadius, b.radius, height);
    return smax(cone, y - b.length, 0.35f * b.radius);
}

BerryParts berryParts(const Berry& b, Vec3 p, bool detail) {
    BerryParts parts;
    const Vec3 q = toLocal(b, p);
    const float rho = std::sqrt(q.x * q.x + q.z * q.z);
    const float s = q.y / b.length;
    const float phi = std::atan2(q.z, q.x);
    const float lump = lumps(b, phi, s);
    // Dividing rho by the lump factor swells or pinches the section but stretches the distance. As
    // the factor is at least 0.945, scaling by 0.94 keeps the radial slope just under 1.
    const float smooth = 0.94f * bodyShape(b, rho / lump, q.y);
    float body = smooth;
    // With detail off, or far from the skin, only the smooth body and a half's flat face count.
    // Shadows, occlusion and collisions ask for this cheaper shape.
    if (!detail || body > 0.06f) {
        parts.body = b.halved ? std::max(body, q.x) : body;
        return parts;
    }
    if (body < 0.02f) {
        // A pit around each seed with the seed sitting proud in its middle.
        const SeedSpot spot = seedSpot(b, q);
        if (spot.distance < spot.pitRadius) {
            const float u =
                1.0f - (spot.distance * spot.distance) / (spot.pitRadius * spot.pitRadius);
            // Adding to the distance sinks the surface. At the centre the pit takes 0.30 of its
            // radius and the seed gives back 0.55 x 0.48 = 0.264 of it, so the seed nearly fills
            // the pit there.
            body += 0.30f * spot.pitRadius * u * u;
            if (spot.distance < spot.seedRadius) {
                const float w = 1.0f - spot.distance / spot.seedRadius;
                body -= 0.55f * spot.seedRadius * std::sqrt(w);
            }
        }
    }
    // The cut plane holds the berry's axis. The maximum keeps the side with negative x, so the
    // face looks along ax.
    if (b.halved) {
        // A knife leaves the flesh faintly torn, which breaks up its wet sheen.
        parts.cut = q.x + 0.0012f * noise2(q.y * 90.0f, q.z * 90.0f, b.seed);
        body = smax(body, parts.cut, 0.004f);
    }
    parts.body = body;

    const float fromTop = length(q - Vec3{0, b.length, 0});
    // The longest sepal reaches 0.02 plus 0.75 radii from the top, so this limit leaves out none
    // and spares the rest of the berry the work.
    if (fromTop < kCalyxReach * b.radius + 0.06f) {
        const SepalSpot sepal = sepalSpot(b, q);
        // Sepals lift off the shoulders toward their tips, and thin out there.
        const float lift = 0.002f + sepal.curl * sepal.along * sepal.along;
        const float thickness = 0.0035f * (1.0f - 0.5f * std::min(sepal.along, 1.0f));
        // A thin shell following the smooth body at height lift, trimmed to the leaf's outline.
        // The outline is only an approximate distance, hence the factor 0.8.
        float calyx = std::max(std::fabs(smooth - lift) - thickness, 0.8f * sepal.outside);
        if (b.halved) {
            calyx = std::max(calyx, q.x);
        }
        parts.calyx = calyx;
    }
    // Halves have no stem, nor do whole berries whose seed is a multiple of 4. The stem starts
    // slightly below the top so that it joins the body.
    if (!b.halved && (b.seed & 3u) != 0) {
        const Vec3 top{0, b.length - 0.005f, 0};
        const Vec3 end{0.012f, b.length + 0.055f, 0.01f};
        parts.stem = capsule(q, top, end, 0.0105f);
    }
    return parts;
}

} // namespace

float radiusAt(const Berry& b, float y) {
    if (y <= 0 || y >= b.length) {
        return 0;
    }
    float inside = 0, outside = 2.0f * b.radius;
    // Halves the interval until it closes on where bodyShape crosses zero. For a radius of 0.2,
    // sixteen rounds narrow 0.4 to about 0.000006. Lumps are left out.
    for (int i = 0; i < 16; ++i) {
        const float mid = 0.5f * (inside + outside);
        (bodyShape(b, mid, y) < 0 ? inside : outside) = mid;
    }
    return 0.5f * (inside + outside);
}

// Lays 21 rows of 25 cells over the skin and gives each cell one seed, moved by up to 0.18 of a
// cell either way. Only the cell holding the point is examined. Outside the seeded band the spot
// is returned as constructed.
SeedSpot seedSpot(const Berry& b, Vec3 q) {
    SeedSpot spot;
    const float s = q.y / b.length;
    if (s < 0.05f || s > 0.86f) {
        return spot;
    }
    constexpr float kRows = 21.0f;
    constexpr int kAround = 25;
    const float phi = std::atan2(q.z, q.x);
    const float u = s * kRows;
    const float row = std::floor(u);
    const auto rowIndex = static_cast<std::int32_t>(row);
    const float v =
        (phi / (2 * kPi) + 0.5f) * kAround + 0.5f * static_cast<float>(rowIndex & 1) + b.lumpPhase;
    const float col = std::floor(v);
    // Once round the berry adds exactly 25 columns, so the remainder gives both sides of the
    // angle's jump the same seed: columns 2 and 27 are one.
    const auto colIndex = static_cast<std::int32_t>(col) % kAround;
    const std::uint32_t h = hash(rowIndex, colIndex, b.seed);
    const float jx = (unit(h) - 0.5f) * 0.36f, jy = (unit(hash(h)) - 0.5f) * 0.36f;
    const float r = std::sqrt(q.x * q.x + q.z * q.z);
    // The column width is an arc at the point's own distance from the axis, so columns crowd
    // together toward the tip. Taking the smaller step below shrinks the pits to match.
    const float rowStep = b.length / kRows, colStep = 2 * kPi * r / kAround;
    const float du = (u - row - 0.5f - jx) * rowStep;
    const float dv = (v - col - 0.5f - jy) * colStep;
    spot.distance = std::sqrt(du * du + dv * dv);
    spot.pitRadius = 0.42f * std::min(rowStep, colStep);
    spot.seedRadius = 0.48f * spot.pitRadius;
    return spot;
}

SepalSpot sepalSpot(const Berry& b, Vec3 q) {
    SepalSpot spot;
    const float fromTop = length(q - Vec3{0, b.length, 0});
    const auto count = static_cast<float>(b.sepals);
    // Counts angle in sepals, so whole numbers fall on midribs and the nearest one names the
    // sepal.
    const float sector = std::atan2(q.z, q.x) / (2 * kPi) * count + b.lumpPhase;
    const float nearest = std::floor(sector + 0.5f);
    const float offset = std::fabs(sector - nearest); // 0 on a sepal's midrib, 0.5 between two
    const auto index = static_cast<std::int32_t>(nearest) % b.sepals;
    const std::uint32_t h = hash(index, 7, b.seed);
    // For a radius of 0.2 the length varies from 0.1025 to 0.17.
    const float reach = 0.02f + (0.55f + 0.45f * unit(h)) * kCalyxReach * b.radius;
    spot.along = fromTop / reach;
    // A lance-shaped leaf, widest a third of the way out; near the stem the sepals join.
    const float t = std::min(spot.along, 1.0f);
    float width =
        (0.30f + 0.12f * unit(hash(h))) * std::pow(std::max(std::sin(kPi * t), 0.0f), 0.7f);
    // Half a sector reaches the neighbouring sepal, so the leaves touch at the stem; this collar
    // shrinks to nothing at 0.22 of the length.
    width = std::max(width, 0.5f * (1.0f - spot.along / 0.22f));
    spot.across = offset / std::max(width, 1e-3f);
    // Turns an angle counted in sectors into an arc length, so it can be compared with the
    // overshoot past the tip. Both are negative inside the leaf.
    const float sideways = (offset - width) * (2 * kPi / count) * fromTop;
    spot.outside = std::max(sideways, fromTop - reach);
    spot.curl = (0.015f + 0.035f * unit(hash(h + 1))) * reach;
    return spot;
}

float Scene::berryDistance(const Berry& b, Vec3 p, bool detail) const {
    const BerryParts parts = berryParts(b, p, detail);
    return std::min({parts.body, parts.calyx, parts.stem});
}

// Names the part nearest to a point on the surface, measuring with full detail as trace does. On a
// tie the stem wins over the calyx, and the calyx over the body.
Surface Scene::berryPart(const Berry& b, Vec3 p) const {
    const BerryParts parts = berryParts(b, p, true);
    if (parts.stem <= parts.body && parts.stem <= parts.calyx) {
        return Surface::Stem;
    }
    if (parts.calyx <= parts.body) {
        return Surface::Calyx;
    }
    // Rounding puts the cut edge where the skin and cut distances are both -0.001, so this limit
    // counts the edge as flesh.
    if (b.halved && parts.cut > -0.0025f) {
        return Surface::Flesh;
    }
    const SeedSpot spot = seedSpot(b, toLocal(b, p));
    return spot.distance < spot.seedRadius ? Surface::Seed : Surface::Skin;
}

// The dish is built round the world's y axis and stands on y = 0; its centre serves only the
// bounding sphere.
float Scene::dishDistance(Vec3 p) const {
    const Dish& d = dish;
    const float rho = std::sqrt(p.x * p.x + p.z * p.z);
    const float theta = std::atan2(p.z, p.x);
    // Rounded scallops meeting in creases, as a pleated porcelain dish has.
    const float flute =
        2.0f * std::fabs(std::cos(0.5f * static_cast<float>(d.flutes) * theta)) - 1.0f;
    const float t = clamp01(p.y / d.height);
    // The wall spreads fastest near the base: at half height it has covered 0.75 of the way to the
    // rim.
    const float flare = 1.0f - (1.0f - t) * (1.0f - t);
    const float wallRadius = d.baseRadius + (d.rimRadius - d.baseRadius) * flare +
                             d.fluteDepth * flute * t + 0.02f * smoothstep(0.82f, 1.0f, t);
    // This measures sideways, which overstates the distance to a slanting wall, so it is scaled
    // down.
    const float wall = 0.6f * (std::fabs(rho - wallRadius) - 0.5f * d.wall);
    const float top = p.y - (d.height + d.frill * flute);
    float shell = smax(wall, top, 0.014f);
    // Cuts the shell off at the ground; the flat disc below then closes its bottom.
    shell = std::max(shell, -p.y);
    const float plate =
        std::max(rho - d.baseRadius, std::fabs(p.y - 0.5f * d.wall) - 0.5f * d.wall);
    return std::min(shell, plate);
}

Scene::Scene() {
    place();
}

Hit Scene::trace(Vec3 o, Vec3 d) const {
    Hit hit;
    // The planes are struck analytically; marching is only for the dish and its fruit.
    float tPlane = 1e9f;
    Surface planeSurface = Surface::Nothing;
    // The ground counts only in front of the board. A descending ray that would meet it farther
    // back is left for the board test, and a ray that meets neither keeps Nothing.
    if (d.y < 0) {
        const float t = -o.y / d.y;
        if (o.z + d.z * t > boardZ) {
            tPlane = t;
            planeSurface = Surface::Ground;
        }
    }
    if (planeSurface == Surface::Nothing && d.z < 0) {
        tPlane = (boardZ - o.z) / d.z;
        planeSurface = Surface::Board;
    }

    struct Candidate {
        int index; // -1 for the dish
        float t0, t1;
    };
    std::array<Candidate, 64> cands{};
    int count = 0;
    // These bounds grow to span every sphere struck. If none is, tEnd stays 0, the march does not
    // run and the plane is returned.
    float tStart = tPlane, tEnd = 0;
    auto consider = [&](int index, Vec3 c, float r) {
        float t0, t1;
        // Objects that begin behind the plane are dropped, and so are candidates past the array's
        // 64 places; place makes 22 berries, which with the dish come to 23.
        if (count < static_cast<int>(cands.size()) && sphereSpan(o, d, c, r, t0, t1) &&
            t0 < tPlane) {
            cands[static_cast<std::size_t>(count++)] = {index, t0, t1};
            tStart = std::min(tStart, std::max(t0, 0.0f));
            tEnd = std::max(tEnd, std::min(t1, tPlane));
        }
    };
    consider(-1, dish.centre, dish.bound);
    for (std::size_t i = 0; i < berries.size(); ++i) {
        consider(static_cast<int>(i), berries[i].centre, berries[i].bound);
    }

    float t = tStart;
    for (int step = 0; step < 400 && t < tEnd; ++step) {
        const Vec3 p = o + d * t;
        float nearest = 1e9f; // the closest object already entered
        int nearestIndex = 0;
        float stride = 1e9f; // how far the ray may safely advance
        for (int c = 0; c < count; ++c) {
            const Candidate& cand = cands[static_cast<std::size_t>(c)];
            if (t > cand.t1) {
                continue;
            }
            if (t < cand.t0) {
                // The small extra puts the next step just inside the sphere, where the object
                // itself starts to be measured.
                stride = std::min(stride, cand.t0 - t + 1e-4f); // safe up to its sphere
                continue;
            }
            const float dist =
                cand.index < 0
                    ? dishDistance(p)
                    : berryDistance(berries[static_cast<std::size_t>(cand.index)], p, true);
            if (dist < nearest) {
                nearest = dist;
                nearestIndex = cand.index;
            }
        }
        // The tolerance grows with distance as a pixel's footprint does, and is about a third of a
        // pixel in a picture 857 wide.
        if (nearest < 2.5e-4f * t) {
            hit.t = t;
            hit.p = p;
            hit.berry = nearestIndex;
            hit.surface = nearestIndex < 0
                              ? Surface::Dish
                              : berryPart(berries[static_cast<std::size_t>(nearestIndex)], p);
            // Must follow the fields above, since normal reads the point, the berry and the
            // surface from the hit.
            hit.n = normal(hit);
            return hit;
        }
        // The minimum step keeps the ray moving when it grazes a surface. Once all spheres are
        // behind, both distances are still 1e9 and the march ends.
        t += std::max(std::min(stride, nearest), 1e-4f);
    }
    hit.t = tPlane;
    hit.p = o + d * tPlane;
    hit.surface = planeSurface;
    hit.n = planeSurface == Surface::Ground ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    return hit;
}

Vec3 Scene::normal(const Hit& hit) const {
    if (hit.surface == Surface::Ground) {
        return {0, 1, 0};
    }
    if (hit.surface == Surface::Board) {
        return {0, 0, 1};
    }
    // Measures only the object that was struck, so a touching neighbour does not bend the normal.
    auto f = [&](Vec3 p) {
        return hit.berry < 0 ? dishDistance(p)
                             : berryDistance(berries[static_cast<std::size_t>(hit.berry)], p, true);
    };
    constexpr float e = 6e-4f;
    // Four corners of a tetrahedron give the gradient with four measurements instead of six. The
    // offsets sum to zero, so a constant distance cancels out.
    const Vec3 k1{1, -1, -1}, k2{-1, -1, 1}, k3{-1, 1, -1}, k4{1, 1, 1};
    const Vec3 n = k1 * f(hit.p + k1 * e) + k2 * f(hit.p + k2 * e) + k3 * f(hit.p + k3 * e) +
                   k4 * f(hit.p + k4 * e);
    return normalize(n);
}

// Returns the share of the light that arrives, from 0 to 1. spread is the light's radius over its
// distance, so a wider light gives softer edges. Berries are measured without detail, so seeds,
// sepals and stems cast no shadow.
float Scene::shadow(Vec3 p, Vec3 toLight, float distance, float spread) const {
    std::array<int, 64> near{};
    int count = 0;
    float t0, t1;
    if (sphereSpan(p, toLight, dish.centre, dish.bound, t0, t1) && t0 < distance) {
        near[static_cast<std::size_t>(count++)] = -1;
    }
    for (std::size_t i = 0; i < berries.size() && count < 64; ++i) {
        if (sphereSpan(p, toLight, berries[i].centre, berries[i].bound, t0, t1) && t0 < distance) {
            near[static_cast<std::size_t>(count++)] = static_cast<int>(i);
        }
    }
    if (count == 0) {
        return 1.0f;
    }
    float res = 1.0f, t = 0.012f;
    for (int step = 0; step < 72 && t < 3.0f; ++step) {
        const Vec3 q = p + toLight * t;
        float h = 1e9f;
        for (int c = 0; c < count; ++c) {
            const int i = near[static_cast<std::size_t>(c)];
            h = std::min(h, i < 0 ? dishDistance(q)
                                  : berryDistance(berries[static_cast<std::size_t>(i)], q, false));
        }
        // Compares the clearance with the light cone's half-width at t: 1 or more leaves the light
        // clear, 0 touches its middle, and -1 covers it.
        res = std::min(res, h / (spread * t));
        if (res < -1.0f) {
            break;
        }
        // The lower limit carries the march on through an object, where h is negative, so that res
        // can sink toward -1. The upper one keeps it from striding past a close approach.
        t += std::clamp(h, 0.006f, 0.15f);
    }
    res = std::max(res, -1.0f);
    // A smooth curve through 0 at res = -1, 0.5 at 0 and 1 at 1, level at both ends.
    return 0.25f * (1.0f + res) * (1.0f + res) * (2.0f - res);
}

// Objects whose bounding sphere lies beyond reach are left out, so the result can be larger than
// the true distance; occlusion then treats that space as open.
float Scene::distanceNear(Vec3 p, float reach) const {
    float d = std::min(p.y, p.z - boardZ);
    if (length(p - dish.centre) < dish.bound + reach) {
        d = std::min(d, dishDistance(p));
    }
    for (const Berry& b : berries) {
        if (length(p - b.centre) < b.bound + reach) {
            d = std::min(d, berryDistance(b, p, false));
        }
    }
    return d;
}

float Scene::occlusion(Vec3 p, Vec3 n) const {
    float occ = 0, weight = 1.0f;
    for (int i = 1; i <= 5; ++i) {
        const float h = 0.01f + 0.045f * static_cast<float>(i);
        // In the open the distance equals h and nothing is added. A clearance of 0.02 at the first
        // height, 0.055, adds 0.035 and darkens by 2.2 x 0.035, about 0.08. Farther samples weigh
        // less.
        occ += (h - distanceNear(p + n * h, 0.02f)) * weight;
        weight *= 0.7f;
    }
    return clamp01(1.0f - 2.2f * occ);
}

void Scene::place() {
    // Fruit poured into a dish: each berry, in a random pose, goes to the lowest spot it can
    // reach among a spread of places, so the heap fills the dish from the bottom up. The cut
    // halves come last, face up on top.
    constexpr int kWhole = 19;
    constexpr int kHalves = 3;
    std::vector<Vec3> spots; // x, z, and a small random preference
    for (const auto& [ringRadius, count] :
         {std::pair{0.0f, 1}, {0.15f, 6}, {0.3f, 10}, {0.45f, 14}, {0.56f, 16}}) {
        for (int i = 0; i < count; ++i) {
            // Starting each ring at an angle that depends on its radius keeps the places from
            // lining up in spokes.
            const float a =
                2 * kPi * (static_cast<float>(i) + 0.5f * ringRadius) / static_cast<float>(count);
            spots.push_back({ringRadius * std::cos(a), 0, ringRadius * std::sin(a)});
        }
    }

    const Vec3 up{0, 1, 0};
    for (int k = 0; k < kWhole + kHalves; ++k) {
        // Each property below comes from its own hash of the berry's number, so the heap is the
        // same on each run.
        const std::uint32_t h = hash(static_cast<std::uint32_t>(k) * 7919u + 17u);
        Berry b;
        b.halved = k >= kWhole;
        b.length = (b.halved ? 0.42f : 0.50f) + 0.07f * unit(hash(h + 1));
        b.radius = (b.halved ? 0.16f : 0.18f) + 0.025f * unit(hash(h + 2));
        b.seed = hash(h);
        // Gives 7 to 10 sepals. The same two bits of the seed decide the stem, so a berry with 7
        // sepals has none.
        b.sepals = 7 + static_cast<int>(b.seed % 4u);
        b.lumpPhase = unit(hash(b.seed)) * 6.0f;
        const float yaw = 2 * kPi * unit(hash(h + 3));
        // Tilts the axis by at most 0.175 radians, about 10 degrees, so the berries lie on their
        // sides and up is never parallel to the axis in the projection below.
        const float pitch = 0.35f * (unit(hash(h + 4)) - 0.5f);
        b.ay = {std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)};
        // ax starts pointing up, so a half's cut face looks at the sky before its roll.
        b.ax = normalize(up - b.ay * dot(b.ay, up));
        float roll = 2 * kPi * unit(hash(h + 5));
        if (b.halved) {
            // Tilt the cut face toward the camera, which looks along -z.
            roll = 0.45f;
            // Tries the roll both ways and keeps the one that turns the face more toward +z.
            if (rotate(b.ax, b.ay, roll).z < rotate(b.ax, b.ay, -roll).z) {
                roll = -roll;
            }
        }
        b.ax = rotate(b.ax, b.ay, roll);
        b.az = cross(b.ax, b.ay);
        // The sphere must hold the whole berry, since the queries skip whatever lies outside it.
        // The first size covers the body with room to spare, the second the stem, whose end stands
        // 0.0655 above the top.
        b.bound = std::max(std::sqrt(0.25f * b.length * b.length + b.radius * b.radius) * 1.12f,
                           0.5f * b.length + 0.075f);

        // Points on the smooth body stand in for the berry in collision tests: 11 rings of 12. On
        // a half, those beyond the cut are moved onto its face.
        std::vector<Vec3> probes;
        for (int i = 0; i <= 10; ++i) {
            const float y = (0.02f + 0.96f * static_cast<float>(i) / 10.0f) * b.length;
            const float r = radiusAt(b, y);
            for (int j = 0; j < 12; ++j) {
                const float phi = 2 * kPi * static_cast<float>(j) / 12.0f;
                Vec3 local{r * std::cos(phi), y, r * std::sin(phi)};
                if (b.halved && local.x > 0) {
                    local.x = 0;
                }
                probes.push_back(local);
            }
        }
        // Tests a trial position against the floor, the dish and the berries already placed, so
        // the order of placing shapes the heap. The tip is worked out from the trial centre
        // because b.tip is not set yet.
        auto collides = [&](Vec3 centre) {
            const Vec3 tip = centre - b.ay * (0.5f * b.length);
            for (const Vec3& l : probes) {
                const Vec3 w = tip + b.ax * l.x + b.ay * l.y + b.az * l.z;
                if (w.y < 0.0f || dishDistance(w) < 0.0f) {
                    return true;
                }
            }
            for (const Berry& other : berries) {
                if (length(centre - other.centre) > b.bound + other.bound) {
                    continue;
                }
                for (const Vec3& l : probes) {
                    const Vec3 w = tip + b.ax * l.x + b.ay * l.y + b.az * l.z;
                    // Berries may sink 0.01 into each other, which lets the heap settle closely.
                    if (berryDistance(other, w, false) < -0.01f) {
                        return true;
                    }
                }
            }
            return false;
        };
        auto restingHeight = [&](float x, float z) {
            // Coarse steps down to the first contact, then fine ones from just above it.
            Vec3 centre{x, 1.6f, z};
            // A berry blocked at the starting height stays there, and its high score makes it a
            // last choice.
            if (collides(centre)) {
                return centre;
            }
            for (const float step : {0.04f, 0.004f}) {
                // With contact at 1.013, the coarse steps stop at 1.04 because 1.00 collides, and
                // the fine ones at 1.016 because 1.012 does.
                while (centre.y > 0 && !collides(centre - Vec3{0, step, 0})) {
                    centre.y -= step;
                }
            }
            return centre;
        };
        Vec3 best{0, 1e9f, 0};
        float bestScore = 1e9f;
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const Vec3 spot = spots[i];
            const Vec3 centre = restingHeight(spot.x, spot.z);
            // A little randomness in the choice keeps the heap from looking stacked by hand.
            const float score =
                centre.y + 0.03f * unit(hash(h + 97u * static_cast<std::uint32_t>(i)));
            // The random part is at most 0.03, so it decides only between places of nearly equal
            // height.
            if (score < bestScore) {
                bestScore = score;
                best = centre;
            }
        }
        b.tip = best - b.ay * (0.5f * b.length);
        b.centre = best;
        // Added only once its pose is final, because later berries are tested against this list.
        berries.push_back(b);
    }
}

} // namespace tintmeter::render
