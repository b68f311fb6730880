"""The reference photograph's scene, built and rendered by Blender's Cycles path tracer.

    blender -b --factory-startup -t 1 --python scene.py -- OUT_DIR [--size N] [--samples N]
        [--first-sample N] [--region X0 Y0 X1 Y1]

Writes OUT_DIR/beauty.exr (linear light) and OUT_DIR/cover_a.exr, cover_b.exr, cover_c.exr:
for every pixel, the share of its samples that struck each kind of surface, from which the
mask follows. finish.py turns them into the stored picture and its mask. The scene holds no
outside data: every shape, texture and light is made here, and every random choice comes from a
fixed seed, so the same Blender on one thread gives the same pixels (on several, Cycles differs
from run to run in the last bits).

Sizes are in metres: a dish 20 cm across, strawberries 5 to 6 cm long.
"""

import argparse
import math
import random
import sys
import time

import bmesh
import bpy
from mathutils import Matrix, Vector

# Written for Blender 3.x's material inputs; Blender 4 renamed the Principled BSDF's (Subsurface,
# Specular, Clearcoat...), so a 4.x run would fail half-way or quietly light a different scene.
if bpy.app.version[0] != 3:
    sys.exit(f"scene.py needs Blender 3.x, not {bpy.app.version_string}")

# The mask's label numbers: the red byte of reference_mask.bmp, and the enum in surface.h beside
# this file. Change both together.
NOTHING, GROUND, BOARD, DISH, SKIN, SEED, CALYX, STEM, FLESH = range(9)
# Each coverage pass holds three labels, one a channel.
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
    coords = m.node("ShaderNodeTexCoord").outputs["Object"]
    # Plain-sawn grain: growth rings run along the board's length (x) and are stacked up its
    # face (z; the face is the object's x-z plane). A ring's place up the face wanders with a
    # slow warp across the board, several rings' worth, so the lines bunch, spread and bow
    # into arches instead of lying straight; each ring is a pale early wood ending in a sharp,
    # darker late-wood line, and no two rings are quite the same shade.
    p = m.xyz(coords)
    slow = m.node("ShaderNodeTexNoise", Scale=2.5, Detail=2.0, Roughness=0.5)
    m.set(slow.inputs["Vector"], coords)
    wave = m.node("ShaderNodeTexNoise", Scale=14.0, Detail=2.0, Roughness=0.5)
    m.set(wave.inputs["Vector"], coords)
    place = m.math("ADD", m.math("MULTIPLY", p[2], 120.0),
                   m.math("ADD", m.math("MULTIPLY", m.math("SUBTRACT", slow.outputs["Fac"], 0.5),
                                        24.0),
                          m.math("MULTIPLY", m.math("SUBTRACT", wave.outputs["Fac"], 0.5), 1.5)))
    within = m.math("FRACT", place)
    ring = m.math("MULTIPLY", m.smooth(0.70, 0.97, within),
                  m.math("SUBTRACT", 1.0, m.smooth(0.97, 1.0, within)))
    shade = m.node("ShaderNodeTexWhiteNoise", _noise_dimensions="1D")
    m.set(shade.inputs["W"], m.math("FLOOR", place))
    ring = m.math("MULTIPLY", ring, m.math("ADD", m.math("MULTIPLY", shade.outputs["Value"], 0.6),
                                           0.4))
    pores_map = m.node("ShaderNodeMapping", Scale=(8.0, 220.0, 220.0))
    m.set(pores_map.inputs["Vector"], coords)
    pores = m.node("ShaderNodeTexNoise", Scale=6.0, Detail=6.0, Roughness=0.7)
    m.set(pores.inputs["Vector"], pores_map.outputs[0])
    fine = m.smooth(0.45, 0.75, pores.outputs["Fac"])
    patch = m.node("ShaderNodeTexNoise", Scale=1.3, Detail=2.0)
    m.set(patch.inputs["Vector"], coords)
    grain = m.math("ADD", m.math("MULTIPLY", ring, 0.75), m.math("MULTIPLY", fine, 0.25))
    base = m.ramp(patch.outputs["Fac"], [(0.3, (0.016, 0.230, 0.145)),
                                         (0.7, (0.024, 0.320, 0.205))])
    dark = (0.006, 0.100, 0.060)
    colour = m.mix(m.math("MULTIPLY", grain, 0.8), base, dark)
    bump = m.node("ShaderNodeBump", Strength=0.3, Distance=0.002)
    m.set(bump.inputs["Height"], m.math("SUBTRACT", 1.0, grain))
    rough = m.math("ADD", m.math("MULTIPLY", grain, 0.15), 0.45)
    bsdf = principled(m, Specular=0.35)
    m.set(bsdf.inputs["Base Color"], colour)
    m.set(bsdf.inputs["Roughness"], rough)
    m.set(bsdf.inputs["Normal"], bump.outputs[0])
    m.surface(bsdf.outputs[0])
    m.cover({BOARD: 1.0})
    return m.mat


