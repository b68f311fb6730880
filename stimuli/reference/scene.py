"""The reference photograph's scene, built and rendered by Blender's Cycles path tracer.

    blender -b --factory-startup -t 1 --python scene.py -- OUT_DIR [--size N] [--samples N]
        [--first-sample N] [--region X0 Y0 X1 Y1]

Writes OUT_DIR/beauty.exr (linear light) and OUT_DIR/cover_a.exr, cover_b.exr, cover_c.exr:
for every pixel, the share of its samples that struck each kind of surface, from which the
mask follows. finish.py turns them into the stored picture and its mask. The scene holds one
piece of outside data, the photographed room round it (a light probe that Blender's data files
carry, under CC0); every shape, texture and other light is made here, and every random choice
comes from a fixed seed, so the same Blender on one thread gives the same pixels (on several,
Cycles differs from run to run in the last bits).

Sizes are in metres: a dish 20 cm across, strawberries 3.6 to 5.8 cm long.
"""

import argparse
import math
import os
import random
import sys
import time

import bmesh
import bpy
from mathutils import Matrix, Vector, kdtree, noise

# Written for Blender 3.x's material inputs; Blender 4 renamed the Principled BSDF's (Subsurface,
# Specular, Clearcoat...), so a 4.x run would fail half-way or quietly light a different scene.
if bpy.app.version[0] != 3:
    sys.exit(f"scene.py needs Blender 3.x, not {bpy.app.version_string}")

# The mask's label numbers: the red byte of reference_mask.bmp, and the enum in surface.h beside
# this file. Change both together.
NOTHING, GROUND, BOARD, DISH, SKIN, SEED, CALYX, STEM, FLESH = range(9)
# Each coverage pass holds three labels, one a channel.
DISH_BODY = (0.80, 0.86, 0.85)

COVER_PASSES = {"cover_a": (GROUND, BOARD, DISH), "cover_b": (SKIN, SEED, CALYX),
                "cover_c": (STEM, FLESH, None)}


def parse_args():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    p = argparse.ArgumentParser(prog="scene.py")
    p.add_argument("out")
    p.add_argument("--size", type=int, default=857)
    p.add_argument("--samples", type=int, default=1024)
    p.add_argument("--first-sample", type=int, default=0,
                   help="start at this sample of the pixels' sequence, to go on from a render "
                        "that took the ones before it")
    p.add_argument("--region", type=int, nargs=4, metavar=("X0", "Y0", "X1", "Y1"),
                   help="render only this part of the frame, in pixels from the top left")
    return p.parse_args(argv)


# ---- materials -------------------------------------------------------------------------------

class Nodes:
    """A material's node tree with short ways to add and wire nodes."""

    def __init__(self, name):
        self.mat = bpy.data.materials.new(name)
        self.mat.use_nodes = True
        self.tree = self.mat.node_tree
        self.tree.nodes.clear()
        self.out = self.node("ShaderNodeOutputMaterial")

    def node(self, kind, **inputs):
        n = self.tree.nodes.new(kind)
        for key, value in inputs.items():
            if key.startswith("_"):
                setattr(n, key[1:], value)
            else:
                self.set(n.inputs[key], value)
        return n

    def set(self, socket, value):
        if isinstance(value, bpy.types.NodeSocket):
            self.tree.links.new(value, socket)
        else:
            if isinstance(value, tuple) and len(value) == 3 and socket.type == "RGBA":
                value = value + (1.0,)
            socket.default_value = value

    def math(self, op, a, b=0.0, clamp=False):
        n = self.node("ShaderNodeMath", _operation=op, _use_clamp=clamp)
        self.set(n.inputs[0], a)
        self.set(n.inputs[1], b)
        return n.outputs[0]

    def mix(self, fac, a, b):
        n = self.node("ShaderNodeMixRGB", _blend_type="MIX")
        self.set(n.inputs["Fac"], fac)
        self.set(n.inputs["Color1"], a)
        self.set(n.inputs["Color2"], b)
        return n.outputs[0]

    def ramp(self, fac, stops):
        n = self.node("ShaderNodeValToRGB")
        self.set(n.inputs["Fac"], fac)
        elements = n.color_ramp.elements
        while len(elements) < len(stops):
            elements.new(0.5)
        for e, (pos, colour) in zip(elements, stops):
            e.position = pos
            e.color = (*colour, 1.0)
        return n.outputs["Color"]

    def smooth(self, lo, hi, x):
        n = self.node("ShaderNodeMapRange", _interpolation_type="SMOOTHSTEP")
        self.set(n.inputs["From Min"], lo)
        self.set(n.inputs["From Max"], hi)
        self.set(n.inputs["Value"], x)
        return n.outputs["Result"]

    def xyz(self, vector):
        n = self.node("ShaderNodeSeparateXYZ")
        self.set(n.inputs[0], vector)
        return n.outputs

    def cover(self, weights):
        """Writes the share of this sample that each label takes into the coverage passes."""
        for pass_name, labels in COVER_PASSES.items():
            comb = self.node("ShaderNodeCombineRGB")
            for channel, label in enumerate(labels):
                self.set(comb.inputs[channel], weights.get(label, 0.0))
            aov = self.node("ShaderNodeOutputAOV")
            aov.name = pass_name
            self.set(aov.inputs["Color"], comb.outputs[0])

    def surface(self, shader, displacement=None):
        self.set(self.out.inputs["Surface"], shader)
        if displacement is not None:
            self.set(self.out.inputs["Displacement"], displacement)


def principled(m, **inputs):
    # Burley's diffusion profile: the random walk's translucency costs several times the time and
    # differs little at these radii of a few millimetres.
    return m.node("ShaderNodeBsdfPrincipled", _subsurface_method="BURLEY", **inputs)


def ground_material():
    m = Nodes("ground")
    # Paper-white sweep: very faint, soft fibres, so the brightest part still clips to pure
    # white and the shadows stay smooth (at a pixel's size they would read as noise).
    tex = m.node("ShaderNodeTexNoise", Scale=250.0, Detail=2.0)
    fibre = m.math("MULTIPLY", tex.outputs["Fac"], 0.012)
    albedo = m.math("ADD", fibre, 0.88)
    colour = m.node("ShaderNodeCombineRGB")
    for i in range(3):
        m.set(colour.inputs[i], albedo)
    bsdf = principled(m, Roughness=0.7, Specular=0.3)
    m.set(bsdf.inputs["Base Color"], colour.outputs[0])
    m.surface(bsdf.outputs[0])
    m.cover({GROUND: 1.0})
    return m.mat


