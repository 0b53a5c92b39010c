#!/usr/bin/env python3
"""Contact sheets of the GUI package and the main-module art, for looking at the art (needs rsvg-convert).

python3 tools/artgen/gui_preview.py gui OUT.png     the game screen's modes, the dialogs and every GUI picture
python3 tools/artgen/gui_preview.py title OUT.png   the title scene and the world map with its buildings
python3 tools/artgen/gui_preview.py main OUT.png    every other picture of the main module
It lays the package's nodes out the way the builder does (positions, scales, pictures at the package's texture
scale, text fields as plain text) into one SVG and rasterises it.
"""

import base64
import glob
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gui_kit import FONT, INK, f, rect, text
from xml.sax.saxutils import escape

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TMP = tempfile.mkdtemp(prefix="artpreview")


def png_of(svg_path):
    out = os.path.join(TMP, os.path.basename(svg_path)[:-4] + ".png")
    if not os.path.exists(out):
        subprocess.run(["rsvg-convert", svg_path, "-o", out], check=True)
    return out


def embed(svg_path, x, y, w, h, opacity=1.0, extra=""):
    with open(png_of(svg_path), "rb") as data:
        b64 = base64.b64encode(data.read()).decode()
    return ('<image x="%s" y="%s" width="%s" height="%s" opacity="%s" %s preserveAspectRatio="none" '
            'xlink:href="data:image/png;base64,%s"/>') % (f(x), f(y), f(w), f(h), f(opacity), extra, b64)


def svg_size(svg_path):
    with open(svg_path, encoding="utf-8") as src:
        head = src.read(600)
    import re
    w = float(re.search(r'width="([\d.]+)px"', head).group(1))
    h = float(re.search(r'height="([\d.]+)px"', head).group(1))
    return w, h


class Package:
    def __init__(self):
        with open(os.path.join(ROOT, "assets", "gui", "gui_lumo.json"), encoding="utf-8") as src:
            self.pkg = json.load(src)
        self.scale = self.pkg.get("textureScale", 1.0)

    def picture(self, name):
        return os.path.join(ROOT, "assets", "gui", "pictures", name + ".svg")

    def draw(self, node, hidden=(), path=""):
        """SVG fragment of a node in its parent's coordinates; `hidden` names nodes to leave out."""
        name = node.get("name", "")
        here = (path + "." + name) if name else path
        if name in hidden or here.lstrip(".") in hidden or node.get("visible") is False:
            return ""
        t = "translate(%s %s)" % (f(node.get("x", 0)), f(node.get("y", 0)))
        if "scaleX" in node or "scaleY" in node:
            t += " scale(%s %s)" % (f(node.get("scaleX", 1)), f(node.get("scaleY", 1)))
        kind = node["type"]
        alpha = node.get("alpha", 1)
        if kind == "image":
            src = self.picture(node["texture"])
            w, h = svg_size(src)
            inner = embed(src, 0, 0, w / self.scale, h / self.scale)
        elif kind == "quad":
            inner = rect(0, 0, node["width"], node["height"], 0, fill=node.get("color", "#FFFFFF"))
        elif kind == "text":
            anchor = {"left": "start", "center": "middle", "right": "end"}[node.get("hAlign", "center")]
            x = {"start": 0, "middle": node["width"] / 2, "end": node["width"]}[anchor]
            y = node["height"] / 2 + node["size"] * 0.36
            inner = text(x, y, node["text"], node["size"], node.get("color", INK), anchor=anchor)
        elif kind == "object":
            inner = self.draw(self.pkg["objects"][node["object"]], hidden, here)
        else:
            inner = "".join(self.draw(c, hidden, here) for c in node.get("children", []))
        return '<g transform="%s" opacity="%s">%s</g>' % (t, f(alpha), inner)


def sheet(width, height, parts, out, background="#F3EEF2"):
    doc = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" '
           'height="%d" viewBox="0 0 %d %d">%s%s</svg>') % (width, height, width, height,
                                                          rect(0, 0, width, height, 0, fill=background),
                                                          "".join(parts))
    src = os.path.join(TMP, "sheet.svg")
    with open(src, "w", encoding="utf-8") as o:
        o.write(doc)
    subprocess.run(["rsvg-convert", src, "-o", out], check=True)
    print("wrote", out)


def caption(x, y, s):
    return text(x, y, s, 18, INK, anchor="start", family="DejaVu Sans, " + FONT)


def level_background():
    found = sorted(glob.glob(os.path.join(ROOT, "assets", "levels", "*", "bg.svg")))
    return found[0] if found else None