def dish_material():
    m = Nodes("dish")
    # Glazed porcelain: a clear, sharp glaze coat over a body that lets a little light in.
    # The body is tinted green in the scene itself, so that where the picture must be deep
    # green the light is already green: the dish reads white only where the key light clips it.
    # A neutral body left the green to a blue black point far up the mapping's curve, which
    # magnified the render's noise in the dish's shade tenfold into speckle.
    tex = m.node("ShaderNodeTexNoise", Scale=40.0, Detail=4.0)
    wobble = m.node("ShaderNodeBump", Strength=0.04, Distance=0.001)
    m.set(wobble.inputs["Height"], tex.outputs["Fac"])
    bsdf = principled(m, **{"Base Color": (0.30, 0.68, 0.33, 1.0), "Roughness": 0.25,
                            "Specular": 0.5, "Clearcoat": 1.0, "Clearcoat Roughness": 0.03})
    m.set(bsdf.inputs["Clearcoat Normal"], wobble.outputs[0])
    m.surface(bsdf.outputs[0])
    m.cover({DISH: 1.0})
    return m.mat


def skin_material():
    m = Nodes("skin")
    info = m.node("ShaderNodeObjectInfo")
    coords = m.node("ShaderNodeTexCoord").outputs["Object"]
    axis = m.xyz(coords)
    # Achenes: one to a Voronoi cell, each in a small pit; the object's random number moves the
    # pattern so no two berries share it.
    shift = m.node("ShaderNodeVectorMath", _operation="ADD")
    m.set(shift.inputs[0], coords)
    offset = m.node("ShaderNodeCombineXYZ")
    for i in range(3):
        m.set(offset.inputs[i], m.math("MULTIPLY", info.outputs["Random"], 17.0 + 5 * i))
    m.set(shift.inputs[1], offset.outputs[0])
    cells = m.node("ShaderNodeTexVoronoi", _voronoi_dimensions="3D", _feature="F1",
                   Scale=190.0, Randomness=0.55)
    m.set(cells.inputs["Vector"], shift.outputs[0])
    d = cells.outputs["Distance"]
    seed = m.math("SUBTRACT", 1.0, m.smooth(0.14, 0.20, d))
    pit = m.math("SUBTRACT", 1.0, m.smooth(0.16, 0.45, d))
    height = m.math("SUBTRACT", m.math("MULTIPLY", seed, 0.9), m.math("MULTIPLY", pit, 1.0))
    # Colour: mottled, a little darker and bluer toward the tip, paler at the shoulder.
    mottle = m.node("ShaderNodeTexNoise", Scale=60.0, Detail=4.0, Roughness=0.55)
    m.set(mottle.inputs["Vector"], shift.outputs[0])
    along = m.math("DIVIDE", axis[2], 0.046)
    body = m.ramp(mottle.outputs["Fac"], [(0.35, (0.0001, 0.320, 0.015)),
                                         (0.65, (0.0002, 0.440, 0.022))])
    tip = m.mix(m.math("SUBTRACT", 1.0, m.smooth(0.0, 0.35, along)), body,
                (0.0001, 0.28, 0.018, 1.0))
    shoulder = m.mix(m.math("MULTIPLY", m.smooth(0.72, 1.0, along), 0.55), tip,
                     (0.0005, 0.46, 0.030, 1.0))
    achene = (0.0005, 0.20, 0.017, 1.0)
    colour = m.mix(seed, shoulder, achene)
    bump = m.node("ShaderNodeBump", Strength=0.9, Distance=0.0006)
    m.set(bump.inputs["Height"], height)
    fine = m.node("ShaderNodeTexNoise", Scale=900.0, Detail=2.0)
    bump2 = m.node("ShaderNodeBump", Strength=0.06, Distance=0.0002)
    m.set(bump2.inputs["Height"], fine.outputs["Fac"])
    m.set(bump2.inputs["Normal"], bump.outputs[0])
    # Wet and dry patches: the glaze of juice is uneven, so highlights break up instead of
    # lying on every berry like lacquer.
    wet_noise = m.node("ShaderNodeTexNoise", Scale=22.0, Detail=3.0, Roughness=0.5)
    m.set(wet_noise.inputs["Vector"], shift.outputs[0])
    wet = m.smooth(0.42, 0.68, wet_noise.outputs["Fac"])
    bsdf = principled(m, **{"Subsurface": 1.0, "Subsurface Radius": (0.0002, 0.003, 0.0005),
                            "Specular": 0.25, "Clearcoat Roughness": 0.03})
    m.set(bsdf.inputs["Base Color"], colour)
    m.set(bsdf.inputs["Subsurface Color"], colour)
    m.set(bsdf.inputs["Clearcoat"], m.math("ADD", m.math("MULTIPLY", wet, 0.45), 0.08))
    m.set(bsdf.inputs["Roughness"], m.math("ADD", m.math("ADD", m.math("MULTIPLY", seed, 0.3),
                                                         m.math("MULTIPLY", wet, -0.12)), 0.32))
    m.set(bsdf.inputs["Normal"], bump2.outputs[0])
    m.set(bsdf.inputs["Clearcoat Normal"], bump2.outputs[0])
    m.surface(bsdf.outputs[0])
    m.cover({SKIN: m.math("SUBTRACT", 1.0, m.math("ROUND", seed)),
             SEED: m.math("ROUND", seed)})
    return m.mat


