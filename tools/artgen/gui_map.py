#!/usr/bin/env python3
"""Generates the world map's art for the main module: the map picture (three 614 x 1023 sections side by side),
the high-cloud overlay, the building pictures and click effect, the drifting clouds and the placement file.

Run from the repository root: python3 tools/artgen/gui_map.py
Map coordinates: the map is 614 wide and 3 x 1023 tall, y growing downwards from its top; a placement point
(x, y) (origin bottom-left, y upwards) stands at (x, 3069 - y). Section 0 is the bottom third of the map and is the
left third of the picture.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gui_kit import (CORAL, CREAM, GOLD, INK, LILAC, MINT, ROSE, SKY, WHITE, Svg, circle, darker, ellipse, f, grey,
                     group, lighter, path, poly, rect, rounded_star, text)
from gui_scenery import (LEAF, TRUNK, boutique, bush, catmull_rom, flower, fluffy_cloud, house, pine,
                         sample_catmull_rom, tree)
import gui_icons as icon

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MAIN = os.path.join(ROOT, "assets", "main")
SECTION_W, SECTION_H, SECTIONS = 614, 1023, 3
MAP_H = SECTION_H * SECTIONS

PLACEMENT = [("buttons/gameroom", 153, 200), ("buttons/house", 493, 415), ("buttons/mart", 395, 593),
             ("buttons/painting", 123, 699), ("buttons/shop", 103, 913), ("buttons/shop", 430, 1085),
             ("buttons/painting", 370, 1310), ("buttons/painting", 73, 1480), ("buttons/painting", 88, 1643),
             ("buttons/painting", 250, 1781), ("buttons/painting", 460, 1953), ("buttons/painting", 270, 2083),
             ("buttons/painting", 240, 2433), ("buttons/painting", 462, 2544), ("buttons/painting", 435, 2695),
             ("buttons/painting", 260, 2790)]
BUILDING = 150           # the hit area, and the building picture's size after its 0.9 x 0.85 scale
STAND_W, STAND_H = 167, 176

GRASS = "#B9E29A"
GRASS_PARK = "#A3D98A"
SAND = "#F8E3B2"
SEA = "#8ED3F2"
LAVENDER = "#DCCFF3"
PAVING = "#F3E6D8"


def buildings():
    """Top-left corners of the building pictures in map coordinates."""
    return [(x, MAP_H - y) for _, x, y in PLACEMENT]


def path_points():
    pts = [(300, MAP_H + 20)]
    for x, y in buildings():
        pts.append((min(560, max(50, x + 75)), y + BUILDING - 8))
    pts.append((300, 262))
    return pts


class Keepout:
    """Places already used (path, buildings, water): decorations keep away from them."""

    def __init__(self):
        self.samples = sample_catmull_rom(path_points(), 30)
        self.boxes = [(x - 12, y - 20, x + BUILDING + 12, y + BUILDING + 14) for x, y in buildings()]
        self.discs = []

    def free(self, x, y, r):
        for px, py in self.samples:
            if (px - x) ** 2 + (py - y) ** 2 < (r + 30) ** 2:
                return False
        for x0, y0, x1, y1 in self.boxes:
            if x0 - r < x < x1 + r and y0 - r < y < y1 + r * 0.3:
                return False
        for cx, cy, rr in self.discs:
            if (cx - x) ** 2 + (cy - y) ** 2 < (rr + r) ** 2:
                return False
        return True

    def take(self, x, y, r):
        self.discs.append((x, y, r))


def scatter(rng, keep, count, y0, y1, r_range, draw, x0=10, x1=604, tries=40):
    out = []
    for _ in range(count):
        for _ in range(tries):
            x = rng.uniform(x0, x1)
            y = rng.uniform(y0, y1)
            r = rng.uniform(*r_range)
            if keep.free(x, y, r):
                keep.take(x, y, r)
                out.append((y, draw(x, y, r)))
                break
    return out


def landscape():
    rng = random.Random(20240611)
    keep = Keepout()
    back = []      # ground, water, paths: drawn first
    items = []     # (y, svg) standing things, drawn in y order so that lower ones overlap higher ones

    # Ground bands: castle hills (top), beach, park, town (bottom).
    back.append(rect(0, 0, SECTION_W, MAP_H, 0, fill=GRASS))
    back.append(path("M0 0 H614 V930 Q460 880 300 935 Q150 985 0 930 Z", fill=LAVENDER))
    for i, (y, amp, col) in enumerate(((260, 40, "#E6DBF7"), (520, 50, "#D2C3EF"), (760, 45, "#E2D6F6"))):
        back.append(path("M0 %s Q160 %s 310 %s T614 %s V%s H0 Z" % (f(y), f(y - amp), f(y), f(y - amp * 0.4),
                                                                      f(y + 200)), fill=col))
    back.append(path("M0 930 Q150 985 300 935 Q460 880 614 930 V1590 Q470 1640 300 1600 Q140 1560 0 1610 Z",
                     fill=SAND))
    back.append(path("M0 1610 Q140 1560 300 1600 Q470 1640 614 1590 V2150 Q450 2110 300 2140 Q140 2170 0 2130 Z",
                     fill=GRASS_PARK))
    # Sea along the left of the beach and a cove at the right.
    sea_left = "M0 960 Q70 990 60 1080 Q40 1180 70 1270 Q90 1350 40 1400 Q20 1420 0 1420 Z"
    back.append(path(sea_left, fill=SEA))
    back.append(path(sea_left, fill="none", stroke=WHITE, sw=5, opacity=0.7))
    keep.discs.append((20, 1190, 80))
    cove = (565, 1500, 165, 118)
    back.append(ellipse(cove[0], cove[1], cove[2] + 10, cove[3] + 10, fill=lighter(SAND, 0.4)))
    back.append(ellipse(*cove, fill=SEA))
    back.append(ellipse(cove[0] + 10, cove[1] + 12, cove[2] - 30, cove[3] - 30, fill=darker(SEA, 0.1)))
    keep.discs.append((cove[0], cove[1], 150))
    for k in range(9):
        wx = 440 + (k % 3) * 55 + (k // 3) * 15
        wy = 1440 + (k // 3) * 45
        back.append(path("M%s %s q8 -6 16 0 q8 6 16 0" % (f(wx), f(wy)), fill="none", stroke=WHITE, sw=2.5,
                         opacity=0.8))
    for k in range(6):
        wy = 1020 + k * 65
        back.append(path("M%s %s q6 -5 12 0 q6 5 12 0" % (f(8 + (k % 2) * 10), f(wy)), fill="none", stroke=WHITE,
                         sw=2.2, opacity=0.8))
    # Park pond and flower beds.
    pond = (180, 1935, 88, 52)
    back.append(ellipse(pond[0], pond[1], pond[2] + 8, pond[3] + 8, fill="#7FC27A"))
    back.append(ellipse(*pond, fill="#9FDCF2"))
    back.append(ellipse(pond[0] - 20, pond[1] - 12, 30, 10, fill=WHITE, opacity=0.5))
    for lx, ly in ((150, 1950), (215, 1920), (190, 1960)):
        back.append(ellipse(lx, ly, 11, 6, fill="#6DBE6A"))
    keep.discs.append((pond[0], pond[1], 95))
    # Town: paved plaza and streets under the path.
    back.append(path("M0 2150 Q140 2170 300 2140 Q450 2110 614 2150 V3069 H0 Z", fill="#C4E7A8"))
    for bx, by in buildings()[:5]:
        back.append(rect(bx - 8, by + 100, BUILDING + 16, 62, 26, fill=PAVING, stroke="#E5D3C0", sw=2))
    for y in range(2230, 3069, 170):
        back.append(rect(0, y, 614, 6, 3, fill="#D6EDBF"))

    # The path: a wide cream ribbon with a dotted centre line.
    d = catmull_rom(path_points())
    back.append(path(d, fill="none", stroke="#D9BFA0", sw=46))
    back.append(path(d, fill="none", stroke="#FBEBD3", sw=38))
    back.append(path(d, fill="none", stroke=WHITE, sw=4, extra='stroke-dasharray="2 14"'))

    # Castle at the top, behind building 16.
    items.append((270, castle(300, 268)))
    keep.discs.append((300, 150, 170))

    # Town houses, shops and lamps.
    palette = [(CREAM, CORAL), ("#FFE9D6", ROSE), ("#EAF6FF", SKY), ("#F1FFF8", "#4CC2A6"), ("#FFF6D8", "#F4A43C")]

    def town_house(x, y, r):
        wall, roof = palette[rng.randrange(len(palette))]
        return house(x, y, r * 1.6, r * 1.5, wall, roof)
    items += scatter(rng, keep, 26, 2170, 3050, (26, 36), town_house)
    items += scatter(rng, keep, 26, 2170, 3060, (12, 20), lambda x, y, r: tree(x, y, r, LEAF))
    items += scatter(rng, keep, 20, 2170, 3060, (6, 9), lambda x, y, r: flower(x, y, r,
                                                                               [CORAL, ROSE, GOLD, LILAC][int(r) % 4]))
    # Park: many trees, bushes and flowers.
    items += scatter(rng, keep, 36, 1600, 2140, (13, 22),
                     lambda x, y, r: tree(x, y, r, [LEAF, "#8BD27A", "#69BE6B"][int(r) % 3]))
    items += scatter(rng, keep, 18, 1600, 2140, (10, 16),
                     lambda x, y, r: bush(x, y, r, "#79C96E", [CORAL, WHITE, GOLD][int(r) % 3]))
    items += scatter(rng, keep, 30, 1600, 2140, (5, 8), lambda x, y, r: flower(x, y, r, [ROSE, GOLD, WHITE][int(r) % 3]))
    # Beach: palms, umbrellas, shells.
    items += scatter(rng, keep, 12, 960, 1580, (18, 26), lambda x, y, r: palm(x, y, r), x0=80)
    items += scatter(rng, keep, 9, 960, 1580, (14, 18), lambda x, y, r: umbrella(x, y, r,
                                                                                [ROSE, SKY, GOLD][int(r) % 3]), x0=80)
    items += scatter(rng, keep, 14, 960, 1580, (4, 6), lambda x, y, r: shell(x, y, r), x0=80)
    # Castle hills: pines and lavender bushes.
    items += scatter(rng, keep, 30, 40, 920, (22, 34), lambda x, y, r: pine(x, y, r * 2.2,
                                                                             ["#6CC3A0", "#5BB58A"][int(r) % 2]))
    items += scatter(rng, keep, 22, 40, 920, (9, 14), lambda x, y, r: bush(x, y, r, "#B49BE3", WHITE))

    items.sort(key=lambda it: it[0])
    return "".join(back) + "".join(s for _, s in items)


def castle(cx, base):
    """A pastel castle standing on (cx, base), about 280 wide and 240 high."""
    wall, edge, roof = "#FFF3F8", darker("#FFF3F8", 0.5), ROSE
    parts = [ellipse(cx, base, 160, 16, fill="#3A2038", opacity=0.14),
             rect(cx - 110, base - 130, 220, 130, 6, fill=wall, stroke=edge, sw=2.5),
             rect(cx + 20, base - 130, 90, 130, 0, fill=darker(wall, 0.06))]
    for i in range(9):
        parts.append(rect(cx - 110 + i * 25, base - 145, 14, 18, 2, fill=wall, stroke=edge, sw=2))
    for tx, h, w in ((-125, 190, 50), (125, 190, 50), (-55, 215, 44), (55, 215, 44), (0, 250, 60)):
        x0 = cx + tx - w / 2
        parts.append(rect(x0, base - h, w, h, 4, fill=wall, stroke=edge, sw=2.5))
        parts.append(rect(x0 + w * 0.55, base - h, w * 0.45, h, 0, fill=darker(wall, 0.06)))
        parts.append(poly([(x0 - 6, base - h + 2), (x0 + w / 2, base - h - w * 1.2), (x0 + w + 6, base - h + 2)],
                          fill=roof, stroke=darker(roof, 0.3), sw=2.5))
        parts.append(poly([(x0 + w / 2, base - h - w * 1.2), (x0 + w + 6, base - h + 2), (x0 + w / 2, base - h + 2)],
                          fill=darker(roof, 0.12)))
        parts.append(path("M%s %s v-22" % (f(x0 + w / 2), f(base - h - w * 1.2)), stroke=edge, sw=2, fill="none"))
        parts.append(poly([(x0 + w / 2, base - h - w * 1.2 - 22), (x0 + w / 2 + 18, base - h - w * 1.2 - 16),
                           (x0 + w / 2, base - h - w * 1.2 - 10)], fill=[GOLD, MINT, SKY][int(abs(tx)) % 3]))
        parts.append(rect(x0 + w * 0.3, base - h + 30, w * 0.4, w * 0.5, w * 0.2, fill=SKY, stroke=edge, sw=1.5))
    parts.append(path("M%s %s v-52 a32 32 0 0 1 64 0 v52 Z" % (f(cx - 32), f(base)), fill=darker(roof, 0.2),
                      stroke=edge, sw=2.5))
    parts.append(rounded_star(cx, base - 200, 10, fill=GOLD))
    return "".join(parts)


def palm(x, y, r):
    parts = [ellipse(x + r * 0.3, y, r * 0.9, r * 0.2, fill="#3A2038", opacity=0.12),
             path("M%s %s Q%s %s %s %s" % (f(x), f(y), f(x - r * 0.15), f(y - r), f(x + r * 0.25), f(y - r * 2)),
                  fill="none", stroke=TRUNK, sw=r * 0.22)]
    top = (x + r * 0.25, y - r * 2)
    for a in (-160, -120, -60, -20, 30, 150):
        rad = math.radians(a)
        ex, ey = top[0] + math.cos(rad) * r * 1.2, top[1] + math.sin(rad) * r * 0.8 + r * 0.3
        mx, my = top[0] + math.cos(rad) * r * 0.6, top[1] + math.sin(rad) * r * 0.6 - r * 0.35
        parts.append(path("M%s %s Q%s %s %s %s" % (f(top[0]), f(top[1]), f(mx), f(my), f(ex), f(ey)),
                          fill="none", stroke="#4FAF6A", sw=r * 0.28))
    parts.append(circle(top[0] - r * 0.1, top[1] + r * 0.15, r * 0.14, fill="#8B5A3C"))
    return "".join(parts)


def umbrella(x, y, r, colour):
    return "".join([
        ellipse(x + r * 0.4, y, r * 1.0, r * 0.25, fill="#3A2038", opacity=0.12),
        path("M%s %s L%s %s" % (f(x), f(y), f(x), f(y - r * 1.6)), stroke=WHITE, sw=r * 0.12, fill="none"),
        path("M%s %s Q%s %s %s %s Z" % (f(x - r * 1.1), f(y - r * 1.4), f(x), f(y - r * 2.8), f(x + r * 1.1),
                                        f(y - r * 1.4)), fill=colour, stroke=darker(colour, 0.3), sw=1.5),
        path("M%s %s Q%s %s %s %s" % (f(x), f(y - r * 1.4), f(x + r * 0.2), f(y - r * 2.2), f(x), f(y - r * 2.1)),
             fill="none", stroke=WHITE, sw=r * 0.12),
        rect(x - r * 1.3, y - r * 0.35, r * 1.0, r * 0.4, r * 0.15, fill=WHITE, stroke="#E0C9A8", sw=1),
    ])


def shell(x, y, r):
    return ellipse(x, y, r, r * 0.75, fill="#FFD3D9", stroke="#F09AAF", sw=1)


def map_picture():
    s = Svg(SECTION_W * SECTIONS, SECTION_H)
    s.define('<g id="land">%s</g>' % landscape())
    for i in range(SECTIONS):
        top = MAP_H - SECTION_H * (i + 1)
        s.add('<svg x="%d" y="0" width="%d" height="%d" viewBox="0 %d %d %d" overflow="hidden">'
              '<use xlink:href="#land"/></svg>' % (SECTION_W * i, SECTION_W, SECTION_H, top, SECTION_W, SECTION_H))
    s.save(os.path.join(MAIN, "images", "worldmap.jpg.svg"))


def cirrus():
    """High wisps over the top section (the overlay is stretched to 1023 high)."""
    s = Svg(SECTION_W, SECTION_H)
    rng = random.Random(7)
    for k in range(7):
        x = rng.uniform(-40, 560)
        y = rng.uniform(10, 420) if k < 5 else rng.uniform(600, 980)
        w = rng.uniform(160, 280)
        s.add(group([ellipse(x + w * 0.5, y, w * 0.5, 16, fill=WHITE),
                     ellipse(x + w * 0.35, y - 10, w * 0.26, 14, fill=WHITE),
                     ellipse(x + w * 0.7, y + 6, w * 0.22, 10, fill=WHITE)], opacity=0.55))
    s.save(os.path.join(MAIN, "images", "Cirrus.svg"))


def stand(grey_it=False):
    s = Svg(STAND_W, STAND_H)
    g = grey if grey_it else None
    s.add(boutique(6, 170, 155, 150, grey=g, sign="时装"))
    if grey_it:
        s.add(rect(54, 92, 58, 48, 10, fill="#8E8690", stroke="#6E6670", sw=2))
        s.add(path("M68 92 v-12 a15 15 0 0 1 30 0 v12", fill="none", stroke="#6E6670", sw=7))
        s.add(circle(83, 112, 7, fill="#E9E4EA"))
        s.add(rect(80, 112, 6, 16, 3, fill="#E9E4EA"))
    else:
        s.add(rounded_star(150, 34, 11, fill=GOLD, stroke=darker(GOLD, 0.3), sw=1.5))
        s.add(rounded_star(18, 48, 7, fill=WHITE))
    return s


# The level shops: each shows its level's number on the sign and its theme in the window, under a roof
# of the theme's colour.
def _sun_wave(cx, cy, s):
    return (circle(cx - s * 0.25, cy - s * 0.3, s * 0.38, fill=GOLD, stroke=darker(GOLD, 0.3), sw=1.2) +
            path("M%s %s q%s %s %s 0 t%s 0 t%s 0 V%s H%s Z" % (
                f(cx - s), f(cy + s * 0.45), f(s * 0.25), f(-s * 0.3), f(s * 0.5), f(s * 0.5), f(s * 0.5),
                f(cy + s), f(cx - s)), fill=SKY, stroke=darker(SKY, 0.3), sw=1.2))


def _cake(cx, cy, s):
    return (rect(cx - s * 0.75, cy, s * 1.5, s * 0.8, s * 0.12, fill="#FFD3E2", stroke=darker(ROSE, 0.3), sw=1.2) +
            rect(cx - s * 0.75, cy, s * 1.5, s * 0.22, s * 0.1, fill=WHITE) +
            rect(cx - s * 0.08, cy - s * 0.6, s * 0.16, s * 0.6, 1, fill=SKY) +
            ellipse(cx, cy - s * 0.75, s * 0.12, s * 0.2, fill=GOLD))


def _snowflake(cx, cy, s):
    arms = "".join(path("M%s %s L%s %s" % (f(cx), f(cy), f(cx + math.cos(math.radians(a)) * s),
                                           f(cy + math.sin(math.radians(a)) * s)), fill="none", stroke=SKY, sw=2.4)
                   for a in range(0, 360, 60))
    return arms + circle(cx, cy, s * 0.2, fill=WHITE, stroke=SKY, sw=1.5)


def _book(cx, cy, s):
    return (rect(cx - s * 0.85, cy - s * 0.55, s * 0.8, s * 1.1, 2, fill=CORAL, stroke=darker(CORAL, 0.3), sw=1.2) +
            rect(cx + s * 0.05, cy - s * 0.55, s * 0.8, s * 1.1, 2, fill=SKY, stroke=darker(SKY, 0.3), sw=1.2) +
            rect(cx - s * 0.6, cy - s * 0.2, s * 0.4, s * 0.1, 1, fill=WHITE))


def _basket(cx, cy, s):
    return (path("M%s %s A%s %s 0 0 1 %s %s" % (f(cx - s * 0.6), f(cy), f(s * 0.6), f(s * 0.6), f(cx + s * 0.6),
                                                f(cy)), fill="none", stroke=TRUNK, sw=2.2) +
            poly([(cx - s * 0.9, cy), (cx + s * 0.9, cy), (cx + s * 0.6, cy + s * 0.85), (cx - s * 0.6, cy + s * 0.85)],
                 fill="#E3B277", stroke=TRUNK, sw=1.2) +
            rect(cx - s * 0.9, cy, s * 1.8, s * 0.22, 1, fill="#F6705F"))


def _tutu(cx, cy, s):
    return (rect(cx - s * 0.22, cy - s * 0.8, s * 0.44, s * 0.6, 3, fill=LILAC, stroke=darker(LILAC, 0.3), sw=1.2) +
            ellipse(cx, cy, s * 0.95, s * 0.28, fill="#F5D8FF", stroke=darker(LILAC, 0.3), sw=1.2) +
            rect(cx - s * 0.1, cy + s * 0.2, s * 0.08, s * 0.6, 1, fill="#F3C9A8") +
            rect(cx + s * 0.04, cy + s * 0.2, s * 0.08, s * 0.6, 1, fill="#F3C9A8"))


def _guitar(cx, cy, s):
    return (rect(cx + s * 0.05, cy - s, s * 0.16, s * 1.0, 1, fill=TRUNK) +
            circle(cx, cy + s * 0.15, s * 0.42, fill=ROSE, stroke=INK, sw=1.2) +
            circle(cx + s * 0.05, cy + s * 0.55, s * 0.5, fill=ROSE, stroke=INK, sw=1.2) +
            circle(cx + s * 0.05, cy + s * 0.4, s * 0.12, fill=INK))


def _pumpkin(cx, cy, s):
    return (ellipse(cx, cy + s * 0.2, s * 0.9, s * 0.65, fill="#FF8A2B", stroke="#B85A12", sw=1.4) +
            path("M%s %s V%s" % (f(cx), f(cy - s * 0.4), f(cy + s * 0.8)), fill="none", stroke="#B85A12", sw=1) +
            rect(cx - s * 0.08, cy - s * 0.7, s * 0.16, s * 0.3, 1, fill=LEAF) +
            poly([(cx - s * 0.45, cy), (cx - s * 0.2, cy), (cx - s * 0.32, cy - s * 0.2)], fill=INK) +
            poly([(cx + s * 0.2, cy), (cx + s * 0.45, cy), (cx + s * 0.32, cy - s * 0.2)], fill=INK))


def _rings(cx, cy, s):
    return (circle(cx - s * 0.3, cy + s * 0.2, s * 0.45, fill="none", stroke=GOLD, sw=2.6) +
            circle(cx + s * 0.3, cy + s * 0.2, s * 0.45, fill="none", stroke=darker(GOLD, 0.15), sw=2.6) +
            icon.heart(cx, cy - s * 0.6, s * 0.3, fill=ROSE))


def _crown(cx, cy, s):
    return (poly([(cx - s * 0.9, cy + s * 0.5), (cx - s * 0.9, cy - s * 0.4), (cx - s * 0.45, cy),
                  (cx, cy - s * 0.7), (cx + s * 0.45, cy), (cx + s * 0.9, cy - s * 0.4), (cx + s * 0.9, cy + s * 0.5)],
                 fill=GOLD, stroke=darker(GOLD, 0.35), sw=1.4) +
            circle(cx, cy + s * 0.2, s * 0.15, fill=ROSE))


SHOP_THEMES = [  # roof, awning stripe, window picture: in map order
    ("#3FA9D8", WHITE, _sun_wave), (ROSE, WHITE, _cake), ("#6C9BD2", WHITE, _snowflake),
    ("#E0705A", "#FFF1D6", _book), ("#6DBE5A", WHITE, _basket), (LILAC, WHITE, _tutu),
    ("#5B4A66", "#F2C94C", _guitar), ("#F08A24", "#4A3B47", _pumpkin), ("#E9A0B8", WHITE, _rings),
    ("#B37AD8", "#FFE08A", _crown),
]


def level_stand(number):
    """The shop of level `number` (1..10)."""
    roof, stripe, art = SHOP_THEMES[number - 1]
    s = Svg(STAND_W, STAND_H)
    s.add(boutique(6, 170, 155, 150, roof=roof, awning=(roof, stripe), sign=str(number), window_art=art,
                   sign_size=26))
    s.add(rounded_star(150, 34, 11, fill=GOLD, stroke=darker(GOLD, 0.3), sw=1.5))
    return s


def click_effect_frames(n=10):
    size = 200
    for i in range(n):
        t = (i + 1) / n
        s = Svg(size, size)
        c = size / 2
        r = 20 + 75 * t
        a = 1 - t * 0.85
        s.add(circle(c, c, r, fill="none", stroke=WHITE, sw=10 * (1 - t) + 2, opacity=a))
        s.add(circle(c, c, r * 0.8, fill="none", stroke=GOLD, sw=5 * (1 - t) + 1, opacity=a))
        for k in range(8):
            ang = math.radians(k * 45 + 20 * t)
            d = r * 0.95
            s.add(rounded_star(c + math.cos(ang) * d, c + math.sin(ang) * d, 9 * (1 - t * 0.6),
                               fill=[ROSE, GOLD, WHITE, MINT][k % 4], opacity=a))
        s.save(os.path.join(MAIN, "atlases", "clickEffect", "game_clickeffect_%04d.svg" % (i + 1)))


def clouds():
    shapes = [(250, 0), (210, 1), (300, 2)]
    for k, (w, seed) in enumerate(shapes, start=1):
        h = int(w * 0.62 + 10)
        cy = w * 0.95 * 0.41 + 4
        cloud = Svg(w + 8, h)
        cloud.add(fluffy_cloud((w + 8) / 2, cy, w * 0.95))
        cloud.save(os.path.join(MAIN, "atlases", "cloud", "cloud%d.svg" % k))
        shadow = Svg(w + 8, h)
        shadow.add(fluffy_cloud((w + 8) / 2, cy, w * 0.95, colour="#4A5A86", shade="#4A5A86", edge="#4A5A86",
                                opacity=0.45))
        shadow.save(os.path.join(MAIN, "atlases", "cloud", "shadow%d.svg" % k))


def placement_file():
    lines = ['"%s", %d, %d' % entry for entry in PLACEMENT]
    os.makedirs(os.path.join(MAIN, "files"), exist_ok=True)
    with open(os.path.join(MAIN, "files", "placement.txt"), "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------------------------------------------------------
# Animated map elements ("animated" atlas): looping frames, each animation on one canvas size

def _frames(prefix, n, w, h, draw):
    folder = os.path.join(MAIN, "atlases", "animated")
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        if old.startswith(prefix + "_") and old[len(prefix) + 1:-4].isdigit():
            os.remove(os.path.join(folder, old))
    for i in range(n):
        svg = Svg(w, h)
        draw(svg, i / n)
        svg.save(os.path.join(folder, "%s_%04d.svg" % (prefix, i + 1)))


def _rainbow(s, t):
    colours = [ROSE, CORAL, GOLD, MINT, SKY, LILAC]
    for k, c in enumerate(colours):
        r = 120 - k * 11
        s.add(path("M%s 136 A%s %s 0 0 1 %s 136" % (f(130 - r), f(r), f(r), f(130 + r)), fill="none", stroke=c,
                   sw=11, opacity=0.55 + 0.25 * math.sin(2 * math.pi * (t + k / 6))))


def _glitter(s, t):
    rng = random.Random(11)
    for k in range(14):
        x, y = rng.uniform(10, 250), rng.uniform(10, 150)
        phase = (t + k / 14) % 1
        r = 8 * max(0.0, math.sin(math.pi * phase * 2)) if phase < 0.5 else 0
        if r > 0.5:
            s.add(rounded_star(x, y, r, fill=[WHITE, GOLD, "#FFE3F0"][k % 3]))


def _dolphin(s, t):
    a = 2 * math.pi * t
    if t < 0.6:
        u = t / 0.6
        x, y = 45 + 50 * u, 80 - 60 * math.sin(math.pi * u)
        rot = -40 + 80 * u
        body = [path("M-26 0 Q-6 -18 22 -6 Q30 -2 34 2 Q18 6 -2 8 Q-18 8 -26 0 Z", fill=SKY,
                     stroke=darker(SKY, 0.35), sw=2),
                path("M-2 -12 L6 -24 L10 -9 Z", fill=darker(SKY, 0.15)),
                path("M-26 0 L-38 -8 L-34 4 L-40 12 Z", fill=darker(SKY, 0.15)),
                path("M-6 4 Q8 8 26 2", fill="none", stroke=WHITE, sw=3),
                circle(18, -4, 2.2, fill=INK)]
        s.add(group(body, transform="translate(%s %s) rotate(%s)" % (f(x), f(y), f(rot))))
    for k in range(3):
        rr = 6 + 30 * ((t + k / 3) % 1)
        s.add(ellipse(60, 92, rr, rr * 0.3, fill="none", stroke=WHITE, sw=2, opacity=1 - ((t + k / 3) % 1)))


def _frog(s, t):
    hop = max(0.0, math.sin(2 * math.pi * t)) * 8
    puff = 1 + 0.25 * max(0.0, math.sin(4 * math.pi * t + 1))
    base = 46 - hop
    s.add(ellipse(30, 47, 18, 3, fill="#3A2038", opacity=0.15))
    s.add(ellipse(30, base - 12, 18, 13, fill="#7CCB6B", stroke=darker("#7CCB6B", 0.35), sw=2))
    s.add(ellipse(30, base - 6, 9 * puff, 6 * puff, fill="#E7F6C8"))
    for side in (-1, 1):
        s.add(circle(30 + side * 9, base - 24, 6, fill="#7CCB6B", stroke=darker("#7CCB6B", 0.35), sw=2))
        s.add(circle(30 + side * 9, base - 24, 3, fill=INK))
        s.add(ellipse(30 + side * 16, base - 2, 6, 3, fill="#6DBE6A"))


def _small_cloud(variant):
    def draw(s, t):
        dx = 6 * math.sin(2 * math.pi * t + variant)
        s.add(fluffy_cloud(70 + dx, 48, 110 - variant * 12, opacity=0.9))
    return draw


def _flyer(colour, wing, body_colour):
    """Dragonflies and butterflies: wings beating, a little bob."""
    def draw(s, t):
        beat = abs(math.sin(2 * math.pi * t * 2 + 0.5))
        bob = 3 * math.sin(2 * math.pi * t)
        cx, cy = 30, 22 + bob
        parts = []
        if wing == "dragonfly":
            for side in (-1, 1):
                for k, (dy, ln) in enumerate(((-3, 22), (3, 18))):
                    parts.append(ellipse(cx + side * ln * 0.55, cy + dy, ln * 0.55, 4 + 3 * beat, fill=WHITE,
                                         stroke=colour, sw=1.2, opacity=0.8))
            parts.append(rect(cx - 2.5, cy - 10, 5, 26, 2.5, fill=colour, stroke=darker(colour, 0.3), sw=1))
            parts.append(circle(cx, cy - 11, 4, fill=darker(colour, 0.2)))
        else:
            for side in (-1, 1):
                sx = 0.25 + 0.75 * beat
                parts.append(group([ellipse(side * 11, -6, 11, 9, fill=colour, stroke=darker(colour, 0.3), sw=1.5),
                                    ellipse(side * 8, 7, 7, 6, fill=lighter(colour, 0.3),
                                            stroke=darker(colour, 0.3), sw=1.5),
                                    circle(side * 12, -7, 2.5, fill=WHITE)],
                                   transform="translate(%s %s) scale(%s 1)" % (f(cx), f(cy), f(sx))))
            parts.append(rect(cx - 2, cy - 10, 4, 20, 2, fill=body_colour))
            parts.append(path("M%s %s q-4 -8 -8 -9 M%s %s q4 -8 8 -9" % (f(cx - 1), f(cy - 10), f(cx + 1),
                                                                        f(cy - 10)), fill="none", stroke=body_colour,
                              sw=1.2))
        s.add("".join(parts))
    return draw


def animated_elements():
    _frames("tube", 12, 260, 150, _rainbow)
    _frames("镜纸", 12, 260, 160, _glitter)
    _frames("海豚", 16, 130, 100, _dolphin)
    _frames("青蛙", 12, 60, 50, _frog)
    for k in (1, 2, 3):
        _frames("云%d" % k, 8, 140, 90, _small_cloud(k))
    _frames("蜻蜓1", 8, 60, 44, _flyer("#7FB8F0", "dragonfly", INK))
    _frames("蜻蜓2", 8, 60, 44, _flyer("#4CC2A6", "dragonfly", INK))
    _frames("蝴蝶1", 8, 60, 44, _flyer(CORAL, "butterfly", INK))
    _frames("蝴蝶2", 8, 60, 44, _flyer(LILAC, "butterfly", INK))


def main():
    map_picture()
    cirrus()
    stand().save(os.path.join(MAIN, "atlases", "clickEffect", "game_stand.svg"))
    for number in range(1, len(SHOP_THEMES) + 1):
        level_stand(number).save(os.path.join(MAIN, "atlases", "clickEffect", "game_stand%d.svg" % number))
    stand(True).save(os.path.join(MAIN, "atlases", "clickEffect", "game_disabled.svg"))
    click_effect_frames()
    clouds()
    placement_file()
    animated_elements()
    print("map: done")


if __name__ == "__main__":
    main()
