"""Turns scene.py's linear passes into the stored reference picture and its mask.

    blender -b --factory-startup --python finish.py -- PASS_DIR OUT_DIR [--fit PARAMS]

PASS_DIR holds scene.py's passes, or folders of them for bands of the frame rendered apart, or
folders samples_FIRST_COUNT for runs that took the pixels' samples in turn, each holding either.

Writes OUT_DIR/reference.bmp (857 x 857, 24-bit, the stored form the stimulus set reads) and
OUT_DIR/reference_mask.bmp (each pixel's surface number in all three bytes), and prints the
picture's figures. The light first falls off a little toward the corners, as a lens's does;
the colour mapping is then a camera's and a print's: exposure, a white balance that keeps every
hue between green and cyan, a black point for each channel, a shoulder that bends into white
over a knee rather than being cut off at it, and one contrast curve;
its eight numbers are fitted here (or given with --fit) so that the picture and the thirteen
test images mixed from it show their figures. Blender runs it only because its Python reads the
passes.
"""

import argparse
import glob
import re
import struct
import sys

import bpy
import numpy as np

NOTHING, GROUND, BOARD, DISH, SKIN, SEED, CALYX, STEM, FLESH = range(9)
COVER_PASSES = {"cover_a": (GROUND, BOARD, DISH), "cover_b": (SKIN, SEED, CALYX),
                "cover_c": (STEM, FLESH, None)}

LEVELS = [0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60]
# Means (red, green, blue) of the thirteen test images, and the shares of green above red and
# blue at 55 and 60; those of the picture itself below. The figure tests hold the same numbers.
LEVEL_MEANS = [(255.00, 0.00, 255.00), (250.88, 47.77, 251.40), (246.72, 68.40, 247.77),
               (242.50, 83.53, 244.11), (238.25, 96.05, 240.43), (233.95, 106.63, 236.71),
               (229.15, 116.17, 232.55), (224.30, 124.83, 228.36), (218.98, 132.77, 223.73),
               (213.97, 140.08, 219.46), (208.47, 147.14, 214.74), (202.46, 153.56, 209.56),
               (196.32, 159.54, 204.32)]
LEVEL_ABOVE = {55: 6.96, 60: 12.60}
MEANS = (96.97, 200.79, 118.23)
WHITE, ABOVE, AT_LEAST = 20.0, 72.51, 96.0
FRUIT = (3.0, 194.0, 5.0)
# How far, in levels, blue stands above red on average in the soft shadows of the white ground
# and dish: the cyan fill makes them blue-green, but the figures alone leave the mapping free to
# undo it (a red gain high enough turns every grey in shade green), so the fit asks for it.
SHADE_BLUE = 12.0


def parse_args():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    p = argparse.ArgumentParser(prog="finish.py")
    p.add_argument("passes")
    p.add_argument("out")
    p.add_argument("--fit", type=float, nargs=8, metavar="P",
                   help="use these mapping numbers instead of fitting them")
    p.add_argument("--compare", nargs=5, metavar=("BITMAP", "X0", "Y0", "X1", "Y1"),
                   help="write nothing; compare this part of the frame (pixels from the top "
                        "left, ends exclusive) with a stored picture")
    return p.parse_args(argv)


def load_pass(passes, name):
    """One pass of the whole frame. Bands of rows rendered apart are summed, each a full-size
    image that is black outside its rows. Runs that took the pixels' samples in turn, in
    folders samples_FIRST_COUNT, are averaged by their counts, as one longer render would."""
    paths = sorted(glob.glob(f"{passes}/**/{name}0001.exr", recursive=True))
    if not paths:
        sys.exit(f"finish.py: no {name} pass under {passes}")
    runs = {}
    for path in paths:
        run = re.search(r"(?:^|/)samples_(\d+)_(\d+)/", path[len(passes):])
        runs.setdefault(tuple(map(int, run.groups())) if run else None, []).append(path)
    if list(runs) == [None]:
        return sum(load(path) for path in paths)
    if None in runs:
        sys.exit(f"finish.py: {name} passes under {passes} both in and outside runs")
    taken = 0
    for first, count in sorted(runs):
        # A gap or an overlap would weigh some samples twice or not at all.
        if first != taken:
            sys.exit(f"finish.py: the runs under {passes} do not take samples 0 to "
                     f"{sum(c for _, c in runs)} each once")
        taken += count
    return sum(count * sum(load(path) for path in runs[first, count]).astype(np.float64)
               for first, count in runs) / taken