def flesh_material():
    m = Nodes("flesh")
    coords = m.node("ShaderNodeTexCoord").outputs["Object"]
    p = m.xyz(coords)
    warp = m.node("ShaderNodeTexNoise", Scale=90.0, Detail=3.0, Roughness=0.6)
    m.set(warp.inputs["Vector"], coords)
    # The cut face lies in the berry's y-z plane. A pale pith runs up the middle, uneven at its
    # edge; bundles of pale fibres leave it and fan out to the achenes under the skin, curving
    # as they go; between them the flesh is darker and a little mottled.
    cy = m.math("DIVIDE", p[1], 0.0060)
    cz = m.math("DIVIDE", m.math("SUBTRACT", p[2], 0.027), 0.016)
    core_r = m.math("ADD", m.math("SQRT", m.math("ADD", m.math("MULTIPLY", cy, cy),
                                                 m.math("MULTIPLY", cz, cz))),
                    m.math("MULTIPLY", m.math("SUBTRACT", warp.outputs["Fac"], 0.5), 0.5))
    angle = m.math("ARCTAN2", p[1], m.math("SUBTRACT", p[2], 0.020))
    bend = m.math("MULTIPLY", core_r, 0.35)
    fan = m.math("SINE", m.math("ADD", m.math("MULTIPLY", m.math("ADD", angle, bend), 34.0),
                                m.math("MULTIPLY", warp.outputs["Fac"], 5.0)))
    fibre = m.math("MULTIPLY", m.smooth(0.55, 0.95, fan), m.smooth(0.85, 1.4, core_r))
    core = m.math("SUBTRACT", 1.0, m.smooth(0.7, 1.05, core_r))
    mottle = m.node("ShaderNodeTexNoise", Scale=260.0, Detail=2.0)
    m.set(mottle.inputs["Vector"], coords)
    pale = (0.045, 0.40, 0.17, 1.0)
    outer = m.mix(m.math("MULTIPLY", mottle.outputs["Fac"], 0.6), (0.003, 0.30, 0.022, 1.0),
                  (0.002, 0.20, 0.016, 1.0))
    colour = m.mix(m.math("MAXIMUM", core, m.math("MULTIPLY", fibre, 0.7)), outer, pale)
    bump = m.node("ShaderNodeBump", Strength=0.3, Distance=0.0004)
    m.set(bump.inputs["Height"], m.math("ADD", m.math("MULTIPLY", fibre, 0.6),
                                        m.math("MULTIPLY", mottle.outputs["Fac"], 0.5)))
    bsdf = principled(m, **{"Roughness": 0.18, "Specular": 0.6, "Subsurface": 1.0,
                            "Subsurface Radius": (0.0008, 0.004, 0.002)})
    m.set(bsdf.inputs["Base Color"], colour)
    m.set(bsdf.inputs["Subsurface Color"], colour)
    m.set(bsdf.inputs["Normal"], bump.outputs[0])
    m.surface(bsdf.outputs[0])
    m.cover({FLESH: 1.0})
    return m.mat