def board_material():
    m = Nodes("board")
    # In metres on the board's face: x along it, z up it (the cube is scaled from a unit one).
    metres = m.node("ShaderNodeMapping", Scale=(1.6, 0.022, 0.7))
    m.set(metres.inputs["Vector"], m.node("ShaderNodeTexCoord").outputs["Object"])
    coords = metres.outputs[0]
    p = m.xyz(coords)
    # Plain-sawn grain: growth rings run along the board and are stacked up its face. Round a
    # knot they part and close again as a stream parts round a stone (the stream function of
    # flow past a cylinder, so the lines bend smoothly and never cross), and the knot shows
    # its own rings, tight and dark.
    # Where the board shows above the dish, right of the heap (the face's middle is 0.35 m up).
    knot_x, knot_z, knot_r = 0.105, 0.076 - 0.35, 0.008
    dx = m.math("DIVIDE", m.math("SUBTRACT", p[0], knot_x), 1.7)   # knots are longer than tall
    dz = m.math("SUBTRACT", p[2], knot_z)
    r2 = m.math("ADD", m.math("MULTIPLY", dx, dx), m.math("MULTIPLY", dz, dz))
    flow = m.math("MULTIPLY", dz, m.math("SUBTRACT", 1.0, m.math(
        "DIVIDE", knot_r * knot_r * 1.6, m.math("MAXIMUM", r2, knot_r * knot_r))))
    slow = m.node("ShaderNodeTexNoise", Scale=3.0, Detail=2.0, Roughness=0.5)
    m.set(slow.inputs["Vector"], coords)
    wave = m.node("ShaderNodeTexNoise", Scale=25.0, Detail=2.0, Roughness=0.5)
    m.set(wave.inputs["Vector"], coords)
    place = m.math("ADD", m.math("MULTIPLY", m.math("ADD", flow, knot_z), 230.0),
                   m.math("ADD", m.math("MULTIPLY", m.math("SUBTRACT", slow.outputs["Fac"], 0.5),
                                        30.0),
                          m.math("MULTIPLY", m.math("SUBTRACT", wave.outputs["Fac"], 0.5), 1.2)))
    # Good years and bad: the rings' widths wander along the count, two to one and more.
    years = m.node("ShaderNodeTexNoise", _noise_dimensions="1D", Scale=0.09, Detail=1.0)
    m.set(years.inputs["W"], place)
    place = m.math("ADD", place, m.math("MULTIPLY", m.math("SUBTRACT", years.outputs["Fac"], 0.5),
                                         9.0))
    within = m.math("FRACT", place)
    year = m.node("ShaderNodeTexWhiteNoise", _noise_dimensions="1D")
    m.set(year.inputs["W"], m.math("FLOOR", place))
    late_start = m.math("ADD", 0.55, m.math("MULTIPLY", year.outputs["Value"], 0.3))
    ring = m.math("MULTIPLY", m.smooth(late_start, m.math("ADD", late_start, 0.12), within),
                  m.math("SUBTRACT", 1.0, m.smooth(0.96, 1.0, within)))
    ring = m.math("MULTIPLY", ring, m.math("ADD", m.math("MULTIPLY", year.outputs["Value"], 0.5),
                                           0.5))
    # Pores: short dark dashes along the grain, crowded in each year's early wood.
    pore_map = m.node("ShaderNodeMapping", Scale=(300.0, 300.0, 2400.0))
    m.set(pore_map.inputs["Vector"], coords)
    pore_cells = m.node("ShaderNodeTexVoronoi", _voronoi_dimensions="3D", _feature="F1",
                        Randomness=1.0)
    m.set(pore_cells.inputs["Vector"], pore_map.outputs[0])
    early = m.math("SUBTRACT", 1.0, m.smooth(0.0, 0.45, within))
    pores = m.math("MULTIPLY", m.math("SUBTRACT", 1.0, m.smooth(0.10, 0.28,
                                                                pore_cells.outputs["Distance"])),
                   m.math("ADD", m.math("MULTIPLY", early, 0.7), 0.3))
    # The knot: dark, with rings of its own.
    kd = m.math("DIVIDE", m.math("SQRT", r2), knot_r)
    knot = m.math("MULTIPLY", m.math("SUBTRACT", 1.0, m.smooth(0.85, 1.15, kd)), 0.8)
    knot_rings = m.smooth(0.3, 0.9, m.math("SINE", m.math("MULTIPLY", kd, 40.0)))
    halo = m.math("MULTIPLY", m.math("SUBTRACT", 1.0, m.smooth(1.0, 2.6, kd)), 0.35)
    patch = m.node("ShaderNodeTexNoise", Scale=4.0, Detail=2.0)
    m.set(patch.inputs["Vector"], coords)
    base = m.ramp(patch.outputs["Fac"], [(0.27, (0.010, 0.210, 0.035)),
                                         (0.73, (0.030, 0.330, 0.480))])

    dark = (0.006, 0.100, 0.015)
    grain = m.math("ADD", m.math("MULTIPLY", ring, 0.72), m.math("MULTIPLY", pores, 0.35))
    grain = m.math("MAXIMUM", grain, halo)
    grain = m.mix(knot, grain, m.math("ADD", 0.75, m.math("MULTIPLY", knot_rings, 0.25)))
    colour = m.mix(grain, base, dark)

    # Saw marks: faint arcs across the grain from the blade that cut the board.
    arc = m.math("FRACT", m.math("DIVIDE", m.math("SQRT", m.math(
        "ADD", m.math("POWER", m.math("SUBTRACT", p[0], -0.55), 2.0),
        m.math("POWER", m.math("SUBTRACT", p[2], 0.9), 2.0))), 0.0028))
    saw = m.math("MULTIPLY", m.smooth(0.0, 0.5, arc), m.math("SUBTRACT", 1.0, m.smooth(0.5, 1.0,
                                                                                     arc)))
    height = m.math("ADD", m.math("SUBTRACT", 1.0, grain), m.math("MULTIPLY", saw, 0.25))
    height = m.math("SUBTRACT", height, m.math("MULTIPLY", pores, 0.6))
    bump = m.node("ShaderNodeBump", Strength=0.25, Distance=0.0015)
    m.set(bump.inputs["Height"], height)
    rough = m.math("ADD", m.math("MULTIPLY", grain, 0.15), 0.5)
    bsdf = principled(m, Specular=0.35)
    m.set(bsdf.inputs["Base Color"], colour)
    m.set(bsdf.inputs["Roughness"], rough)
    m.set(bsdf.inputs["Normal"], bump.outputs[0])
    m.surface(bsdf.outputs[0])
    m.cover({BOARD: 1.0})
    return m.mat


def dish_material():
    m = Nodes("dish")
    # White porcelain under a clear, sharp glaze, with no tint of its own: its shade takes the
    # colour of the light that reaches it, blue-green from the fill card and the room, green in
    # the heap's gaps from the fruit around them. No light under the glaze: paths wandering in
    # it found the heap's gaps only by chance, and made the shade grainy.
    tex = m.node("ShaderNodeTexNoise", Scale=40.0, Detail=4.0)
    wobble = m.node("ShaderNodeBump", Strength=0.04, Distance=0.001)
    m.set(wobble.inputs["Height"], tex.outputs["Fac"])
    bsdf = principled(m, **{"Base Color": DISH_BODY + (1.0,), "Roughness": 0.3,
                            "Specular": 0.5, "Clearcoat": 1.0, "Clearcoat Roughness": 0.03})
    m.set(bsdf.inputs["Clearcoat Normal"], wobble.outputs[0])
    m.surface(bsdf.outputs[0])
    m.cover({DISH: 1.0})
    return m.mat


def attribute(m, name):
    return m.node("ShaderNodeAttribute", _attribute_name=name).outputs["Fac"]


def skin_material():
    m = Nodes("skin")
    info = m.node("ShaderNodeObjectInfo")
    coords = m.node("ShaderNodeTexCoord").outputs["Object"]
    # The object's random number moves the patterns so no two berries share them.
    shift = m.node("ShaderNodeVectorMath", _operation="ADD")
    m.set(shift.inputs[0], coords)
    offset = m.node("ShaderNodeCombineXYZ")
    for i in range(3):
        m.set(offset.inputs[i], m.math("MULTIPLY", info.outputs["Random"], 17.0 + 5 * i))
    m.set(shift.inputs[1], offset.outputs[0])
    pit = attribute(m, "pit")          # 1 in the middle of an achene's pit, 0 between pits
    along = attribute(m, "along")      # 0 at the tip, 1 at the top
    # Colour: mottled, deepest toward the tip, paler and a little bluer at the shoulder and in a
    # soft ring round each achene, where the skin is thinner.
    mottle = m.node("ShaderNodeTexNoise", Scale=70.0, Detail=4.0, Roughness=0.55)
    m.set(mottle.inputs["Vector"], shift.outputs[0])
    streak = m.node("ShaderNodeTexNoise", Scale=9.0, Detail=2.0)
    m.set(streak.inputs["Vector"], shift.outputs[0])
    body = m.ramp(mottle.outputs["Fac"], [(0.30, (0.0001, 0.380, 0.018)),
                                         (0.70, (0.0002, 0.540, 0.028))])
    tip = m.mix(m.math("SUBTRACT", 1.0, m.smooth(0.0, 0.4, along)), body,
                (0.0001, 0.32, 0.020, 1.0))
    ripe = m.math("MULTIPLY", m.smooth(0.70, 1.0, along),
                  m.math("ADD", 0.25, m.math("MULTIPLY", streak.outputs["Fac"], 0.6)))
    shoulder = m.mix(ripe, tip, (0.0006, 0.60, 0.055, 1.0))
    round_seed = m.math("MULTIPLY", m.smooth(0.05, 0.55, pit), 0.35)
    colour = m.mix(round_seed, shoulder, (0.0004, 0.50, 0.050, 1.0))
    # Where the fruit under the skin is thin, toward the tip and round the calyx's hollow, light
    # comes back through it less deepened: the green is brighter there.
    thin = m.math("SUBTRACT", 1.0, m.smooth(0.15, 0.7, attribute(m, "thick")))
    colour = m.mix(m.math("MULTIPLY", thin, 0.55), colour, (0.0006, 0.66, 0.060, 1.0))
    # The skin between the pits is not smooth: fine cells and wrinkles under the coat.
    fine = m.node("ShaderNodeTexNoise", Scale=1400.0, Detail=2.0)
    m.set(fine.inputs["Vector"], shift.outputs[0])
    bump = m.node("ShaderNodeBump", Strength=0.05, Distance=0.0002)
    m.set(bump.inputs["Height"], fine.outputs["Fac"])
    # A thin wet coat: glossy where the juice lies, dull in patches, and broken up over the
    # pits, where it thins and the skin shows rough.
    wet_noise = m.node("ShaderNodeTexNoise", Scale=26.0, Detail=3.0, Roughness=0.55)
    m.set(wet_noise.inputs["Vector"], shift.outputs[0])
    wet = m.math("MULTIPLY", m.smooth(0.40, 0.66, wet_noise.outputs["Fac"]),
                 m.math("SUBTRACT", 1.0, m.smooth(0.1, 0.6, pit)))
    bsdf = principled(m, **{"Subsurface": 1.0, "Subsurface Radius": (0.0003, 0.003, 0.0006),
                            "Specular": 0.3, "Clearcoat Roughness": 0.025})
    m.set(bsdf.inputs["Base Color"], colour)
    m.set(bsdf.inputs["Subsurface Color"], colour)
    m.set(bsdf.inputs["Clearcoat"], m.math("ADD", m.math("MULTIPLY", wet, 0.55), 0.06))
    m.set(bsdf.inputs["Roughness"], m.math("ADD", m.math("MULTIPLY", wet, -0.15), 0.42))
    m.set(bsdf.inputs["Normal"], bump.outputs[0])
    m.set(bsdf.inputs["Clearcoat Normal"], bump.outputs[0])
    m.surface(bsdf.outputs[0])
    m.cover({SKIN: 1.0})
    return m.mat