def load(path):
    """Pixels as float rows, bottom row first (Blender's order, and the bitmap's)."""
    image = bpy.data.images.load(path)
    image.colorspace_settings.name = "Non-Color"
    w, h = image.size
    data = np.empty(w * h * 4, dtype=np.float32)
    image.pixels.foreach_get(data)
    bpy.data.images.remove(image)
    return data.reshape(h, w, 4)[:, :, :3]


def srgb_encode(x):
    return np.where(x <= 0.0031308, 12.92 * x, 1.055 * np.power(np.maximum(x, 0.0031308),
                                                                 1 / 2.4) - 0.055)


def srgb_decode(u):
    return np.where(u <= 0.04045, u / 12.92, np.power((u + 0.055) / 1.055, 2.4))


TOE = np.float32(0.012)   # the width of the soft black point, in the white's units
FOOT = np.float32(0.01)  # where the contrast curve's foot bends into a straight line
# Half the width of the knee over which the shoulder bends into white, in the white's units.
KNEE = np.float32(0.04)
# The light a corner of the frame gets from the lens, against the middle's.
CORNER_LIGHT = 0.95


def vignette(shape):
    """The lens's fall-off, as each pixel's share of the middle's light: a cosine-fourth law
    scaled so the corners get CORNER_LIGHT. Rows and columns are the whole frame's (a band or
    region is rendered as a whole frame, black outside it), so a part maps as the whole would."""
    h, w = shape[:2]
    y = (np.arange(h, dtype=np.float32) + 0.5) / h * 2 - 1
    x = (np.arange(w, dtype=np.float32) + 0.5) / w * 2 - 1
    r2 = (y[:, None] ** 2 + x[None, :] ** 2) / 2   # 1 in the corners
    k = np.float32(CORNER_LIGHT ** -0.5 - 1)         # cos^4 of atan(t) is (1 + t^2)^-2
    return ((1 + k * r2) ** -2)[..., None]


def soft_white(x):
    """A camera's shoulder: light rolls into white over a knee, its slope falling smoothly to
    nothing, rather than running on unbent until it is cut off at white."""
    bend = x - (x - (1 - KNEE)) ** 2 / (4 * KNEE)
    return np.where(x <= 1 - KNEE, x, np.where(x >= 1 + KNEE, np.float32(1), bend))


def tone_curve(linear, p):
    """The print's curve in each channel, in levels, before red is held under the others."""
    exposure, red_gain, blue_gain, red_black, green_black, blue_black, contrast, shoulder = p
    x = linear * (np.float32(exposure) * np.array([red_gain, 1.0, blue_gain], np.float32))
    black = np.array([red_black, green_black, blue_black], np.float32)
    # A print's toe: light fades into each channel's black over a short run instead of being
    # cut off at it, and the contrast curve keeps a finite slope at black. A hard cut followed
    # by a power's endless slope at zero would turn the last of the render's noise in the
    # shadows into speckle, a pixel black in red and blue beside one that is not.
    x = TOE * np.logaddexp(np.float32(0), (x - black) / TOE) / (1 - black)
    # A print's shoulder: highlights roll off toward white instead of piling up just below it.
    x = soft_white(np.maximum(x * np.float32(1 + shoulder) / (1 + np.float32(shoulder) * x), 0))
    c = np.float32(contrast)
    x = ((x + FOOT) ** c - FOOT ** c) / ((1 + FOOT) ** c - FOOT ** c)
    return np.rint(255 * srgb_encode(x)).astype(np.int32)


def tone_map(linear, p):
    out = tone_curve(linear, p)
    # Every hue stays on the green-to-cyan side: red never above green or blue.
    out[..., 0] = np.minimum(out[..., 0], np.minimum(out[..., 1], out[..., 2]))
    return out


def mix_curves(level):
    a = level / 100
    lin = srgb_decode(np.arange(256) / 255.0)
    return (np.rint(255 * srgb_encode(a * lin + (1 - a))).astype(np.int32),
            np.rint(255 * srgb_encode(a * lin)).astype(np.int32))


