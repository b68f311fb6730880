/*
 * Shoots a grid of rays through each pixel, lights what they strike and writes the average as sRGB
 * bytes beside a label of the surface. A ray goes from the camera to Scene::trace, its hit to
 * shade, which asks material for the surface's properties and the scene for shadow and occlusion,
 * and the colour through tone and encode. Threads share only the row counter and the picture.
 * Variation comes from hashes of positions, pixels and berry seeds, so the order in which rows are
 * finished does not affect the result.
 */
#include "render/renderer.h"

#include "render/noise.h"
#include "stimuli/srgb.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace tintmeter::render {

namespace {

struct Camera {
    Vec3 position, forward, right, up;
    float tanHalf = 0;
};

Camera makeCamera() {
    Camera c;
    const float elevation = 0.60f, distance = 2.95f;
    const Vec3 target{0.0f, 0.26f, -0.05f};
    // The camera sits 0.60 radians (about 34 degrees) above the horizontal on the +z side, near
    // (0, 1.93, 2.38), and looks toward -z. The line of sight must not become vertical, or the
    // cross product for right would vanish.
    c.position = target + Vec3{0, std::sin(elevation), std::cos(elevation)} * distance;
    c.forward = normalize(target - c.position);
    c.right = normalize(cross(c.forward, Vec3{0, 1, 0}));
    // Already of unit length, since right and forward are perpendicular unit vectors.
    c.up = cross(c.right, c.forward);
    c.tanHalf = std::tan(0.5f * 0.66f);
    return c;
}

struct Material {
    Vec3 albedo;
    float specular = 0;  // strength of the key's highlight
    float shininess = 1; // Blinn-Phong exponent
    float sheen = 0;     // reflection of the sky at grazing angles
    float wrap = 0;      // light wrapping past the terminator, for translucent flesh
    float roughness = 0; // tilt of the fine surface relief that scatters the highlight
};

// The normal tilted by fine relief too small for the geometry: it breaks a highlight into the
// glints a real fruit skin shows.
Vec3 relief(Vec3 n, Vec3 p, float amount) {
    constexpr float kScale = 260.0f, kStep = 0.25f;
    const float x = p.x * kScale, y = p.y * kScale, z = p.z * kScale;
    const float base = noise3(x, y, z, 91u);
    const Vec3 gradient{noise3(x + kStep, y, z, 91u) - base, noise3(x, y + kStep, z, 91u) - base,
                        noise3(x, y, z + kStep, 91u) - base};
    // Removing the part of the gradient along n leaves only a sideways push, so the relief tilts
    // the normal without depending on its length. Dividing by kStep below turns the noise
    // differences into slopes.
    const Vec3 tangential = gradient - n * dot(gradient, n);
    return normalize(n - tangential * (amount / kStep));
}

// Computes the grain from x along the planks and y across them; z plays no part, because the board
// is a plane of constant z. Low frequencies in x and high ones in y stretch every pattern into
// long streaks.
Material wood(const Look& look, Vec3 p) {
    const float x = p.x, y = p.y;
    // Planks laid along the frame, each cut from a different part of the log.
    constexpr float kPlank = 0.46f;
    // For example, y = 0.5 gives across = 0.67 / 0.46 = 1.457: plank 1, and 0.21 up from its lower
    // edge.
    const float across = (y + 0.17f) / kPlank;
    const auto plank = static_cast<std::int32_t>(std::floor(across));
    const float inPlank = (across - std::floor(across)) * kPlank;
    // Zero at either edge of the plank and one from 0.007 inwards; the albedo falls to 30 percent
    // in the joint.
    const float seam =
        smoothstep(0.0f, 0.007f, inPlank) * smoothstep(0.0f, 0.007f, kPlank - inPlank);
    const std::uint32_t cut = hash(plank, 3, 70u);
    // Moves each plank to another stretch of the noise, so the grain does not run on across a
    // joint.
    const float shift = 40.0f * unit(cut);

    const float warp = fbm2(0.22f * x + shift, 1.6f * y, 4, 71u);
    const float rings = y * 10.0f + 2.6f * warp + 0.6f * std::sin(0.35f * x + shift);
    const auto ringIndex = static_cast<std::int32_t>(std::floor(rings));
    const float ring = rings - std::floor(rings);
    const float strength = 0.45f + 0.55f * unit(hash(ringIndex, plank, 72u));
    // The dark band of a ring builds slowly from 0.55 to 0.85 of its width and ends sharply
    // between 0.88 and 1. A full-strength ring lowers the tone from 0.66 to 0.16 before fibres and
    // pores are added.
    const float late =
        strength * smoothstep(0.55f, 0.85f, ring) * (1.0f - smoothstep(0.88f, 1.0f, ring));
    const float fibres = fbm2(0.8f * x + shift, 320.0f * y, 3, 73u);
    const float pores = smoothstep(0.45f, 0.8f, noise2(35.0f * x, 700.0f * y, 74u));
    const float tone = clamp01(0.66f - 0.5f * late + 0.2f * fibres - 0.12f * pores +
                               0.1f * (unit(hash(cut)) - 0.5f));
    Material m;
    m.albedo = mix(look.woodDark, look.woodLight, tone) * (0.3f + 0.7f * seam);
    m.specular = 0.06f;
    m.shininess = 40;
    m.sheen = 0.03f;
    return m;
}

Vec3 fleshColour(const Look& look, const Berry& b, Vec3 q) {
    // The cut face: a pale pith along the axis, flesh darkening toward the skin, and pale
    // strands fanning out from the pith to the seeds.
    const float s = q.y / b.length;
    // The floor avoids dividing by zero at the ends of the berry, where radiusAt returns 0.
    const float r = std::max(radiusAt(b, q.y), 1e-3f);
    const float across = std::fabs(q.z) / r;
    const float pithWidth = 0.2f * smoothstep(0.0f, 0.3f, s) * (1.0f - smoothstep(0.85f, 1.0f, s));
    const float pith = 1.0f - smoothstep(pithWidth * 0.7f, pithWidth + 0.04f, across);
    // A strand follows a line of constant fan, so it leans toward the tip on its way out: from the
    // axis to the skin, across gains 1 and s must drop by 4/11, about 0.36. The noise makes it
    // waver.
    const float fan = s * 11.0f + across * 4.0f + 0.7f * fbm2(q.z * 40.0f, q.y * 20.0f, 2, b.seed);
    // The tenth power narrows the sine's broad humps to thin lines.
    const float strand = std::pow(std::fabs(std::sin(kPi * fan)), 10.0f) *
                         smoothstep(0.15f, 0.4f, across) * (1.0f - smoothstep(0.8f, 0.95f, across));
    const float rim = smoothstep(0.86f, 0.98f, across);
    const Vec3 pale = look.pith, flesh = look.flesh, skin = look.skin;
    // Paler toward the middle, as the flesh is; the colour deepens to the skin's at the rim.
    Vec3 c = mix(flesh, pale, 0.6f * std::pow(clamp01(1.0f - across), 1.5f));
    c = mix(c, pale, pith);
    c = mix(c, pale, 0.6f * strand);
    // Mixed in last, so the skin's colour covers pith and strands at the rim.
    c = mix(c, skin, rim);
    return c * (1.0f + 0.08f * fbm2(q.z * 60.0f, q.y * 60.0f, 3, b.seed + 5));
}

Material material(const Look& look, const Scene& scene, const Hit& hit) {
    Material m;
    switch (hit.surface) {
    case Surface::Nothing:
        break;
    case Surface::Ground:
        m.albedo = look.ground;
        m.albedo *= 1.0f + 0.02f * fbm2(hit.p.x * 30.0f, hit.p.z * 30.0f, 2, 9u);
        break;
    case Surface::Board:
        m = wood(look, hit.p);
        break;
    case Surface::Dish:
        m.albedo = look.dish;
        m.specular = 0.5f;
        m.shininess = 220;
        m.sheen = 0.25f;
        break;
    case Surface::Skin:
    case Surface::Seed:
    case Surface::Calyx:
    case Surface::Stem:
    case Surface::Flesh: {
        // The berry index is read only for these five surfaces; for them trace must have set it to
        // a valid position in berries.
        const Berry& b = scene.berries[static_cast<std::size_t>(hit.berry)];
        const Vec3 q = toLocal(b, hit.p);
        const float vary = 0.85f + 0.25f * unit(hash(b.seed + 11u));
        // Sampled in the berry's own frame, so the pattern turns and moves with the fruit.
        const float mottle = fbm3(q.x * 18, q.y * 18, q.z * 18, 3, b.seed);
        switch (hit.surface) {
        case Surface::Seed:
            m.albedo = look.seed * vary;
            m.specular = 0.3f;
            m.shininess = 60;
            break;
        case Surface::Calyx: {
            // Lighter along each sepal's midrib, darker and drier toward its edges and tip.
            const SepalSpot sepal = sepalSpot(b, q);
            const float vein = fbm3(q.x * 60, q.y * 60, q.z * 60, 2, b.seed + 3);
            const float midrib = 1.0f - smoothstep(0.0f, 0.25f, sepal.across);
            m.albedo = look.calyx * ((1.0f + 0.25f * vein) * (0.85f + 0.35f * midrib) *
                                     (1.0f - 0.3f * smoothstep(0.6f, 1.0f, sepal.along)));
            m.specular = 0.1f;
            m.shininess = 30;
            m.wrap = 0.3f;
            break;
        }
        case Surface::Stem:
            m.albedo = look.stem;
            m.specular = 0.05f;
            m.shininess = 20;
            break;
        case Surface::Flesh:
            m.albedo = fleshColour(look, b, q);
            m.specular = 0.05f;
            m.shininess = 40;
            m.wrap = 0.5f;
            break;
        // Only Skin arrives here, as the outer switch lets in five surfaces and the other four
        // have cases above.
        default: {
            const float s = q.y / b.length;
            const float shoulder = smoothstep(0.78f, 0.95f, s) * 0.25f;
            m.albedo = look.skin * (vary * (1.0f + 0.12f * mottle));
            m.albedo = mix(m.albedo, look.shoulder, shoulder);
            m.specular = look.skinSpecular;
            m.shininess = 500;
            m.wrap = look.skinWrap;
            m.roughness = 0.25f;
            break;
        }
        }
        break;
    }
    }
    return m;
}

// Adds up the diffuse key light, ambient sky and ground light, the key's highlight and the sky's
// sheen. view is the unit direction from the camera to the surface, so a visible front face has a
// negative dot product with it.
Vec3 shade(const Look& look, const Scene& scene, const Hit& hit, Vec3 view) {
    const Material m = material(look, scene, hit);
    Vec3 n = hit.n;
    if (dot(n, view) > 0) {
        n = -n; // thin parts seen from behind
    }
    const Vec3 toKey = look.keyPosition - hit.p;
    const float keyDistance = length(toKey);
    const Vec3 l = toKey * (1.0f / keyDistance);
    // Scaled to be 1 at the scene's origin, so keyPower is the strength there; a point at 0.9 of
    // that distance gets 1 / 0.81, about 1.23 times as much.
    const float falloff = dot(look.keyPosition, look.keyPosition) / (keyDistance * keyDistance);
    const float ndl = dot(n, l);
    float lit = 0;
    // Beyond the wrapped terminator the diffuse term is zero, so the shadow march is skipped.
    // Starting it slightly off the surface keeps the point from shadowing itself.
    if (ndl > -m.wrap) {
        lit = scene.shadow(hit.p + n * 0.002f, l, keyDistance, look.keyRadius / keyDistance);
    }
    // With wrap 0.5, a surface edge-on to the light still gets 0.5 / 1.5 = 0.33, while one facing
    // it gets 1.
    const float diffuse = std::max(0.0f, (ndl + m.wrap) / (1.0f + m.wrap));
    const float ao = scene.occlusion(hit.p, n);
    // Runs from 1 for a normal pointing up to 0.1 for one pointing down; the remainder is filled
    // by a quarter-strength bounce in the ground's colour.
    const float skyShare = 0.55f + 0.45f * n.y;
    const Vec3 ambient = look.sky * (look.skyPower * skyShare * ao) +
                         look.ground * (0.25f * look.skyPower * (1.0f - skyShare) * ao);
    Vec3 colour = m.albedo * (Vec3{1, 1, 1} * (look.keyPower * falloff * diffuse * lit) + ambient);
    if (m.specular > 0 && ndl > 0) {
        const Vec3 h = normalize(l - view);
        const Vec3 glint = m.roughness > 0 ? relief(n, hit.p, m.roughness) : n;
        const float nh = std::max(0.0f, dot(glint, h));
        // The factor that grows with shininess makes a tighter highlight brighter, so that
        // narrowing it does not dim it overall: at 500 it is 508 / 25, about 20.
        const float highlight = m.specular * std::pow(nh, m.shininess) * (m.shininess + 8) / 25.0f;
        colour += Vec3{1, 1, 1} * (look.keyPower * falloff * lit * highlight * ndl);
    }
    if (m.sheen > 0) {
        const float cosv = std::max(0.0f, -dot(n, view));
        // Rises from sheen when seen head-on toward halfway between sheen and 1 at grazing angles:
        // 0.25 to 0.625 for the dish.
        const float fresnel = m.sheen + (1 - m.sheen) * std::pow(1 - cosv, 5.0f) * 0.5f;
        colour += look.sky * (look.skyPower * fresnel * ao * 0.5f);
    }
    return colour;
}

// Highlight shoulder: straight up to the knee, then a parabola that meets white with zero
// slope, so bright greens spread over the top of the scale instead of piling up at 255.
float tone(float v, float knee) {
    if (v <= knee) {
        return v;
    }
    const float white = 2.0f - knee;
    if (v >= white) {
        return 1.0f;
    }
    const float t = (v - knee) / (white - knee);
    // The slope is 1 at the knee, so the two pieces join without a kink. With knee 0.95, white is
    // reached at 1.05, and v = 1 gives t = 0.5 and 0.95 + 0.05 x 0.75 = 0.9875.
    return knee + (1.0f - knee) * (2.0f * t - t * t);
}

std::uint8_t encode(float linear) {
    return static_cast<std::uint8_t>(std::lround(255.0f * clamp01(stimuli::encodeSrgb(linear))));
}

} // namespace