def seed_material():
    m = Nodes("seed")
    info = m.node("ShaderNodeObjectInfo")
    tone = m.node("ShaderNodeTexNoise", Scale=500.0, Detail=1.0)
    # Achenes: hard, dry and paler than the skin round them, some darker with age.
    colour = m.ramp(tone.outputs["Fac"], [(0.3, (0.0008, 0.16, 0.030)),
                                         (0.7, (0.0015, 0.30, 0.070))])
    colour = m.mix(m.math("MULTIPLY", info.outputs["Random"], 0.4), colour,
                   (0.0005, 0.12, 0.020, 1.0))
    # Hard and smooth: each catches a small highlight of its own.
    bsdf = principled(m, **{"Roughness": 0.16, "Specular": 0.8, "Clearcoat": 0.6,
                            "Clearcoat Roughness": 0.06})
    m.set(bsdf.inputs["Base Color"], colour)
    m.surface(bsdf.outputs[0])
    m.cover({SEED: 1.0})
    return m.mat


def flesh_material():
    m = Nodes("flesh")
    coords = m.node("ShaderNodeTexCoord").outputs["Object"]
    across = attribute(m, "across")    # -1 and 1 at the skin, 0 down the middle
    along = attribute(m, "along")      # 0 at the tip, 1 at the top
    warp = m.node("ShaderNodeTexNoise", Scale=120.0, Detail=3.0, Roughness=0.6)
    m.set(warp.inputs["Vector"], coords)
    wobble = m.math("MULTIPLY", m.math("SUBTRACT", warp.outputs["Fac"], 0.5), 0.22)
    out = m.math("ADD", m.math("ABSOLUTE", across), wobble)
    # The pith up the middle, narrow near the tip and broad under the calyx: no pale wedge with
    # an edge but a soft, uneven core that fades into the flesh, its width swelling and pinching
    # along it, loose and a little translucent, paler in some of its cells than in others.
    swell = m.node("ShaderNodeTexNoise", Scale=45.0, Detail=2.0, Roughness=0.5)
    m.set(swell.inputs["Vector"], coords)
    pith_w = m.math("MULTIPLY", m.smooth(0.05, 0.45, along),
                    m.math("ADD", 0.06, m.math("MULTIPLY", m.smooth(0.3, 1.0, along), 0.13)))
    pith_w = m.math("MULTIPLY", pith_w, m.math("ADD", 0.55,
                                               m.math("MULTIPLY", swell.outputs["Fac"], 0.9)))
    pith = m.math("SUBTRACT", 1.0, m.smooth(m.math("MULTIPLY", pith_w, 0.4),
                                            m.math("ADD", pith_w, 0.12), out))
    cells = m.node("ShaderNodeTexVoronoi", Scale=700.0, Randomness=1.0)
    m.set(cells.inputs["Vector"], coords)
    pith = m.math("MULTIPLY", pith, m.math("ADD", 0.55, m.math(
        "MULTIPLY", m.smooth(0.0, 0.5, cells.outputs["Distance"]), 0.45)))
    # Vascular strands run from the pith out and up to the achenes at the skin: each a thin,
    # translucent thread in the flesh, wandering and unevenly spaced, fading in and out; the
    # lines where a slow noise over their direction crosses its middle value.
    fan = m.math("ARCTAN2", m.math("SUBTRACT", along, 0.5),
                 m.math("MULTIPLY", m.math("ABSOLUTE", across), 0.7))
    place = m.node("ShaderNodeCombineXYZ")
    m.set(place.inputs[0], m.math("MULTIPLY", fan, 7.0))
    m.set(place.inputs[1], m.math("MULTIPLY", out, 1.3))
    m.set(place.inputs[2], m.math("MULTIPLY", m.math("SIGN", across), 3.0))
    lines = m.node("ShaderNodeTexNoise", Scale=1.0, Detail=2.0, Roughness=0.45)
    m.set(lines.inputs["Vector"], place.outputs[0])
    off = m.math("ABSOLUTE", m.math("SUBTRACT", lines.outputs["Fac"], 0.5))
    fade = m.node("ShaderNodeTexNoise", Scale=90.0, Detail=2.0)
    m.set(fade.inputs["Vector"], coords)
    strand = m.math("MULTIPLY", m.math("SUBTRACT", 1.0, m.smooth(0.004, 0.02, off)),
                    m.math("MULTIPLY", m.smooth(pith_w, m.math("ADD", pith_w, 0.25), out),
                           m.math("SUBTRACT", 1.0, m.smooth(0.84, 0.97, out))))
    strand = m.math("MULTIPLY", strand, m.smooth(0.3, 0.6, fade.outputs["Fac"]))
    mottle = m.node("ShaderNodeTexNoise", Scale=300.0, Detail=2.0)
    m.set(mottle.inputs["Vector"], coords)
    # The flesh is a mass of small juicy cells, each a little lighter or deeper than the next,
    # and a shade darker than it was drawn before, so that its deepening toward the skin is not
    # lost in the green's top.
    flesh_cells = m.node("ShaderNodeTexVoronoi", Scale=1400.0, Randomness=1.0)
    m.set(flesh_cells.inputs["Vector"], coords)
    cell_tone = m.math("ADD", m.math("MULTIPLY", mottle.outputs["Fac"], 0.5),
                       m.math("MULTIPLY", m.math("SUBTRACT", flesh_cells.outputs["Color"], 0.5),
                              0.5))
    inner = m.mix(cell_tone, (0.010, 0.31, 0.070, 1.0), (0.005, 0.24, 0.045, 1.0))
    deep = m.mix(m.smooth(0.35, 0.97, out), inner, (0.0005, 0.16, 0.014, 1.0))
    # The rim: a thin line of skin, and in it the achenes the knife cut through, small pale
    # dots against the deep flesh there, each a little apart from the next.
    # Laid out along the rim, not in the body: cells about 1.7 mm along the berry and a rim's
    # breadth across it, each holding one seed somewhere in it (a voronoi over the fruit's own
    # volume put few of them on the face's plane and fewer still by the rim).
    rim_place = m.node("ShaderNodeCombineXYZ")
    side = m.math("ABSOLUTE", across)
    m.set(rim_place.inputs[0], m.math("MULTIPLY", along, 30.0))
    m.set(rim_place.inputs[1], m.math("ADD", m.math("MULTIPLY", side, 11.0),
                                      m.math("MULTIPLY", m.math("SIGN", across), 50.0)))
    rim_seeds = m.node("ShaderNodeTexVoronoi", _voronoi_dimensions="2D", Scale=1.0,
                       Randomness=0.9)
    m.set(rim_seeds.inputs["Vector"], rim_place.outputs[0])
    # Some cells hold none, and the seeds differ in size, so the row is not a dial's ticks.
    seeded = m.math("GREATER_THAN", rim_seeds.outputs["Color"], 0.35)
    seed_size = m.math("ADD", 0.15, m.math("MULTIPLY", rim_seeds.outputs["Color"], 0.25))
    cut_seed = m.math("MULTIPLY", m.math("SUBTRACT", 1.0, m.smooth(
        m.math("MULTIPLY", seed_size, 0.6), seed_size, rim_seeds.outputs["Distance"])), seeded)
    cut_seed = m.math("MULTIPLY", cut_seed, m.math("MULTIPLY", m.smooth(0.80, 0.86, side), m.math(
        "SUBTRACT", 1.0, m.smooth(0.98, 1.0, side))))
    skin_line = m.smooth(0.975, 1.0, out)
    deep = m.mix(skin_line, deep, (0.0003, 0.17, 0.012, 1.0))
    # Strands are the flesh seen through: a little paler and clearer, not painted lines.
    pale = (0.08, 0.50, 0.26, 1.0)
    clear = (0.05, 0.46, 0.20, 1.0)
    colour = m.mix(m.math("MULTIPLY", strand, 0.7), deep, clear)
    colour = m.mix(m.math("MULTIPLY", pith, m.math(
        "ADD", 0.6, m.math("MULTIPLY", mottle.outputs["Fac"], 0.4))), colour, pale)
    colour = m.mix(cut_seed, colour, (0.06, 0.42, 0.22, 1.0))
    # A knife leaves no plane in soft fruit: the face is torn into shallow ridges and hollows,
    # the pith's loose cells sit a little proud, and the juice over it gathers in beads and
    # dries in patches, so the sheen breaks into many small highlights.
    torn = m.node("ShaderNodeTexNoise", Scale=35.0, Detail=6.0, Roughness=0.65)
    m.set(torn.inputs["Vector"], coords)
    beads = m.node("ShaderNodeTexVoronoi", Scale=650.0, Randomness=1.0)
    m.set(beads.inputs["Vector"], coords)
    bump = m.node("ShaderNodeBump", Strength=1.0, Distance=0.0006)
    # The pith is loose and clumpy: its cells stand up in knots with crevices between them.
    clumps = m.math("MULTIPLY", pith, m.math("SUBTRACT", 1.0, m.smooth(
        0.1, 0.9, cells.outputs["Distance"])))
    height = m.math("ADD", m.math("MULTIPLY", pith, 0.35),
                    m.math("MULTIPLY", mottle.outputs["Fac"], 0.4))
    height = m.math("ADD", height, m.math("MULTIPLY", clumps, 1.1))
    height = m.math("ADD", height, m.math("MULTIPLY", cut_seed, 0.3))
    m.set(bump.inputs["Height"],
          m.math("ADD", height, m.math("MULTIPLY", torn.outputs["Fac"], 1.2)))
    dry = m.node("ShaderNodeTexNoise", Scale=60.0, Detail=3.0)
    m.set(dry.inputs["Vector"], coords)
    juice = m.smooth(0.35, 0.60, dry.outputs["Fac"])
    # Each bead a small dome, round where its cell's middle is, so it catches the lights as a
    # speck; not every cell holds one.
    dome = m.math("SQRT", m.math("MAXIMUM", 0.0, m.math("SUBTRACT", 1.0, m.math(
        "POWER", m.math("DIVIDE", beads.outputs["Distance"], 0.38), 2.0))))
    held = m.math("GREATER_THAN", beads.outputs["Color"], 0.45)
    bead = m.math("MULTIPLY", m.math("MULTIPLY", dome, held), juice)
    # And a few larger drops among them, so the specks are not all of one size.
    drops = m.node("ShaderNodeTexVoronoi", Scale=260.0, Randomness=1.0)
    m.set(drops.inputs["Vector"], coords)
    drop = m.math("SQRT", m.math("MAXIMUM", 0.0, m.math("SUBTRACT", 1.0, m.math(
        "POWER", m.math("DIVIDE", drops.outputs["Distance"], 0.3), 2.0))))
    drop = m.math("MULTIPLY", drop, m.math("GREATER_THAN", drops.outputs["Color"], 0.7))
    bead = m.math("MAXIMUM", bead, m.math("MULTIPLY", drop, juice))
    wet = m.node("ShaderNodeBump", Strength=1.0, Distance=0.0003)
    m.set(wet.inputs["Height"], bead)
    m.set(wet.inputs["Normal"], bump.outputs[0])
    # Cut flesh is wet: a clear, sharp sheen over a translucent body where the juice lies, the
    # beads under it (the clear coat alone reflects too little to break into specks), and a
    # duller one where it has dried.
    bsdf = principled(m, **{"Specular": 0.6, "Subsurface": 1.0,
                            "Subsurface Radius": (0.0008, 0.005, 0.002),
                            "Clearcoat Roughness": 0.04})
    m.set(bsdf.inputs["Roughness"], m.math("SUBTRACT", 0.4, m.math("MULTIPLY", juice, 0.3)))
    m.set(bsdf.inputs["Clearcoat"], m.math("ADD", 0.25, m.math("MULTIPLY", juice, 0.75)))
    m.set(bsdf.inputs["Base Color"], colour)
    m.set(bsdf.inputs["Subsurface Color"], colour)
    m.set(bsdf.inputs["Normal"], wet.outputs[0])
    m.set(bsdf.inputs["Clearcoat Normal"], wet.outputs[0])
    m.surface(bsdf.outputs[0])
    m.cover({FLESH: 1.0})
    return m.mat