CURVES = {level: mix_curves(level) for level in LEVELS}


def figures(img, fruit):
    r, g, b = img[..., 0], img[..., 1], img[..., 2]
    f = {"means": (r.mean(), g.mean(), b.mean()),
         "white": 100 * np.mean((r == 255) & (g == 255) & (b == 255)),
         "above": 100 * np.mean((g > r) & (g > b)),
         "at_least": 100 * np.mean((g >= r) & (g >= b)),
         "fruit": tuple(img[fruit][:, c].mean() for c in range(3)),
         "fruit_share": 100 * fruit.mean()}
    white_row = np.all(img == 255, axis=(1, 2))
    f["white_rows"] = int(np.argmin(white_row)) if not white_row.all() else img.shape[0]
    levels = {}
    for level in LEVELS:
        rb, gc = CURVES[level]
        mr, mg, mb = rb[r], gc[g], rb[b]
        levels[level] = (mr.mean(), mg.mean(), mb.mean(),
                         100 * np.mean((mg > mr) & (mg > mb)))
    f["levels"] = levels
    return f


def misfit(f):
    """Squared misses, each in units of its test's tolerance; small inside every band."""
    terms = []
    terms += [((a - b) / 2.0) for a, b in zip(f["means"], MEANS)]
    terms += [(f["white"] - WHITE) / 1.5, (f["above"] - ABOVE) / 1.5,
              (f["at_least"] - AT_LEAST) / 1.5]
    terms += [((a - b) / t) for a, b, t in zip(f["fruit"], FRUIT, (4.0, 6.0, 4.0))]
    for level, want in zip(LEVELS, LEVEL_MEANS):
        got = f["levels"][level]
        terms += [(got[c] - want[c]) / 2.0 for c in range(3)]
        if level in LEVEL_ABOVE:
            terms.append((got[3] - LEVEL_ABOVE[level]) / 1.5)
    terms.append(max(0, 9 - f["white_rows"]))
    # Misses near a band's edge cost far more than misses near its middle, so no figure is
    # traded away for the others.
    return float(sum(t * t + 100 * max(0.0, abs(t) - 0.6) ** 2 for t in terms)), terms


def nelder_mead(fn, start, steps, iterations):
    simplex = [np.array(start, float)]
    for i, s in enumerate(steps):
        p = np.array(start, float)
        p[i] += s
        simplex.append(p)
    values = [fn(p) for p in simplex]
    for _ in range(iterations):
        order = np.argsort(values)
        simplex = [simplex[i] for i in order]
        values = [values[i] for i in order]
        centre = np.mean(simplex[:-1], axis=0)
        worst = simplex[-1]
        reflected = centre + (centre - worst)
        fr = fn(reflected)
        if fr < values[0]:
            expanded = centre + 2 * (centre - worst)
            fe = fn(expanded)
            simplex[-1], values[-1] = (expanded, fe) if fe < fr else (reflected, fr)
        elif fr < values[-2]:
            simplex[-1], values[-1] = reflected, fr
        else:
            contracted = centre + 0.5 * (worst - centre)
            fc = fn(contracted)
            if fc < values[-1]:
                simplex[-1], values[-1] = contracted, fc
            else:
                best = simplex[0]
                simplex = [best + 0.5 * (p - best) for p in simplex]
                values = [fn(p) for p in simplex]
    best = int(np.argmin(values))
    return simplex[best], values[best]


def bitmap(rows_bottom_first):
    """The stored form: a 24-bit bitmap file with the 40-byte header, bottom row first, each row
    blue, green, red and padded to four bytes."""
    h, w, _ = rows_bottom_first.shape
    row_bytes = (3 * w + 3) & ~3
    body = np.zeros((h, row_bytes), np.uint8)
    body[:, :3 * w] = rows_bottom_first[:, :, ::-1].astype(np.uint8).reshape(h, 3 * w)
    size = 54 + body.size
    header = struct.pack("<2sIHHI", b"BM", size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, body.size, 2834, 2834, 0, 0)
    return header + info + body.tobytes()


