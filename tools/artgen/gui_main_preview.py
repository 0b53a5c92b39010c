"""Contact sheet of the title scene and the world map (used by gui_preview.py "title")."""

import os
import random

from gui_kit import INK, f, rect, text
from gui_map import MAIN, MAP_H, PLACEMENT, SECTION_H, SECTION_W, SECTIONS, buildings
from gui_preview import caption, embed, sheet, svg_size


def atlas_picture(atlas, name):
    return os.path.join(MAIN, "atlases", atlas, name + ".svg")


def title_scene(x, y, scale):
    """The title scene as laid out on a 9:16 screen, in the scene's own 768 x 1280 units."""
    bg = os.path.join(MAIN, "images", "indexBackground.jpg.svg")
    t = atlas_picture("index", "index_title")
    play = atlas_picture("index", "index_play")
    more = atlas_picture("index", "index_more")
    tw, th = svg_size(t)
    inner = [embed(bg, 0, 0, 768, 1280), embed(t, (768 - tw) / 2, 30, tw, th)]
    for src, px, py in ((play, 300, 660), (more, 200, 830)):
        w, h = svg_size(src)
        inner.append(embed(src, px, py, w, h))
    return '<g transform="translate(%s %s) scale(%s)">%s</g>' % (f(x), f(y), f(scale), "".join(inner))


def map_content(with_clouds=True):
    """The scrolled map content: sections stacked (section 0 at the bottom), buildings, clouds, overlay."""
    world = os.path.join(MAIN, "images", "worldmap.jpg.svg")
    parts = []
    for i in range(SECTIONS):
        top = MAP_H - SECTION_H * (i + 1)
        parts.append('<svg x="0" y="%d" width="%d" height="%d" viewBox="%d 0 %d %d">%s</svg>' % (
            top, SECTION_W, SECTION_H, SECTION_W * i, SECTION_W, SECTION_H,
            embed(world, 0, 0, SECTION_W * SECTIONS, SECTION_H)))
    stand = atlas_picture("clickEffect", "game_stand")
    disabled = atlas_picture("clickEffect", "game_disabled")
    sw, sh = svg_size(stand)
    for k, (x, y) in enumerate(buildings()):
        # each level's own shop, the greyed common one beyond the ten levels
        src = atlas_picture("clickEffect", "game_stand%d" % (k + 1)) if k < 10 else disabled
        parts.append(embed(src, x, y, sw * 0.9, sh * 0.85))
        parts.append(rect(x, y, 150, 150, 0, fill="none", stroke="#0000FF", sw=1, opacity=0.25))
    if with_clouds:
        rng = random.Random(5)
        for k in range(6):
            n = k % 3 + 1
            c = atlas_picture("cloud", "cloud%d" % n)
            sh_ = atlas_picture("cloud", "shadow%d" % n)
            cw, ch = svg_size(c)
            cx, cy = rng.uniform(-100, 500), rng.uniform(100, 2400)
            parts.append(embed(sh_, cx + 25, cy + 450, cw, ch, opacity=0.6))
            parts.append(embed(c, cx, cy, cw, ch, opacity=0.85))
    cirrus = os.path.join(MAIN, "images", "Cirrus.svg")
    parts.append(embed(cirrus, 0, 0, SECTION_W, SECTION_H))
    return "".join(parts)


def title_sheet(out):
    parts = [caption(20, 30, "title (9:16)")]
    parts.append(title_scene(20, 44, 0.5))
    content = map_content()
    parts.append(caption(430, 30, "world map (whole)"))
    parts.append('<svg x="430" y="44" width="%s" height="%s" viewBox="0 0 %d %d">%s</svg>' % (
        f(SECTION_W * 0.36), f(MAP_H * 0.36), SECTION_W, MAP_H, content))
    parts.append(caption(670, 30, "world map: first view (bottom section)"))
    parts.append('<svg x="670" y="44" width="%s" height="%s" viewBox="0 %d %d %d">%s</svg>' % (
        f(SECTION_W * 0.78), f(SECTION_H * 0.78), MAP_H - SECTION_H, SECTION_W, SECTION_H, content))
    bubble = os.path.join(MAIN, "atlases", "bubbleUI", "bg.svg")
    if os.path.exists(bubble):
        parts.append(caption(1170, 30, "bubble (open)"))
        parts.append(bubble_open(1170, 44, 0.6))
    sheet(1560, 1170, parts, out)


def bubble_open(x, y, scale):
    import json
    bg = os.path.join(MAIN, "atlases", "bubbleUI", "bg.svg")
    start = os.path.join(MAIN, "atlases", "bubbleUI", "startButton2.svg")
    close = os.path.join(MAIN, "atlases", "bubbleUI", "closeButton.svg")
    bw, bh = svg_size(bg)
    sw, sh = svg_size(start)
    cw, ch = svg_size(close)
    intro = "阳光海滩等着你，快帮她换上清爽的夏日装扮吧！"
    intros = os.path.join(MAIN, "files", "intros.txt")
    if os.path.exists(intros):
        with open(intros, encoding="utf-8") as src:
            intro = src.readline().strip()
    lines = [intro[i:i + 8] for i in range(0, len(intro), 8)]
    inner = [embed(bg, 0, 0, bw, bh), embed(start, (590 - sw) / 2, 530, sw, sh), embed(close, 590 - cw + 15, -20,
                                                                                      cw, ch)]
    for k, line in enumerate(lines[:4]):
        inner.append(text(70 + 225, 180 + 56 + k * 62, line, 50, "#ED3A7B"))
    return '<g transform="translate(%s %s) scale(%s)">%s</g>' % (f(x), f(y + 12), f(scale), "".join(inner))


def parts_sheet(out, roots=("atlases", "images"), skip=("worldmap", "indexBackground", "Cirrus", "bg")):
    """Every picture of the main module (frames in a row per animation), at half size for the large ones."""
    import glob
    parts, y = [], 20
    folders = []
    for root in roots:
        base = os.path.join(MAIN, root)
        if root == "images":
            folders.append(("images", sorted(glob.glob(os.path.join(base, "*.svg")))))
        else:
            for d in sorted(os.listdir(base)):
                folders.append((d, sorted(glob.glob(os.path.join(base, d, "*.svg")))))
    for title, files in folders:
        files = [p for p in files if os.path.basename(p).split(".")[0] not in skip]
        if not files:
            continue
        parts.append(caption(20, y + 14, title))
        y += 24
        x, row_h = 20, 0
        for src in files:
            w, h = svg_size(src)
            k = 0.5 if max(w, h) > 300 else 1.0
            w, h = w * k, h * k
            if x + w > 1540:
                x, y, row_h = 20, y + row_h + 8, 0
            parts.append(rect(x, y, w, h, 0, fill="#D9CCD6"))
            parts.append(embed(src, x, y, w, h))
            x += w + 8
            row_h = max(row_h, h)
        y += row_h + 16
    sheet(1560, int(y + 10), parts, out)