// Needs samples of at least 1, since their square is divided by. With threads at 1 or less the
// calling thread does all the work.
Picture renderPicture(const Scene& scene, const Look& look, int side, int samples, int threads) {
    Picture pic{stimuli::Image(side, side), std::vector<std::uint8_t>(std::size_t(side) * side)};
    const Camera cam = makeCamera();
    const float inv = 1.0f / static_cast<float>(samples * samples);

    std::atomic<int> nextRow{0};
    auto work = [&] {
        // The atomic increment hands each row to exactly one thread, so no two threads write the
        // same pixel and slow rows do not hold up the others.
        for (int y = nextRow++; y < side; y = nextRow++) {
            for (int x = 0; x < side; ++x) {
                Vec3 sum;
                int label = -1;
                // Sensor noise, applied before the highlight shoulder so burnt-out white stays
                // pure white as it does in a photograph.
                const float grain = 1.0f + 0.03f * (unit(hash(x, y, 5u)) - 0.5f);
                for (int sy = 0; sy < samples; ++sy) {
                    for (int sx = 0; sx < samples; ++sx) {
                        // Aims at the middle of the subcell and maps the picture to -1 to 1. With
                        // two samples a side, the first lies 0.25 pixels in from the left edge.
                        const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) /
                                                                     static_cast<float>(samples)) /
                                            static_cast<float>(side) * 2.0f -
                                        1.0f;
                        const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) /
                                                                     static_cast<float>(samples)) /
                                            static_cast<float>(side) * 2.0f -
                                        1.0f;
                        const Vec3 dir = normalize(cam.forward + cam.right * (u * cam.tanHalf) -
                                                   cam.up * (v * cam.tanHalf));
                        const Hit hit = scene.trace(cam.position, dir);
                        // The shoulder is applied to each sample before averaging, so one glint
                        // cannot swamp an edge pixel: values 5, 0.2, 0.2 and 0.2 average to 0.4,
                        // where averaging first would give 1.4, which is white.
                        const Vec3 c = shade(look, scene, hit, dir) * grain;
                        sum +=
                            Vec3{tone(c.x, look.knee), tone(c.y, look.knee), tone(c.z, look.knee)};
                        const int s = static_cast<int>(hit.surface);
                        // The value -1 means no sample yet. Once mixed, a label stays mixed as
                        // long as no Surface has the value 255.
                        label = label == -1 || label == s ? s : kMixed;
                    }
                }
                sum *= inv;
                pic.image.setPixel(x, y, {encode(sum.x), encode(sum.y), encode(sum.z)});
                pic.mask[static_cast<std::size_t>(y) * side + x] = static_cast<std::uint8_t>(label);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) {
        pool.emplace_back(work);
    }
    work();
    // The workers hold references to locals of this function, so they must finish before it
    // returns.
    for (std::thread& t : pool) {
        t.join();
    }
    return pic;
}

} // namespace tintmeter::render
