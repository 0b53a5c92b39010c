#!/usr/bin/env python3
"""Generates the title scene's art: the background (768 x 1280, the scene being drawn at 0.625) and the "index"
atlas with the title lettering and the Play and More buttons.

Run from the repository root: python3 tools/artgen/gui_title.py
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gui_kit import (CORAL, CREAM, FONT, GOLD, INK, LILAC, MINT, ROSE, SKY, WHITE, Svg, circle, darker, ellipse, f,
                     group, lighter, path, pill_button, poly, rect, rounded_star, star, text)
from gui_scenery import LEAF, boutique, bush, flower, fluffy_cloud, house, tree
import gui_icons as icon

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MAIN = os.path.join(ROOT, "assets", "main")
GAME_TITLE = "衣橱小镇"
GAME_TITLE_LATIN = "Wardrobe Town"


def background():
    W, H = 768, 1280
    s = Svg(W, H)
    rng = random.Random(3)
    s.add(rect(0, 0, W, H, 0, fill=s.linear([(0, "#8CCBF5"), (0.55, "#CDEBFB"), (0.75, "#FDF1F4")])))
    # Sun with soft rays.
    for k in range(12):
        a = math.radians(k * 30)
        s.add(poly([(640, 250), (640 + math.cos(a - 0.1) * 420, 250 + math.sin(a - 0.1) * 420),
                    (640 + math.cos(a + 0.1) * 420, 250 + math.sin(a + 0.1) * 420)], fill=WHITE, opacity=0.12))
    s.add(circle(640, 250, 80, fill="#FFE7A3", opacity=0.6))
    s.add(circle(640, 250, 60, fill="#FFD45C"))
    for x, y, w in ((120, 420, 230), (560, 470, 180), (360, 580, 150), (80, 660, 120), (700, 640, 140)):
        s.add(fluffy_cloud(x, y, w))
    # Distant skyline of pastel houses.
    for i in range(10):
        x = 20 + i * 82 + rng.uniform(-8, 8)
        h = rng.uniform(90, 150)
        c = [lighter(LILAC, 0.35), lighter(SKY, 0.35), lighter(CORAL, 0.45), lighter(MINT, 0.35)][i % 4]
        s.add(rect(x, 930 - h, 70, h + 10, 6, fill=c))
        s.add(poly([(x - 4, 932 - h), (x + 35, 895 - h), (x + 74, 932 - h)], fill=darker(c, 0.12)))
        for wy in range(int(950 - h), 920, 28):
            s.add(rect(x + 14, wy, 14, 14, 3, fill=WHITE, opacity=0.7))
            s.add(rect(x + 42, wy, 14, 14, 3, fill=WHITE, opacity=0.7))
    # Hedge and pavement.
    s.add(rect(0, 920, W, 70, 0, fill="#8FD27E"))
    for i in range(17):
        s.add(circle(i * 48, 924, 30, fill="#8FD27E"))
        s.add(circle(i * 48 + 10, 936, 18, fill="#79C46B"))
    s.add(rect(0, 980, W, 300, 0, fill="#F6E2CF"))
    for y in range(1000, 1280, 48):
        for x in range(-((y // 48) % 2) * 40, W, 80):
            s.add(rect(x + 4, y + 4, 72, 40, 8, fill="#F1D7BF"))
    s.add(rect(0, 980, W, 12, 0, fill="#E8C9AC"))
    # The boutique below the buttons, a shop either side.
    s.add(house(80, 1160, 130, 200, "#EAF6FF", SKY))
    s.add(house(690, 1160, 130, 200, "#F1FFF8", "#4CC2A6"))
    s.add(boutique(184, 1236, 400, 330, wall="#FFF1F5", roof=ROSE, awning=(ROSE, WHITE), sign="时装屋",
                   dress=CORAL))
    for x in (24, 744):
        s.add(tree(x, 1250, 44, LEAF))
    for x in (170, 600):
        s.add(bush(x, 1250, 26, "#79C96E", CORAL))
    for i in range(4):
        s.add(flower(40 + i * 230, 1268, 8, [ROSE, GOLD, CORAL, LILAC][i % 4]))
    # A scatter of sparkles in the sky.
    for k in range(14):
        s.add(rounded_star(rng.uniform(20, 748), rng.uniform(20, 780), rng.uniform(5, 12), fill=WHITE,
                           opacity=0.85))
    s.save(os.path.join(MAIN, "images", "indexBackground.jpg.svg"))


def title_picture(lettering, banner, size, latin=False):
    """The title: big lettering over a ribbon banner."""
    W, H = 700, 330
    s = Svg(W, H)
    # Ribbon banner behind the subtitle.
    s.add(poly([(110, 222), (590, 222), (640, 250), (590, 278), (110, 278), (60, 250)], fill=darker(ROSE, 0.15)))
    s.add(rect(120, 214, 460, 58, 14, fill=ROSE, stroke=darker(ROSE, 0.35), sw=4))
    s.add(text(350, 256, banner, 34, WHITE, family="DejaVu Sans, sans-serif", weight="bold",
               spacing=12 if latin else 2))
    # Title lettering: white letters, thick rose outline, a deeper shadow below.
    family = "DejaVu Sans, sans-serif" if latin else FONT
    weight = "bold" if latin else "normal"
    for dy, colour, sw in ((10, darker(ROSE, 0.45), 30), (0, ROSE, 26)):
        s.add(text(350, 175 + dy, lettering, size, colour, stroke=colour, sw=sw, spacing=6, family=family,
                   weight=weight))
    s.add(text(350, 175, lettering, size, WHITE, spacing=6, family=family, weight=weight))
    if not latin:
        s.add(text(350, 175, lettering, size, "#FFE3EE", spacing=6, opacity=0.0))
    for x, y, r, c in ((40, 60, 22, GOLD), (660, 50, 18, GOLD), (630, 190, 12, WHITE), (70, 200, 10, WHITE),
                       (350, 18, 12, GOLD)):
        s.add(rounded_star(x, y, r, fill=c, stroke=darker(c, 0.25), sw=2))
    s.add(icon.heart(668, 118, 14, fill=CORAL, stroke=WHITE, sw=3))
    return s


def title():
    # In Latin letters the name is too long for one line of lettering: the first word is the lettering and
    # the second word the banner.
    first, _, second = GAME_TITLE_LATIN.partition(" ")
    english = title_picture(first, "\u2605 " + second.upper() + " \u2605", 104, latin=True)
    title_picture(GAME_TITLE, GAME_TITLE_LATIN, 150).save(os.path.join(MAIN, "atlases", "index", "index_title.svg"),
                                                           twins={"en": english})


def play_button():
    W, H = 360, 150
    s = Svg(W, H)
    s.add(pill_button(s, 6, 6, W - 12, H - 12, ROSE))
    s.add(circle(78, 72, 44, fill=WHITE))
    s.add(poly([(66, 50), (66, 94), (102, 72)], fill=ROSE))
    s.add(text(215, 96, "开始", 70, WHITE, stroke=darker(ROSE, 0.35), sw=10, spacing=8))
    s.add(rounded_star(330, 24, 14, fill=GOLD, stroke=darker(GOLD, 0.3), sw=2))
    s.save(os.path.join(MAIN, "atlases", "index", "index_play.svg"))


def more_button():
    W, H = 230, 90
    s = Svg(W, H)
    s.add(pill_button(s, 4, 4, W - 8, H - 8, SKY))
    s.add(icon.grid4(48, 43, 18, WHITE))
    s.add(text(140, 57, "更多游戏", 34, WHITE, stroke=darker(SKY, 0.35), sw=6))
    s.save(os.path.join(MAIN, "atlases", "index", "index_more.svg"))


def main():
    background()
    title()
    play_button()
    more_button()
    print("title: done")


if __name__ == "__main__":
    main()