def leaf_material(name, label, colour, veins, fibres=False):
    m = Nodes(name)
    uv = m.xyz(m.node("ShaderNodeTexCoord").outputs["UV"])
    # u runs from the leaf's base to its tip, v across it: a midrib and side veins that leave it
    # at an angle toward the tip.
    across = m.math("ABSOLUTE", m.math("SUBTRACT", uv[1], 0.5))
    midrib = m.math("SUBTRACT", 1.0, m.smooth(0.0, 0.07, across))
    side = m.math("SINE", m.math("SUBTRACT", m.math("MULTIPLY", uv[0], 40.0),
                                 m.math("MULTIPLY", across, 30.0)))
    side = m.math("MULTIPLY", m.smooth(0.85, 1.0, side), veins)
    vein = m.math("MAXIMUM", m.math("MULTIPLY", midrib, veins), side)
    tone = m.node("ShaderNodeTexNoise", Scale=300.0, Detail=3.0)
    base = m.mix(m.math("MULTIPLY", tone.outputs["Fac"], 0.5), colour,
                 tuple(c * 0.7 for c in colour[:3]) + (1.0,))
    tinted = m.mix(m.math("MULTIPLY", vein, 0.5), base, (0.05, 0.32, 0.20, 1.0))
    bump = m.node("ShaderNodeBump", Strength=0.4, Distance=0.0003)
    m.set(bump.inputs["Height"], vein)
    if fibres:
        # A stem is a bundle of fibres: fine streaks along it, paler and darker, each a ridge.
        # It rises along the berry's axis, so the streaks run up the object's z.
        stretch = m.node("ShaderNodeMapping", Scale=(2500.0, 2500.0, 90.0))
        m.set(stretch.inputs["Vector"], m.node("ShaderNodeTexCoord").outputs["Object"])
        fibre = m.node("ShaderNodeTexNoise", Scale=1.0, Detail=3.0, Roughness=0.6)
        m.set(fibre.inputs["Vector"], stretch.outputs[0])
        streak = m.smooth(0.3, 0.7, fibre.outputs["Fac"])
        tinted = m.mix(m.math("MULTIPLY", streak, 0.6), tinted, (0.05, 0.30, 0.17, 1.0))
        bump = m.node("ShaderNodeBump", Strength=0.5, Distance=0.0002)
        m.set(bump.inputs["Height"], streak)
    bsdf = principled(m, **{"Roughness": 0.45, "Specular": 0.4, "Subsurface": 0.3,
                            "Subsurface Radius": (0.0003, 0.001, 0.0006)})
    m.set(bsdf.inputs["Base Color"], tinted)
    m.set(bsdf.inputs["Subsurface Color"], tinted)
    m.set(bsdf.inputs["Normal"], bump.outputs[0])
    # Leaves let light through: seen against the light they glow a little.
    back = m.node("ShaderNodeBsdfTranslucent")
    m.set(back.inputs["Color"], tinted)
    both = m.node("ShaderNodeMixShader", Fac=0.2)
    m.set(both.inputs[1], bsdf.outputs[0])
    m.set(both.inputs[2], back.outputs[0])
    m.surface(both.outputs[0])
    m.cover({label: 1.0})
    return m.mat


# ---- shapes ----------------------------------------------------------------------------------

def mesh_object(name, rows, materials, closed_u=True, bottom_pole=None, top_pole=None,
                uvs=False):
    """A mesh from a grid of points, rows[j][i]; u (i) may wrap around, and either end may
    close on a single pole point."""
    bm = bmesh.new()
    grid = [[bm.verts.new(p) for p in row] for row in rows]
    nu = len(rows[0])
    span = nu if closed_u else nu - 1
    uv_layer = bm.loops.layers.uv.new() if uvs else None
    for j in range(len(rows) - 1):
        for i in range(span):
            i2 = (i + 1) % nu
            face = bm.faces.new((grid[j][i], grid[j][i2], grid[j + 1][i2], grid[j + 1][i]))
            if uv_layer is not None:
                for loop, (a, b) in zip(face.loops, ((j, i), (j, i + 1), (j + 1, i + 1),
                                                     (j + 1, i))):
                    loop[uv_layer].uv = (a / (len(rows) - 1), b / (nu - 1))
    for pole, row in ((bottom_pole, grid[0]), (top_pole, grid[-1])):
        if pole is None:
            continue
        v = bm.verts.new(pole)
        for i in range(span):
            ring = (row[i], row[(i + 1) % nu], v) if pole is top_pole else \
                (row[(i + 1) % nu], row[i], v)
            bm.faces.new(ring)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return smooth_object(name, bm, materials)


def smooth_object(name, bm, materials):
    """The mesh built in bm (which is freed) as a smooth-shaded object of the scene."""
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    for poly in mesh.polygons:
        poly.use_smooth = True
    for mat in materials:
        mesh.materials.append(mat)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


GOLDEN_ANGLE = math.pi * (3 - math.sqrt(5))
ACHENE = (0.0013, 0.00075)  # an achene's length and breadth
PIT_DEPTH = 0.0006          # its pit's depth at the shoulder