def read_bitmap(path):
    """A 24-bit stored-form bitmap's pixels, bottom row first, red first."""
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    w, h = struct.unpack_from("<ii", data, 18)
    row_bytes = (3 * w + 3) & ~3
    rows = np.frombuffer(data, np.uint8, row_bytes * h, offset).reshape(h, row_bytes)
    return rows[:, :3 * w].reshape(h, w, 3)[:, :, ::-1].astype(np.int32)


def grain(picture, labels, surface, tile=16):
    """The grain of one plain surface, in levels: for each tile wholly of that surface and not
    mostly clipped white, the standard deviation of each channel's noise, estimated from the
    median of its Laplacian so that edges and slow shading count for little (fine texture,
    such as the board's pores, still counts). Returns the median over the tiles and the worst
    tile's largest channel."""
    x = picture.astype(np.float32)
    lap = 4 * x[1:-1, 1:-1] - x[:-2, 1:-1] - x[2:, 1:-1] - x[1:-1, :-2] - x[1:-1, 2:]
    inner = labels[1:-1, 1:-1] == surface
    white = np.all(picture[1:-1, 1:-1] == 255, axis=2)
    sigmas = []
    for y in range(0, lap.shape[0] - tile + 1, tile):
        for x0 in range(0, lap.shape[1] - tile + 1, tile):
            if not inner[y:y + tile, x0:x0 + tile].all() \
                    or white[y:y + tile, x0:x0 + tile].mean() > 0.5:
                continue
            t = lap[y:y + tile, x0:x0 + tile].reshape(-1, 3)
            spread = np.median(np.abs(t - np.median(t, axis=0)), axis=0)
            # For Gaussian noise of deviation s the Laplacian's deviation is s * sqrt(20), and
            # the median absolute deviation is 0.6745 of a deviation.
            sigmas.append(float(spread.max()) / 0.6745 / np.sqrt(20))
    return (float(np.median(sigmas)), float(max(sigmas))) if sigmas else (0.0, 0.0)


def soft_shade(beauty, labels):
    """The white ground's and dish's soft shadows: neither lit nor deep in the heap's gaps, by
    their light against the ground's lit white."""
    green = beauty[..., 1]
    ground = green[labels == GROUND]
    if ground.size == 0:   # a region of the frame without the ground
        return np.zeros(labels.shape, bool)
    white = np.percentile(ground, 90)
    return (((labels == GROUND) | (labels == DISH)) & (green > 0.1 * white)
            & (green < 0.7 * white))


def shade_blue(linear, p):
    """Blue above red in levels, on average, in these shadows (before red is held under the
    others, so that the fit can see a change in it even while red sits at blue)."""
    if len(linear) == 0:
        return SHADE_BLUE
    x = tone_curve(linear, p)
    return float(np.mean(x[:, 2] - x[:, 0]))


def compare(picture, path, x0, y0, x1, y1):
    stored = read_bitmap(path)
    h = picture.shape[0]
    # Rows are held bottom first; the region is given from the top.
    made = picture[h - y1:h - y0, x0:x1]
    kept = stored[h - y1:h - y0, x0:x1]
    differ = np.any(made != kept, axis=2)
    print(f"region {x0},{y0} to {x1},{y1}: {differ.sum()} of {differ.size} pixels differ, "
          f"by at most {int(np.abs(made - kept).max())} levels")
    return int(differ.sum())


