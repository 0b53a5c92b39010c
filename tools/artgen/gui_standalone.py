#!/usr/bin/env python3
"""Generates the four pictures of the single-level build (assets/standalone): splash, background, title, hint.
All are 768 x 1280 pixels (shown at 1.6, so 480 x 800 units).

Run from the repository root: python3 tools/artgen/gui_standalone.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gui_kit import (CORAL, CREAM, GOLD, INK, LILAC, MINT, ROSE, SKY, WHITE, Svg, card, circle, darker, ellipse, f,
                     group, lighter, path, poly, rect, rounded_star, text)
from gui_scenery import TRUNK, bush, flower
from gui_title import GAME_TITLE, GAME_TITLE_LATIN
import gui_icons as icon
import gui_title

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "standalone")
W, H = 768, 1280


def fitting_room(s):
    """A boutique's fitting room, its middle kept clear for the heroine."""
    s.add(rect(0, 0, W, H, 0, fill="#FFEFF4"))
    for x in range(0, W, 64):
        s.add(rect(x, 0, 32, 1000, 0, fill="#FFE3EC"))
    # Curtain across the top.
    s.add(rect(0, 0, W, 40, 0, fill=darker(ROSE, 0.1)))
    for k in range(12):
        x = k * 64
        s.add(path("M%s 30 Q%s 150 %s 30 Z" % (f(x), f(x + 32), f(x + 64)), fill=ROSE, stroke=darker(ROSE, 0.3),
                   sw=3))
    # Floor and rug.
    s.add(rect(0, 1000, W, 280, 0, fill="#E9C7A4"))
    for y in range(1000, H, 40):
        s.add(rect(0, y, W, 3, 0, fill="#D9B48F"))
    s.add(ellipse(384, 1130, 300, 70, fill=lighter(LILAC, 0.3), stroke=LILAC, sw=5))
    s.add(ellipse(384, 1130, 240, 50, fill="none", stroke=WHITE, sw=3, extra='stroke-dasharray="12 10"'))
    # A mirror at the left, a clothes rail at the right.
    s.add(ellipse(110, 640, 80, 170, fill=GOLD, stroke=darker(GOLD, 0.3), sw=4))
    s.add(ellipse(110, 640, 64, 152, fill="#D6F0FB"))
    s.add(path("M70 560 L140 500 M80 640 L150 570", stroke=WHITE, sw=10, fill="none", opacity=0.7))
    s.add(rect(90, 800, 40, 200, 6, fill=TRUNK))
    s.add(rect(620, 460, 10, 540, 4, fill="#C9B7C5"))
    s.add(rect(620, 460, 148, 10, 4, fill="#C9B7C5"))
    for k, c in enumerate((CORAL, SKY, MINT)):
        x = 660 + k * 38
        s.add(path("M%s 470 v16" % f(x), stroke="#8E7E8C", sw=3, fill="none"))
        s.add(poly([(x - 14, 486), (x + 14, 486), (x + 22, 640), (x - 22, 640)], fill=c, stroke=darker(c, 0.3),
                   sw=2))
    for x in (40, 728):
        s.add(bush(x, 1000, 30, "#79C96E", CORAL))
    for k in range(8):
        s.add(rounded_star(60 + k * 95, 260 + (k % 3) * 90, 9, fill=WHITE, opacity=0.8))


def splash():
    # The splash is the title scene's street, without its buttons.
    gui_title.background()
    src = os.path.join(ROOT, "assets", "main", "images", "indexBackground.jpg.svg")
    with open(src, encoding="utf-8") as data:
        svg = data.read()
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "splash.jpg.svg"), "w", encoding="utf-8") as out:
        out.write(svg)


def background():
    s = Svg(W, H)
    fitting_room(s)
    s.save(os.path.join(OUT, "background.jpg.svg"))


def title():
    """The title lettering on a transparent full-screen canvas, over the splash's sky."""
    s = Svg(W, H)
    size = 150
    for dy, colour, sw in ((10, darker(ROSE, 0.45), 30), (0, ROSE, 26)):
        s.add(text(384, 240 + dy, GAME_TITLE, size, colour, stroke=colour, sw=sw, spacing=6))
    s.add(text(384, 240, GAME_TITLE, size, WHITE, spacing=6))
    s.add(rect(164, 282, 440, 58, 14, fill=ROSE, stroke=darker(ROSE, 0.35), sw=4))
    s.add(text(384, 323, GAME_TITLE_LATIN, 34, WHITE, family="DejaVu Sans, sans-serif", weight="bold", spacing=2))
    for x, y, r in ((70, 110, 22), (700, 100, 18), (384, 70, 12)):
        s.add(rounded_star(x, y, r, fill=GOLD, stroke=darker(GOLD, 0.25), sw=2))
    s.save(os.path.join(OUT, "title.svg"))


def hint():
    """A hint card: a finished look sketched on a dress form, with a line of advice."""
    s = Svg(W, H)
    s.add(rect(0, 0, W, H, 0, fill="#2A1628", opacity=0.55))
    s.add(card(s, 104, 170, 560, 900, CREAM, ROSE, 40))
    s.add(rect(204, 150, 360, 70, 35, fill=ROSE, stroke=darker(ROSE, 0.3), sw=4))
    s.add(text(384, 198, "搭配小提示", 40, WHITE, stroke=darker(ROSE, 0.3), sw=5))
    # Dress form wearing a sundress, a hat, a bag and sandals.
    cx = 384
    s.add(rect(cx - 6, 760, 12, 180, 4, fill=TRUNK))
    s.add(ellipse(cx, 945, 90, 18, fill=TRUNK))
    s.add(ellipse(cx, 360, 64, 24, fill=GOLD, stroke=darker(GOLD, 0.3), sw=3))
    s.add(path("M%s 352 q64 -80 128 0 Z" % f(cx - 64), fill=GOLD, stroke=darker(GOLD, 0.3), sw=3))
    s.add(rect(cx - 64, 338, 128, 12, 6, fill=ROSE))
    s.add(poly([(cx - 60, 400), (cx + 60, 400), (cx + 50, 560), (cx - 50, 560)], fill=SKY, stroke=darker(SKY, 0.3),
               sw=3))
    s.add(path("M%s 560 L%s 560 Q%s 700 %s 780 L%s 780 Q%s 700 %s 560 Z" % (
        f(cx - 50), f(cx + 50), f(cx + 120), f(cx + 150), f(cx - 150), f(cx - 120), f(cx - 50)), fill=SKY,
        stroke=darker(SKY, 0.3), sw=3))
    for k in range(6):
        s.add(circle(cx - 110 + k * 44, 730 + (k % 2) * 18, 10, fill=WHITE, opacity=0.8))
    s.add(rect(cx - 52, 552, 104, 16, 8, fill=WHITE))
    s.add(rect(cx + 120, 560, 80, 66, 14, fill=CORAL, stroke=darker(CORAL, 0.3), sw=3))
    s.add(path("M%s 562 q28 -46 56 0" % f(cx + 132), fill="none", stroke=darker(CORAL, 0.3), sw=6))
    s.add(text(cx, 1000, "先挑一条裙子，", 34, INK))
    s.add(text(cx, 1044, "再配上帽子和包包吧！", 34, INK))
    s.save(os.path.join(OUT, "hint.svg"))


def main():
    splash()
    background()
    title()
    hint()
    print("standalone: done")


if __name__ == "__main__":
    main()