def leaf_material(name, label, colour, veins):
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
        for i in range(nu):
            ring = (row[i], row[(i + 1) % nu], v) if pole is top_pole else \
                (row[(i + 1) % nu], row[i], v)
            bm.faces.new(ring)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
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


class BerryShape:
    """One strawberry's outline: tip at the origin, calyx up the local z axis."""

    def __init__(self, rng, length, radius):
        self.length = length
        self.radius = radius
        self.lumps = [(rng.uniform(0.02, 0.07), rng.randint(2, 5), rng.uniform(0, 6.3))
                      for _ in range(3)]
        self.squash = rng.uniform(0.80, 0.97)
        self.point = rng.uniform(0.10, 0.40)

    def profile(self, v):
        """(radius, height) at v from 0 (tip) to 1 (top)."""
        phi = math.pi * v
        t = (1 - math.cos(phi)) / 2
        r = self.radius * math.sin(phi) ** 0.85 * (self.point + (1 - self.point) * t ** 0.6)
        z = self.length * t
        if t > 0.5:
            z = self.length * (0.5 + (t - 0.5) * 0.62)
        # The calyx sits in a shallow hollow at the top.
        z -= 0.004 * math.exp(-(r / (0.35 * self.radius)) ** 2) * (t > 0.5)
        return r, z

    def point_at(self, u, v):
        r, z = self.profile(v)
        t = z / self.length
        bulge = 1 + sum(a * math.sin(k * u + ph) for a, k, ph in self.lumps) * math.sin(
            math.pi * min(1.0, t * 1.2))
        return Vector((r * bulge * math.cos(u), r * bulge * self.squash * math.sin(u), z))

    def top(self):
        return self.profile(1.0)[1]

    def surface_height(self, radial):
        """Height of the upper surface at a distance from the axis."""
        best = None
        for k in range(60, 101):
            r, z = self.profile(k / 100)
            if r >= radial:
                best = z
        return best if best is not None else self.profile(0.6)[1]