def main():
    args = parse_args()
    # The lens darkens the corners before the light reaches the film, so before the curve.
    beauty = load_pass(args.passes, "beauty")
    beauty = beauty * vignette(beauty.shape).astype(beauty.dtype)
    cover = np.zeros(beauty.shape[:2] + (9,), np.float32)
    for name, labels in COVER_PASSES.items():
        data = load_pass(args.passes, name)
        for channel, label in enumerate(labels):
            if label is not None:
                cover[..., label] = data[..., channel]
    cover[..., NOTHING] = 1 - cover.sum(axis=2)
    # A pixel shows what covers most of it.
    labels = np.argmax(cover, axis=2).astype(np.uint8)
    fruit = (labels == SKIN) | (labels == SEED)
    shade = soft_shade(beauty, labels)

    if args.fit:
        params = np.array(args.fit)
    else:
        # Fitted on every third pixel each way (the figures are means and shares, which a
        # regular sample keeps), from a few starts, as the misfit has shallow side valleys.
        sample, sample_fruit = beauty[::3, ::3], fruit[::3, ::3]
        sample_shade = beauty[::3, ::3][shade[::3, ::3]]

        def cost(p):
            if p[0] <= 0 or not (0 <= p[3] < 0.9 and 0 <= p[4] < 0.9 and 0 <= p[5] < 0.9) \
                    or not 0.7 <= p[6] <= 1.6 or p[1] <= 0 or p[2] <= 0 or not 0 <= p[7] <= 1.5:
                return 1e9
            return misfit(figures(tone_map(sample, p), sample_fruit))[0] \
                + max(0.0, SHADE_BLUE - shade_blue(sample_shade, p)) ** 2

        runs = []
        for start in ([1.0, 1.0, 1.17, 0.022, 0.006, 0.34, 0.92, 0.23],
                      [1.0, 1.0, 1.0, 0.03, 0.0, 0.03, 1.0, 0.5],
                      [1.0, 0.7, 0.9, 0.0, 0.0, 0.0, 1.2, 0.0],
                      [2.0, 1.0, 1.0, 0.06, 0.01, 0.02, 0.9, 2.0]):
            scale = 1.0 / np.percentile(sample[..., 1], 75)
            start = [start[0] * scale] + start[1:]
            runs.append(nelder_mead(cost, start, [0.3 * scale, 0.2, 0.2, 0.02, 0.01, 0.02, 0.15,
                                                  0.5], 300))
        params, _ = min(runs, key=lambda run: run[1])
        params, _ = nelder_mead(cost, params, [0.05 * params[0], 0.05, 0.05, 0.01, 0.005, 0.01,
                                               0.05, 0.2], 300)
    # The picture is made with the numbers as mapping.txt keeps them, so a remake from the file
    # maps every pixel the same way.
    params = np.array([float(f"{v:.9g}") for v in params])
    picture = tone_map(beauty, params)
    if args.compare:
        path, *region = args.compare
        sys.exit(1 if compare(picture, path, *map(int, region)) else 0)
    f = figures(picture, fruit)
    total, _ = misfit(f)
    print("mapping:", " ".join(f"{v:.9g}" for v in params))
    print(f"misfit {total:.3f}")
    print("means {:.2f} {:.2f} {:.2f}  white {:.2f}%  above {:.2f}%  at least {:.2f}%  "
          "white rows {}".format(*f["means"], f["white"], f["above"], f["at_least"],
                                 f["white_rows"]))
    print("fruit {:.2f} {:.2f} {:.2f} over {:.1f}% of the frame".format(*f["fruit"],
                                                                        f["fruit_share"]))
    print("grain in levels, median of tiles / worst tile: " + ", ".join(
        "{} {:.2f} / {:.2f}".format(name, *grain(picture, labels, surface))
        for name, surface in (("ground", GROUND), ("board", BOARD), ("dish", DISH))))
    shadows = picture[shade].astype(np.float32) if shade.any() else np.zeros((1, 3))
    print("soft shadows of ground and dish ({:.1f}% of the frame): mean {:.1f} {:.1f} {:.1f}, "
          "blue above red by {:.1f}".format(100 * shade.mean(), *shadows.mean(axis=0),
                                            float(np.mean(shadows[:, 2] - shadows[:, 0]))))
    for level, want in zip(LEVELS, LEVEL_MEANS):
        got = f["levels"][level]
        print(f"level {level:2d}: {got[0]:7.2f} {got[1]:7.2f} {got[2]:7.2f} above {got[3]:5.2f}%"
              f"   want {want[0]:7.2f} {want[1]:7.2f} {want[2]:7.2f}")
    with open(f"{args.out}/mapping.txt", "w") as out:
        out.write(" ".join(f"{v:.9g}" for v in params) + "\n")
    with open(f"{args.out}/reference.bmp", "wb") as out:
        out.write(bitmap(picture))
    with open(f"{args.out}/reference_mask.bmp", "wb") as out:
        out.write(bitmap(np.repeat(labels[..., None], 3, axis=2)))


main()