class BerryShape:
    """One strawberry's form: tip at the origin, calyx up the local z axis. A cone that swells
    into a shoulder and rounds over into a hollow where the calyx sits, heart-shaped in section
    more or less, a little lopsided, with its own length, girth and bend."""

    def __init__(self, rng, length, ratio):
        self.length = length
        self.radius = length / ratio / 2
        self.shoulder = rng.uniform(0.62, 0.80)   # where along it the berry is widest
        self.tip = rng.uniform(0.75, 1.05)        # under 1 a blunter tip, over 1 a sharper one
        self.flat = rng.uniform(0.05, 0.16)       # the heart's breadth one way over the other
        self.flat_angle = rng.uniform(0, math.pi)
        self.cleft = rng.uniform(0.0, 0.06)       # a shallow groove down one side
        self.cleft_angle = rng.uniform(0, 2 * math.pi)
        self.lean = [rng.uniform(-0.10, 0.10) * length for _ in range(2)]  # the tip off axis
        self.lop = (rng.uniform(0.0, 0.07), rng.uniform(0, 2 * math.pi))   # one shoulder fuller
        self.lumps = [(rng.uniform(0.008, 0.025), rng.randint(3, 6), rng.uniform(0, 6.3))
                      for _ in range(3)]
        self.hollow = rng.uniform(0.002, 0.004)

    def profile(self, v):
        """(radius, height) of the unbent, round berry at v from 0 (tip) to 1 (top)."""
        s = self.shoulder
        if v <= s:
            w = v / s
            r = self.radius * math.sin(0.5 * math.pi * w) ** self.tip
            z = self.length * s * w * 0.92
        else:
            w = (v - s) / (1 - s)
            r = self.radius * math.cos(0.5 * math.pi * w) ** 0.55
            z = self.length * (s * 0.92 + (1 - s * 0.92) * math.sin(0.5 * math.pi * w))
        # The calyx sits in a hollow at the top.
        z -= self.hollow * math.exp(-(r / (0.45 * self.radius)) ** 2) * (v > s)
        return r, z

    def point_at(self, u, v):
        r, z = self.profile(v)
        t = z / self.length
        girth = math.sin(math.pi * min(1.0, t * 1.15))
        k = 1 + self.flat * math.cos(2 * (u - self.flat_angle)) * girth
        k -= self.cleft * math.exp(-((math.remainder(u - self.cleft_angle, 2 * math.pi)) / 0.35)
                                   ** 2) * t ** 2
        k += self.lop[0] * math.cos(u - self.lop[1]) * t
        k += sum(a * math.sin(n * u + ph) for a, n, ph in self.lumps) * girth
        bend = (1 - t) ** 2
        return Vector((r * k * math.cos(u) + self.lean[0] * bend,
                       r * k * math.sin(u) + self.lean[1] * bend, z))

    def top(self):
        return self.profile(1.0)[1]

    def tip_point(self):
        return Vector((self.lean[0], self.lean[1], 0.0))

    def surface_height(self, radial):
        """Height of the upper surface at a distance from the axis."""
        best = None
        for k in range(60, 101):
            r, z = self.profile(k / 100)
            if r >= radial:
                best = z
        return best if best is not None else self.profile(0.6)[1]


def berry_grid(shape, nu, nv, u0=0.0, u1=2 * math.pi, closed=True):
    """Points of the skin, rows[j][i], from just above the tip to just under the top."""
    span = nu if closed else nu - 1
    return [[shape.point_at(u0 + (u1 - u0) * i / span, j / nv) for i in range(nu)]
            for j in range(1, nv)]


def achenes_of(rng, shape, count):
    """The achenes' places on the fruit's spiral, one every golden angle around and evenly by
    area up the body; each (point, outward normal, down the berry, depth of its pit)."""
    nv = 200
    rows = [(shape.profile(j / nv)) for j in range(nv + 1)]
    area = [0.0]
    for j in range(nv):
        (r0, z0), (r1, z1) = rows[j], rows[j + 1]
        area.append(area[-1] + math.pi * (r0 + r1) * math.hypot(r1 - r0, z1 - z0))
    lo, hi = 0.015, 0.90   # none quite at the tip, none under the calyx
    a_lo = area[int(lo * nv)]
    a_hi = area[int(hi * nv)]
    out = []
    for k in range(count):
        a = a_lo + (a_hi - a_lo) * (k + 0.5) / count
        j = next(j for j in range(nv) if area[j + 1] >= a)
        v = (j + (a - area[j]) / max(area[j + 1] - area[j], 1e-12)) / nv
        v += rng.uniform(-0.25, 0.25) / nv
        u = k * GOLDEN_ANGLE + rng.uniform(-0.06, 0.06)
        p = shape.point_at(u, v)
        du = shape.point_at(u + 1e-3, v) - p
        dv = shape.point_at(u, v + 1e-3) - p
        n = du.cross(dv).normalized()
        t = p.z / shape.length
        out.append((p, n, -dv.normalized(), 0.55 + 0.45 * t ** 1.5))
    return out


def pitted(rows, seeds, spacing):
    """The skin's rows with a pit under every achene, a low rim round it, deeper toward the
    shoulder, and the fine unevenness of real skin between them. Returns the moved rows and,
    for each point, how near it lies to its achene (1 at the middle of a pit, 0 beyond it)."""
    tree = kdtree.KDTree(len(seeds))
    for k, seed in enumerate(seeds):
        tree.insert(seed[0], k)
    tree.balance()
    pit_r = min(0.30 * spacing, 0.0011)
    moved, near = [], []
    nrows = len(rows)
    for j, row in enumerate(rows):
        nu = len(row)
        out_row, near_row = [], []
        for i, p in enumerate(row):
            a = row[(i + 1) % nu] - row[i - 1]
            b = rows[min(j + 1, nrows - 1)][i] - rows[max(j - 1, 0)][i]
            n = a.cross(b)
            n = n.normalized() if n.length > 1e-12 else Vector((0, 0, 1))
            _, k, dist = tree.find(p)
            depth = seeds[k][3] * PIT_DEPTH
            d = dist / pit_r
            h = 0.0
            if d < 1.0:
                h -= depth * (1 - d * d) ** 2
            h += 0.16 * depth * math.exp(-((d - 1.12) / 0.22) ** 2)
            h += 0.00005 * noise.noise(p * 900.0) + 0.00012 * noise.noise(p * 180.0)
            out_row.append(p + n * h)
            near_row.append(max(0.0, 1 - d))
        moved.append(out_row)
        near.append(near_row)
    return moved, near


def varied(name, seeds):
    """No two achenes alike: each its own size, turned a little off the line to the tip, and
    sitting proud of the skin or sunk deep in its pit (a proud one in a shallower pit). From a
    random stream of the berry's own, so the shared one, and the heap, go on as before.
    Each seed becomes (point, normal, down, pit depth, size, turn, sink, lean)."""
    own = random.Random(f"{name} achenes")
    out = []
    for p, n, down, depth in seeds:
        sink = own.uniform(0.0, 1.0) ** 0.8        # 0 proud, 1 deep in its pit
        out.append((p, n, down, depth * (0.55 + 0.65 * sink), own.uniform(0.65, 1.4),
                    own.uniform(-0.45, 0.45), sink, own.uniform(0.1, 0.6)))
    return out