def make_berry(rng, name, mats, halved):
    # Long, conical berries and short, round ones, large and small, as a punnet holds them.
    length = rng.uniform(0.040, 0.062)
    shape = BerryShape(rng, length, length * rng.uniform(0.36, 0.52))
    nu, nv = 48, 40
    rows = [[shape.point_at(2 * math.pi * i / nu, j / nv) for i in range(nu)]
            for j in range(1, nv)]
    obj = mesh_object(name, rows, [mats["skin"], mats["flesh"]], bottom_pole=(0, 0, 0),
                      top_pole=(0, 0, shape.top()))
    if halved:
        bm = bmesh.new()
        bm.from_mesh(obj.data)
        bmesh.ops.bisect_plane(bm, geom=bm.verts[:] + bm.edges[:] + bm.faces[:],
                               plane_co=(0, 0, 0), plane_no=(1, 0, 0), clear_outer=True)
        edges = [e for e in bm.edges if e.is_boundary]
        cap = bmesh.ops.holes_fill(bm, edges=edges, sides=0)["faces"]
        for f in cap:
            f.material_index = 1
            f.smooth = False
        bm.normal_update()
        bm.to_mesh(obj.data)
        bm.free()
        obj.data.use_auto_smooth = True
        obj.data.auto_smooth_angle = math.radians(50)
    parts = [obj]
    parts += make_calyx(rng, name, shape, mats, halved)
    return obj, parts, shape


def make_calyx(rng, name, shape, mats, halved):
    parts = []
    top = shape.top()
    count = rng.randint(8, 11)
    start = rng.uniform(0, 2 * math.pi)
    for k in range(count):
        a = start + 2 * math.pi * k / count + rng.uniform(-0.15, 0.15)
        if halved and math.cos(a) > 0.1:
            continue  # the cut took this side's leaves
        length = shape.radius * rng.uniform(0.50, 0.75)
        width = shape.radius * rng.uniform(0.17, 0.23)
        curl = rng.uniform(0.15, 0.55) * length
        twist = rng.uniform(-0.25, 0.25)
        d = Vector((math.cos(a), math.sin(a), 0))
        side = Vector((-math.sin(a), math.cos(a), 0))
        rows = []
        n_along = 10
        for j in range(n_along + 1):
            t = j / n_along
            radial = 0.0015 + t * length
            lift = 0.0012 + curl * t ** 2.6
            base_z = shape.surface_height(radial * 0.95)
            centre = d * radial + Vector((0, 0, base_z + lift))
            half = width * (math.sin(math.pi * min(1.0, 0.12 + t)) ** 0.8) * (1 - 0.85 * t ** 3)
            row = []
            for i in range(5):
                s = (i - 2) / 2
                cup = 0.18 * width * s * s
                row.append(centre + side * (s * half) + Vector((0, 0, cup + twist * s * half)))
            rows.append(row)
        leaf = mesh_object(f"{name}_sepal{k}", rows, [mats["calyx"]], closed_u=False, uvs=True)
        solid = leaf.modifiers.new("thickness", "SOLIDIFY")
        solid.thickness = 0.0005
        sub = leaf.modifiers.new("smooth", "SUBSURF")
        sub.levels = sub.render_levels = 1
        parts.append(leaf)
    curve = bpy.data.curves.new(f"{name}_stem", "CURVE")
    curve.dimensions = "3D"
    curve.bevel_depth = 0.0011
    curve.bevel_resolution = 3
    spline = curve.splines.new("BEZIER")
    spline.bezier_points.add(1)
    lean = Vector((rng.uniform(-1, 1), rng.uniform(-1, 1), 0)) * 0.004
    p0 = Vector((0, 0, top - 0.001))
    p1 = p0 + Vector((0, 0, rng.uniform(0.008, 0.013))) + lean
    for bp, p in zip(spline.bezier_points, (p0, p1)):
        bp.co = p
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