def stand_in_scene(with_hero=True):
    """What lies under the skin: the first level's background and the heroine, when they have been drawn."""
    parts = []
    bg = level_background()
    if bg:
        parts.append(embed(bg, 0, 0, 480, 800))
    else:
        parts.append(rect(0, 0, 480, 800, 0, fill="#CDEBFA"))
        parts.append(rect(0, 520, 480, 280, 0, fill="#F7E2B5"))
    hero = os.path.join(ROOT, "assets", "hero", "hero.svg")
    if with_hero and os.path.exists(hero):
        parts.append(embed(hero, 95, 0, 300, 690))
    return "".join(parts)


def play_stand_ins(pkg):
    """What the code adds in game mode: eight tabs, three inventory rows, a row of item icons, the cat."""
    parts = []
    tabs_h = 7 * 75 + 72
    for i in range(8):
        tex = "img_tab_on" if i == 0 else "img_tab_off"
        parts.append(embed(pkg.picture(tex), 4, (740 - tabs_h) / 2 + 75 * i, 72, 72))
    for k in range(3):
        parts.append(embed(pkg.picture("img_inventoryFrame"), 413, 258 + 65 * k, 64, 60))
    for i in range(6):
        parts.append(rect(10 + 78 * i, 702, 72, 72, 14, fill="#FFFFFF", stroke="#ED3A7B", sw=2))
    cat = sorted(glob.glob(os.path.join(ROOT, "assets", "main", "atlases", "cat_guide", "cat_intro_anim2_*.svg")))
    if cat:
        w, h = svg_size(cat[0])
        parts.append(embed(cat[0], 125, 500, w * 0.625, h * 0.625))
    return "".join(parts)


def gui_sheet(out):
    pkg = Package()
    objs = pkg.pkg["objects"]
    scr = 480 * 0.75
    parts = []

    def screen(x, y, title, inner):
        parts.append(caption(x, y - 10, title))
        parts.append('<g transform="translate(%s %s) scale(0.75)"><svg width="480" height="800" '
                     'viewBox="0 0 480 800">%s</svg></g>' % (f(x), f(y), inner))
        parts.append(rect(x, y, scr, 600, 0, fill="none", stroke="#9A8A98", sw=1))

    game_hidden = ("landingScreen", "showScreen", "snapButton")
    screen(20, 40, "spr_game: game mode",
           stand_in_scene() + pkg.draw(objs["spr_game"], game_hidden) + play_stand_ins(pkg))
    screen(400, 40, "spr_game: landing",
           stand_in_scene(False) + pkg.draw(objs["spr_game"], ("model", "itemPanel", "inventory", "showScreen",
                                                         "ideaButton", "resetButton", "soundToggle",
                                                         "settingsButton", "window")))
    show_node = next(c for c in objs["spr_game"]["children"] if c.get("name") == "showScreen")
    photo = ('<svg x="58" y="12" width="364" height="597" viewBox="0 0 480 800" '
             'preserveAspectRatio="xMidYMid slice">%s</svg>' % stand_in_scene())
    show_inner = (stand_in_scene() + rect(0, 0, 480, 800, 0, fill="#7A6A78", opacity=0.6) +
                  '<g transform="translate(0 45)">%s%s</g>' % (photo, pkg.draw(show_node)))
    screen(780, 40, "spr_game: show (photo stand-in)", show_inner)
    screen(1160, 40, "spr_intro", stand_in_scene() + pkg.draw(objs["spr_intro"]))
    # The confirm dialog writes its two button captions itself (size 28, white, at (2, 5) of each button).
    alert_captions = text(90 + 72, 448 + 38, "确认", 28, "#FFFFFF") + text(250 + 72, 448 + 38, "取消", 28, "#FFFFFF")
    screen(1540, 40, "spr_AlertAsset", stand_in_scene() + pkg.draw(objs["spr_AlertAsset"]) + alert_captions)

    # Every picture of the package, at its display size.
    x, y, row_h = 20, 700, 0
    parts.append(caption(20, 680, "pictures (display size; share button and its pinned alternative)"))
    for src in sorted(glob.glob(os.path.join(ROOT, "assets", "gui", "pictures", "*.svg"))):
        name = os.path.basename(src)[:-4]
        if name == "img_window":
            continue
        w, h = svg_size(src)
        w, h = w / pkg.scale, h / pkg.scale
        if x + w > 1900:
            x, y, row_h = 20, y + row_h + 34, 0
        parts.append(embed(src, x, y, w, h))
        parts.append(text(x + w / 2, y + h + 14, name.replace("img_", ""), 10, INK, family="DejaVu Sans"))
        x += max(w, 70) + 18
        row_h = max(row_h, h)
    sheet(1920, int(y + row_h + 40), parts, out)


def main():
    what, out = sys.argv[1], sys.argv[2]
    if what == "gui":
        gui_sheet(out)
    elif what == "main":
        import gui_main_preview
        gui_main_preview.parts_sheet(out)
    else:
        import gui_main_preview
        gui_main_preview.title_sheet(out)


if __name__ == "__main__":
    main()