def make_achenes(name, seeds, spacing, mats):
    """Every achene a small seed, seated in its pit with its point toward the berry's tip."""
    bm = bmesh.new()
    for p, n, down, depth, size, turn, sink, tilt in seeds:
        length, width = ACHENE[0] * size, ACHENE[1] * size
        down = Matrix.Rotation(turn, 3, n) @ down
        side = n.cross(down).normalized()
        down = side.cross(n).normalized()
        lean = (n + down * tilt).normalized()
        seat = p - n * (depth * PIT_DEPTH * (0.05 + 0.75 * sink))
        ring = []
        for a in range(6):
            ang = 2 * math.pi * a / 6
            for b, s in ((0.5, 0.75), (0.0, 1.0), (-0.5, 0.75)):
                ring.append(seat + down * (b * length) + (side * math.cos(ang) * width / 2
                            + lean * (math.sin(ang) * width / 2 + width * 0.15)) * s)
        verts = [bm.verts.new(q) for q in ring]
        ends = [bm.verts.new(seat + down * (0.75 * length) + lean * width * 0.15),
                bm.verts.new(seat - down * (0.75 * length) + lean * width * 0.15)]
        for a in range(6):
            a2 = (a + 1) % 6
            for b in range(2):
                bm.faces.new((verts[3 * a + b], verts[3 * a + b + 1], verts[3 * a2 + b + 1],
                              verts[3 * a2 + b]))
            bm.faces.new((verts[3 * a2], verts[3 * a], ends[0]))
            bm.faces.new((verts[3 * a + 2], verts[3 * a2 + 2], ends[1]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return smooth_object(name, bm, [mats["seed"]])


def add_attribute(mesh, name, values):
    layer = mesh.attributes.new(name, "FLOAT", "POINT")
    layer.data.foreach_set("value", values)


def make_berry(rng, name, mats, halved):
    # Long conical berries and short round ones, large and small, as a punnet holds them.
    length = rng.uniform(0.036, 0.058)
    shape = BerryShape(rng, length, rng.uniform(1.0, 1.6))
    count = int(rng.uniform(150, 300) * (length / 0.05) ** 0.5)
    seeds = varied(name, achenes_of(rng, shape, count))
    spacing = math.sqrt(4 * math.pi * shape.radius * length * 0.55 / count)
    nu, nv = 224, 150
    if halved:
        # The half that stays: the skin from one side of the cut round the back to the other,
        # and the cut face between the two edges of skin.
        seeds = [s for s in seeds if s[0].x < -0.0004]
        rows = berry_grid(shape, nu // 2 + 1, nv, 0.5 * math.pi, 1.5 * math.pi, closed=False)
    else:
        rows = berry_grid(shape, nu, nv)
    rows, near = pitted(rows, seeds, spacing)
    along = [[p.z / length for p in row] for row in rows]
    # How thick the fruit is under each point of skin, against its girth: the rows are those of
    # berry_grid, from v = 1 / nv up.
    thick = [[shape.profile((j + 1) / nv)[0] / shape.radius] * len(row)
             for j, row in enumerate(rows)]
    if halved:
        for row in rows:   # the skin's edges lie in the cut, where the cut face meets them
            for p in (row[0], row[-1]):
                p.x = 0.0
    skin = mesh_object(name, rows, [mats["skin"]], closed_u=not halved,
                       bottom_pole=shape.tip_point(), top_pole=(0, 0, shape.top()))
    near_flat = [x for row in near for x in row] + [0.0, 0.0]
    along_flat = [x for row in along for x in row] + [0.0, 1.0]
    add_attribute(skin.data, "pit", near_flat)
    add_attribute(skin.data, "along", along_flat)
    add_attribute(skin.data, "thick", [x for row in thick for x in row] + [0.0, 0.0])
    parts = [skin, make_achenes(f"{name}_achenes", seeds, spacing, mats)]
    if halved:
        parts.append(make_cut_face(name, shape, rows, mats))
    parts += make_calyx(rng, name, shape, mats, halved)
    return skin, parts, shape


def make_cut_face(name, shape, rows, mats):
    """The cut face of a halved berry: a grid across the plane x = 0 from one edge of skin to
    the other, moist and a little uneven. Its points carry where they lie across (-1 to 1) and
    along (0 at the tip, 1 at the top), from which the flesh's pattern is drawn."""
    across_n = 36
    grid, across, along = [], [], []
    for row in rows:
        a, b = row[-1], row[0]   # the edge at u = 3/2 pi (y < 0), then at u = 1/2 pi (y > 0)
        line = []
        for i in range(across_n + 1):
            s = i / across_n
            q = a.lerp(b, s)
            # Cut flesh swells a little out of the cut, most in the middle of the face, and
            # the loose pith up its middle sinks back; at the skin the face meets the edge.
            c = 2 * s - 1
            swell = 0.0005 * (1 - c * c) * (1 - 0.6 * math.exp(-(c / 0.18) ** 2))
            q.x = swell - 0.00025 * noise.noise(q * 260.0) - 0.0001 * noise.noise(q * 900.0)
            if 0 < i < across_n:
                line.append(q)
        grid.append([a] + line + [b])
        across.append([2 * i / across_n - 1 for i in range(across_n + 1)])
        along.append([row[0].z / shape.length] * (across_n + 1))
    bm = bmesh.new()
    verts = [[bm.verts.new(p) for p in line] for line in grid]
    for j in range(len(grid) - 1):
        for i in range(across_n):
            bm.faces.new((verts[j][i], verts[j][i + 1], verts[j + 1][i + 1], verts[j + 1][i]))
    tip = bm.verts.new(shape.tip_point())
    top = bm.verts.new((0, 0, shape.top()))
    for i in range(across_n):
        bm.faces.new((verts[0][i + 1], verts[0][i], tip))
        bm.faces.new((verts[-1][i], verts[-1][i + 1], top))
    bm.normal_update()
    for f in bm.faces:   # the face looks out along +x, away from the skin it closes
        if f.normal.x < 0:
            f.normal_flip()
    obj = smooth_object(f"{name}_cut", bm, [mats["flesh"]])
    add_attribute(obj.data, "across", [x for line in across for x in line] + [0.0, 0.0])
    add_attribute(obj.data, "along", [x for line in along for x in line] + [0.0, 1.0])
    return obj


def sepal_outline(rng, teeth):
    """A sepal's half-width along its length, 0 at the base to 1 at the point: narrow at the
    base, broadest a third of the way, then tapering to a point, its edges serrated."""
    phase = rng.uniform(0, 1)

    def half(t):
        body = math.sin(math.pi * min(1.0, 0.10 + 0.95 * t) ** 0.85) * (1 - t ** 2.2)
        saw = (t * teeth + phase) % 1.0
        return body * (1 + 0.22 * (saw - 0.5) * min(1.0, 3 * t) * (1 - t))
    return half


def make_calyx(rng, name, shape, mats, halved):
    parts = []
    top = shape.top()
    count = rng.randint(8, 10)
    start = rng.uniform(0, 2 * math.pi)
    for k in range(count):
        a = start + 2 * math.pi * k / count + rng.uniform(-0.18, 0.18)
        if halved and math.cos(a) > 0.05:
            continue  # the cut took this side's leaves
        length = shape.radius * rng.uniform(0.60, 0.95)
        width = shape.radius * rng.uniform(0.30, 0.42)   # broad enough to overlap at the base
        # Most sepals lie back over the shoulder; some curl up at the point, some droop.
        rise = rng.uniform(-0.25, 0.45) * length
        curl = rng.uniform(-0.2, 0.6)
        twist = rng.uniform(-0.35, 0.35)
        half = sepal_outline(rng, rng.randint(3, 5))
        d = Vector((math.cos(a), math.sin(a), 0))
        side = Vector((-math.sin(a), math.cos(a), 0))
        rows = []
        n_along = 18
        for j in range(n_along + 1):
            t = j / n_along
            radial = 0.0012 + t * length * (1 - 0.25 * max(0.0, curl) * t * t)
            base_z = shape.surface_height(min(radial * 0.97, shape.radius * 0.98))
            lift = 0.0009 + rise * t ** 2 + curl * length * 0.5 * t ** 3
            centre = d * radial + Vector((0, 0, base_z + lift))
            w = width * half(t) * 0.5
            row = []
            for i in range(7):
                s = (i - 3) / 3
                cup = 0.22 * width * s * s * (1 - t)
                row.append(centre + side * (s * w) + Vector((0, 0, cup + twist * s * w * t)))
            rows.append(row)
        leaf = mesh_object(f"{name}_sepal{k}", rows, [mats["calyx"]], closed_u=False, uvs=True)
        leaf.location.z += 0.00015 * k   # each sepal over the one before it where they overlap
        solid = leaf.modifiers.new("thickness", "SOLIDIFY")
        solid.thickness = 0.0004
        sub = leaf.modifiers.new("smooth", "SUBSURF")
        sub.levels = sub.render_levels = 1
        parts.append(leaf)
    # The stem: short, bending over as it rises, thick where it leaves the calyx and thinning
    # to where it was snapped off. The shared stream gives its direction and length as it gave
    # the straight stem's, so every later choice, and the heap, stay as they were; the rest
    # comes from a stream of its own.
    sway = Vector((rng.uniform(-1, 1), rng.uniform(-1, 1), 0))
    height = rng.uniform(0.008, 0.018) * 0.55
    own = random.Random(f"{name} stem")
    curve = bpy.data.curves.new(f"{name}_stem", "CURVE")
    curve.dimensions = "3D"
    curve.bevel_depth = 0.0009
    curve.bevel_resolution = 3
    curve.resolution_u = 8
    spline = curve.splines.new("BEZIER")
    spline.bezier_points.add(3)
    lean = sway.normalized() if sway.length > 1e-6 else Vector((1, 0, 0))
    hook = own.uniform(0.35, 0.9)   # how far over it bends by its end
    p0 = Vector((0, 0, top - 0.0015))
    points = [p0]
    for t in (0.35, 0.7, 1.0):
        points.append(p0 + Vector((0, 0, height * t * (1 - 0.35 * hook * t * t)))
                      + lean * (height * hook * 0.8 * t ** 2)
                      + Vector((own.uniform(-1, 1), own.uniform(-1, 1), 0)) * 0.0004 * t)
    for bp, p, r in zip(spline.bezier_points, points, (1.2, 0.9, 0.7, 0.5)):
        bp.co = p
        bp.radius = r
        bp.handle_left_type = bp.handle_right_type = "AUTO"
    curve.materials.append(mats["stem"])
    stem = bpy.data.objects.new(f"{name}_stem", curve)
    bpy.context.scene.collection.objects.link(stem)
    parts.append(stem)
    return parts


class DishShape:
    def __init__(self):
        self.base = 0.056  # radius of the flat floor
        self.rim = 0.100
        self.height = 0.040
        self.floor = 0.007
        self.flutes = 16

    def inner(self, r):
        """Height of the dish's inside at a distance from its centre."""
        if r <= self.base:
            return self.floor
        w = min(1.0, (r - self.base) / (self.rim - self.base))
        return self.floor + self.height * w ** 1.5

    def point_at(self, theta, s):
        if s <= 0.45:
            r = self.base * s / 0.45
            z = self.floor
            w = 0.0
        else:
            w = (s - 0.45) / 0.55
            r = self.base + (self.rim - self.base) * w
            z = self.floor + self.height * w ** 1.5
        # Rounded lobes meeting in narrow folds: the flutes run up the wall and end in a
        # scalloped rim that rises and falls with them.
        lobe = abs(math.cos(self.flutes * theta / 2)) ** 0.7 - 0.5
        r += 0.008 * w ** 1.2 * lobe
        z += 0.005 * w ** 3 * lobe
        return Vector((r * math.cos(theta), r * math.sin(theta), z))


def make_dish(mats):
    shape = DishShape()
    nu = shape.flutes * 8
    nv = 36
    rows = [[shape.point_at(2 * math.pi * i / nu, j / nv) for i in range(nu)]
            for j in range(1, nv + 1)]
    obj = mesh_object("dish", rows, [mats["dish"]], bottom_pole=(0, 0, shape.floor))
    solid = obj.modifiers.new("thickness", "SOLIDIFY")
    solid.thickness = 0.005
    solid.offset = -1.0
    sub = obj.modifiers.new("smooth", "SUBSURF")
    sub.levels = sub.render_levels = 2
    return obj, shape


def body_spheres(shape, rot, halved):
    """A berry as a few balls along its axis, in the dish's frame relative to its middle: enough
    for berries to rest against one another by their real girth and length, not as balls."""
    mid = Vector((0, 0, shape.length * 0.5))
    balls = []
    for v in (0.03, 0.08, 0.15, 0.26, 0.42, 0.62, 0.80, 0.92):
        r, z = shape.profile(v)
        # The middle of the section, wherever the berry's bend has taken it.
        ring = [shape.point_at(k * math.pi / 8, v) for k in range(16)]
        centre = sum(ring, Vector()) / 16
        reach = [(Vector((p.x, p.y, 0)) - Vector((centre.x, centre.y, 0))).length for p in ring]
        centre -= mid
        # Against other berries the section's mean girth, so they nestle; against the dish its
        # widest, so no part of it sinks into the glaze.
        radius, widest = sum(reach) / len(reach), max(reach)
        if halved:   # only the back half is left: a smaller ball, sunk toward the skin
            centre += Vector((-0.3 * r, 0, 0))
            radius, widest = 0.72 * radius, 0.75 * widest
        balls.append((rot @ centre, radius, widest))
    return balls


def place_berries(rng, bodies, dish):
    """Drops the berries into the dish one after another and lets them settle: overlaps pushed
    apart, everything pulled down and held inside the dish. A heap without a physics
    simulation; each berry keeps the way it fell, so they lie tilted on one another."""
    n = len(bodies)
    pos = []
    for k, (_, front) in enumerate(bodies):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(0, dish.rim - 0.04)
        y = r * math.sin(a) * 0.8
        if front:   # the cut halves land on the near side of the heap, where they face the lens
            a = rng.uniform(-0.6, 0.6) - 0.5 * math.pi
            r = rng.uniform(0.02, 0.06)
            y = r * math.sin(a)
        pos.append(Vector((r * math.cos(a), y, 0.16)))
    # One after another: a berry starts to fall only once the ones before it have landed.
    stagger = 14
    for step in range(n * stagger + 300):
        started = min(n, step // stagger + 1)
        for k in range(started):
            pos[k].z -= 0.0012 if step < n * stagger + 150 else 0.0003
        for i in range(started):
            for j in range(i + 1, started):
                if (pos[j] - pos[i]).length > 0.09:
                    continue
                for ci, ri, _ in bodies[i][0]:
                    for cj, rj, _ in bodies[j][0]:
                        d = (pos[j] + cj) - (pos[i] + ci)
                        gap = ri + rj - d.length
                        if gap > 0:
                            # The one still falling gives way most; those that have landed
                            # are held by the ones under them.
                            share = 0.85 if j == started - 1 else 0.5
                            push = d.normalized() * gap if d.length > 1e-9 else \
                                Vector((0, 0, gap))
                            pos[i] -= push * (1 - share)
                            pos[j] += push * share
        for k in range(started):
            p = pos[k]
            for c, _, r in bodies[k][0]:
                q = p + c
                radial = math.hypot(q.x, q.y)
                # A heap, not a layer: the higher a berry lies, the nearer the middle it must
                # be, as friction would keep it.
                limit = dish.rim - r * 1.1 - 0.45 * max(0.0, q.z - dish.floor - 0.04)
                limit = max(limit, 0.4 * dish.rim)
                if radial > limit:
                    p.x -= q.x * (1 - limit / radial)
                    p.y -= q.y * (1 - limit / radial)
                    q = p + c
                    radial = limit
                floor = dish.inner(radial + r * 0.5) + r
                if q.z < floor:
                    p.z += floor - q.z
    return pos


def build_scene(rng):
    mats = {"ground": ground_material(), "board": board_material(), "dish": dish_material(),
            "skin": skin_material(), "seed": seed_material(), "flesh": flesh_material(),
            "calyx": leaf_material("calyx", CALYX, (0.012, 0.16, 0.075, 1.0), 1.0),
            "stem": leaf_material("stem", STEM, (0.02, 0.15, 0.08, 1.0), 0.0, fibres=True)}

    mesh_object("ground", [[Vector((x, y, 0)) for x in (-3, 3)] for y in (-3, 0.19)],
                         [mats["ground"]], closed_u=False)
    board = bpy.data.objects.new("board", bpy.data.meshes.new("board"))
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bm.to_mesh(board.data)
    bm.free()
    board.data.materials.append(mats["board"])
    board.scale = (1.6, 0.022, 0.7)
    board.location = (0, 0.19 + 0.011, 0.35)
    bpy.context.scene.collection.objects.link(board)

    dish_obj, dish = make_dish(mats)

    count = 26
    halves = {3, 9, 14, 19}
    camera_dir = Vector((0, -1, 0.55)).normalized()
    made, bodies = [], []
    for k in range(count):
        halved = k in halves
        obj, parts, shape = make_berry(rng, f"berry{k}", mats, halved)
        if halved:
            # A cut half lies on its back, its face turned up and a little toward the camera.
            face = (Vector((0, 0, 1)) + camera_dir * 0.8
                    + Vector((rng.uniform(-0.35, 0.35), rng.uniform(-0.2, 0.2), 0))).normalized()
            axis = face.orthogonal().normalized()
            axis.rotate(Matrix.Rotation(rng.uniform(0, 2 * math.pi), 3, face))
            x, z = face, axis
            y = z.cross(x)
            rot = Matrix((x, y, z)).transposed()
        else:
            # Whole berries fall most often on their sides, now and then tip down between
            # others or calyx down, each tilted as it landed.
            tilt = math.radians(rng.uniform(62, 118) if rng.random() < 0.8 else
                                rng.choice((rng.uniform(25, 60), rng.uniform(120, 150))))
            rot = (Matrix.Rotation(rng.uniform(0, 2 * math.pi), 3, "Z")
                   @ Matrix.Rotation(tilt, 3, "X")
                   @ Matrix.Rotation(rng.uniform(0, 2 * math.pi), 3, "Z"))
        made.append((parts, shape, rot))
        bodies.append((body_spheres(shape, rot, halved), halved))
    # The halves last, so they come to rest on the heap rather than under it.
    order = sorted(range(count), key=lambda k: k in halves)
    centres = place_berries(rng, [bodies[k] for k in order], dish)
    for k, centre in zip(order, centres):
        parts, shape, rot = made[k]
        mid = Vector((0, 0, shape.length * 0.5))
        world = Matrix.Translation(centre) @ rot.to_4x4() @ Matrix.Translation(-mid)
        for part in parts:
            part.matrix_world = world
    return mats


def area_light(scene, name, size, energy, colour, location, aim):
    """A rectangular area light of size (x, y) metres at location, facing the point aim."""
    light = bpy.data.lights.new(name, "AREA")
    light.shape = "RECTANGLE"
    light.size, light.size_y = size
    light.energy = energy
    light.color = colour
    obj = bpy.data.objects.new(name, light)
    obj.location = location
    obj.rotation_euler = (Vector(aim) - obj.location).to_track_quat("-Z", "Y").to_euler()
    scene.collection.objects.link(obj)


# The room round the set, lit and reflected in the glaze and the fruit's wet coat: a real
# photographed room (an HDR light probe that Blender's data package ships under CC0, a hotel
# room with a curtained window and ceiling downlights), so the surfaces pick up the uneven light
# of real lamps, walls and floor rather than an even sky.
PROBE = "interior.exr"
# Turned about the vertical so that its brightest downlight stands front left above, where the
# softbox is: unturned it lies 16 degrees round from the scene's x axis (51 up), the softbox
# -129 degrees round. The window then lies on the left, low, and the second downlight front right.
PROBE_TURN = math.radians(16.0 + 129.3)
PROBE_STRENGTH = 0.8
PROBE_BALANCE = (1.03 / 1.14, 1.0, 1.03 / 0.95)
# The brightest the room is seen after a bounce: above all but its lamps (99.9 % of it lies under
# 16), and keeping 59 % of its light, the lamps the rest.
PROBE_CAP = 20.0


def probe_path():
    folder = bpy.utils.system_resource("DATAFILES", path="studiolights/world")
    path = f"{folder}/{PROBE}" if folder else ""
    if not folder or not os.path.isfile(path):
        sys.exit(f"scene.py: no light probe {PROBE} in Blender's data files (blender-data)")
    return path


def light_and_camera(scene):
    world = bpy.data.worlds.new("studio")
    world.use_nodes = True
    tree = world.node_tree
    bg = tree.nodes["Background"]
    env = tree.nodes.new("ShaderNodeTexEnvironment")
    env.image = bpy.data.images.load(probe_path())
    env.image.colorspace_settings.name = "Linear"
    env.interpolation = "Linear"
    turn = tree.nodes.new("ShaderNodeMapping")
    turn.inputs["Rotation"].default_value = (0.0, 0.0, PROBE_TURN)
    tree.links.new(tree.nodes.new("ShaderNodeTexCoord").outputs["Generated"],
                   turn.inputs["Vector"])
    tree.links.new(turn.outputs[0], env.inputs["Vector"])
    # White-balanced, as a photographer would set the camera for the room: its lamps are warm
    # (on average red 1.10 and blue 0.92 of green), and left so they would take the blue out of
    # the shade that the cyan fill card puts there, as the room's own light fills it too.
    balance = tree.nodes.new("ShaderNodeMixRGB")
    balance.blend_type = "MULTIPLY"
    balance.inputs["Fac"].default_value = 1.0
    tree.links.new(env.outputs["Color"], balance.inputs["Color1"])
    balance.inputs["Color2"].default_value = PROBE_BALANCE + (1.0,)
    # Its downlights are tiny and thousands of times the room's brightness. Straight from them
    # to a surface they are sampled well, but reached after a bounce they came as rare, huge
    # samples: lone bright pixels on the board at any count of samples a render can afford.
    # After the first bounce the room is seen with its lamps capped, which leaves their light
    # in the direct lighting and their reflections whole.
    capped = tree.nodes.new("ShaderNodeMixRGB")
    capped.blend_type = "DARKEN"
    capped.inputs["Fac"].default_value = 1.0
    tree.links.new(balance.outputs["Color"], capped.inputs["Color1"])
    capped.inputs["Color2"].default_value = (PROBE_CAP,) * 3 + (1.0,)
    path = tree.nodes.new("ShaderNodeLightPath")
    after = tree.nodes.new("ShaderNodeMath")
    after.operation = "GREATER_THAN"
    tree.links.new(path.outputs["Ray Depth"], after.inputs[0])
    after.inputs[1].default_value = 0.5
    # A ray that leaves a mirror-like surface sees the lamps themselves, as glints.
    unless = tree.nodes.new("ShaderNodeMath")
    unless.operation = "SUBTRACT"
    tree.links.new(after.outputs[0], unless.inputs[0])
    tree.links.new(path.outputs["Is Glossy Ray"], unless.inputs[1])
    unless.use_clamp = True
    bounced = tree.nodes.new("ShaderNodeMixRGB")
    tree.links.new(unless.outputs[0], bounced.inputs["Fac"])
    tree.links.new(balance.outputs["Color"], bounced.inputs["Color1"])
    tree.links.new(capped.outputs["Color"], bounced.inputs["Color2"])
    tree.links.new(bounced.outputs["Color"], bg.inputs["Color"])
    bg.inputs["Strength"].default_value = PROBE_STRENGTH
    # Its lamps are small and bright: sampled from a map of the probe, or they speckle.
    world.cycles.sampling_method = "MANUAL"
    world.cycles.sample_map_resolution = 1024
    scene.world = world

    area_light(scene, "softbox", (0.8, 0.6), 320.0, (1.0, 1.0, 1.0), (-0.45, -0.55, 0.65),
               (0.0, 0.0, 0.05))
    # A large card on the right, as a photographer would stand there: it lifts the shadows the
    # key light throws, and lights them directly rather than only by what bounces off the room,
    # which takes far more samples to settle. It is tinted cyan, like the sky in a daylight
    # photograph, so that the shadows on the white ground and dish are blue-green where the
    # key light, white, leaves them; light off the fruit alone would make them green.
    area_light(scene, "fill card", (1.0, 0.8), 90.0, (0.35, 0.85, 1.0), (0.75, -0.35, 0.30),
               (0.0, 0.0, 0.04))

    cam_data = bpy.data.cameras.new("camera")
    cam_data.lens = 85.0
    cam_data.sensor_width = 36.0
    cam_data.dof.use_dof = True
    cam_data.dof.aperture_fstop = 8.0
    cam = bpy.data.objects.new("camera", cam_data)
    target = Vector((0.0, 0.0, 0.05))
    cam.location = target + Vector((0.0, -0.455, 0.31))
    cam.rotation_euler = (target + Vector((0, 0, 0.012)) - cam.location).to_track_quat(
        "-Z", "Y").to_euler()
    cam_data.dof.focus_distance = (cam.location - Vector((0, -0.04, 0.06))).length
    scene.collection.objects.link(cam)
    scene.camera = cam


def render_settings(scene, args):
    scene.render.engine = "CYCLES"
    cycles = scene.cycles
    cycles.device = "CPU"
    cycles.samples = args.samples
    cycles.sample_offset = args.first_sample
    # Every pixel takes every sample. Adaptive sampling stops pixels at moments that hang on the
    # threads' timing, so two renders of it differ; and here it saved no time, as the shadows
    # that set the grain ran to the limit anyway.
    cycles.use_adaptive_sampling = False
    cycles.use_denoising = False
    cycles.seed = 0
    cycles.use_animated_seed = False
    cycles.max_bounces = 6
    cycles.diffuse_bounces = 3
    cycles.glossy_bounces = 2
    cycles.transmission_bounces = 4
    cycles.volume_bounces = 0
    cycles.sample_clamp_indirect = 4.0
    cycles.caustics_reflective = False
    cycles.caustics_refractive = False
    cycles.blur_glossy = 1.0
    scene.render.resolution_x = scene.render.resolution_y = args.size
    scene.render.resolution_percentage = 100
    scene.render.film_transparent = False
    scene.view_settings.view_transform = "Standard"
    if args.region:
        x0, y0, x1, y1 = args.region
        scene.render.use_border = True
        scene.render.use_crop_to_border = False
        # Blender keeps the border as single floats and cuts border x size down to whole
        # pixels, so an edge at exactly x / size can land a pixel short: a region lost its top
        # row that way. A quarter pixel in, every edge lands where it is meant to.
        def edge(pixels):
            return min(1.0, (pixels + 0.25) / args.size)

        scene.render.border_min_x = edge(x0)
        scene.render.border_max_x = edge(x1)
        scene.render.border_min_y = edge(args.size - y1)
        scene.render.border_max_y = edge(args.size - y0)

    layer = scene.view_layers[0]
    for name in COVER_PASSES:
        aov = layer.aovs.add()
        aov.name = name
        aov.type = "COLOR"

    scene.use_nodes = True
    tree = scene.node_tree
    tree.nodes.clear()
    passes = tree.nodes.new("CompositorNodeRLayers")
    out = tree.nodes.new("CompositorNodeOutputFile")
    out.base_path = args.out
    out.format.file_format = "OPEN_EXR"
    out.format.color_depth = "32"
    out.format.exr_codec = "ZIP"
    out.file_slots.clear()
    for name in ("beauty",) + tuple(COVER_PASSES):
        out.file_slots.new(name)
        source = passes.outputs["Image" if name == "beauty" else name]
        tree.links.new(source, out.inputs[name])
    composite = tree.nodes.new("CompositorNodeComposite")
    tree.links.new(passes.outputs["Image"], composite.inputs["Image"])


def main():
    args = parse_args()
    started = time.time()
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    build_scene(random.Random(20260))
    light_and_camera(scene)
    render_settings(scene, args)
    print(f"scene built in {time.time() - started:.1f} s", file=sys.stderr)
    scene.frame_current = 1
    scene.render.filepath = args.out.rstrip("/") + "/composite_"
    bpy.ops.render.render(write_still=False)


main()