def place_berries(rng, shapes, dish):
    """Drops the berries into the dish as balls and lets them settle: overlaps pushed apart,
    everything pulled down and held inside the dish. A heap without a physics simulation."""
    n = len(shapes)
    ball = [max(s.radius, s.length / 2) * 0.92 for s in shapes]
    pos = []
    for k in range(n):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(0, dish.rim - 0.03)
        pos.append(Vector((r * math.cos(a), r * math.sin(a) * 0.8, 0.03 + 0.02 * k)))
    for _ in range(400):
        for k in range(n):
            pos[k].z -= 0.0015
        for i in range(n):
            for j in range(i + 1, n):
                d = pos[j] - pos[i]
                gap = ball[i] + ball[j] - d.length
                if gap > 0:
                    push = d.normalized() * (gap / 2) if d.length > 1e-9 else Vector((0, 0, gap))
                    pos[i] -= push
                    pos[j] += push
        for k in range(n):
            p = pos[k]
            radial = math.hypot(p.x, p.y)
            # A heap, not a layer: the higher a berry lies, the nearer the middle it must be,
            # as friction would keep it.
            limit = dish.rim - ball[k] * 0.9 - 0.45 * max(0.0, p.z - dish.floor - 1.5 * ball[k])
            limit = max(limit, 0.3 * dish.rim)
            if radial > limit and radial > 1e-9:
                p.x *= limit / radial
                p.y *= limit / radial
                radial = limit
            floor = dish.inner(radial + ball[k] * 0.5) + ball[k] * 0.95
            if p.z < floor:
                p.z = floor
    return pos


def build_scene(rng):
    mats = {"ground": ground_material(), "board": board_material(), "dish": dish_material(),
            "skin": skin_material(), "flesh": flesh_material(),
            "calyx": leaf_material("calyx", CALYX, (0.012, 0.16, 0.075, 1.0), 1.0),
            "stem": leaf_material("stem", STEM, (0.03, 0.22, 0.12, 1.0), 0.0)}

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

    count = 24
    halves = {3, 9, 14, 19}
    shapes, objects = [], []
    for k in range(count):
        obj, parts, shape = make_berry(rng, f"berry{k}", mats, k in halves)
        shapes.append(shape)
        objects.append((obj, parts, k in halves))
    centres = place_berries(rng, shapes, dish)
    camera_dir = Vector((0, -1, 0.55)).normalized()
    for (obj, parts, halved), shape, centre in zip(objects, shapes, centres):
        # Whole berries lie on their sides at random; cut ones lie on their backs, face up.
        mid = Vector((0, 0, shape.length * 0.5))
        if halved:
            # A cut half lies on its back on the heap, its face turned up and a little toward
            # the camera.
            face = (Vector((0, 0, 1)) + camera_dir
                    + Vector((rng.uniform(-0.35, 0.35), rng.uniform(-0.2, 0.2), 0))).normalized()
            axis = face.orthogonal().normalized()
            axis.rotate(Matrix.Rotation(rng.uniform(0, 2 * math.pi), 3, face))
            x = face
            z = axis
            y = z.cross(x)
            rot = Matrix((x, y, z)).transposed()
        else:
            # Lying on their sides, mostly across the view: few show the camera their calyx.
            tilt = rng.uniform(math.radians(65), math.radians(110))
            spin = rng.choice((0.0, math.pi)) + rng.uniform(-0.7, 0.7)
            rot = (Matrix.Rotation(spin, 3, "Z") @ Matrix.Rotation(tilt, 3, "X")
                   @ Matrix.Rotation(rng.uniform(0, 2 * math.pi), 3, "Z"))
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


def light_and_camera(scene):
    world = bpy.data.worlds.new("studio")
    world.use_nodes = True
    bg = world.node_tree.nodes["Background"]
    # The room around the set: a dim fill, as from white walls, faintly green-cyan.
    bg.inputs["Color"].default_value = (0.80, 0.93, 0.97, 1.0)
    bg.inputs["Strength"].default_value = 0.5
    scene.world = world

    area_light(scene, "softbox", (0.8, 0.6), 320.0, (1.0, 1.0, 1.0), (-0.45, -0.55, 0.65),
               (0.0, 0.0, 0.05))
    # A large white card on the right, as a photographer would stand there: it lifts the
    # shadows the key light throws, and lights them directly rather than only by what bounces
    # off the room, which takes far more samples to settle.
    area_light(scene, "fill card", (1.0, 0.8), 90.0, (0.96, 1.0, 0.98), (0.75, -0.35, 0.30),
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
