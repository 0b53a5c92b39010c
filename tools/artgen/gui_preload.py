#!/usr/bin/env python3
"""Generates the two preload animations (assets/preload/zh for "zh-CN" devices, assets/preload/intl for all
others): a two-second studio sting on white — a bud opens into a flower, the studio's name appears, then the
game's name rises in; the last frame holds the finished picture.

Run from the repository root: python3 tools/artgen/gui_preload.py
"""

import glob
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gui_kit import CORAL, FONT, GOLD, INK, MINT, ROSE, WHITE, Svg, circle, darker, ellipse, f, group, rounded_star, text
from gui_main import STUDIO
from gui_title import GAME_TITLE, GAME_TITLE_LATIN

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FRAMES, FPS = 24, 12
W, H = 420, 320


def ease(t):
    t = max(0.0, min(1.0, t))
    return 1 - (1 - t) ** 3


def back_out(t):
    t = max(0.0, min(1.0, t))
    c = 1.70158
    return 1 + (c + 1) * (t - 1) ** 3 + c * (t - 1) ** 2


def frame(i, chinese):
    t = i / (FRAMES - 1)
    s = Svg(W, H)
    cx, cy = W / 2, 80
    bloom = back_out(t / 0.45)
    # Leaves, then the petals opening around a golden heart.
    for side in (-1, 1):
        s.add(ellipse(cx + side * 30 * bloom, cy + 52, 26 * bloom + 1, 11 * bloom + 1, fill=MINT,
                      extra='transform="rotate(%s %s %s)"' % (f(side * -25), f(cx + side * 30 * bloom),
                                                               f(cy + 52))))
    s.add('<path d="M%s %s v46" stroke="%s" stroke-width="6" stroke-linecap="round" fill="none"/>' % (
        f(cx), f(cy + 20), darker(MINT, 0.2)))
    for k in range(6):
        a = math.radians(k * 60 - 90 + 30 * (1 - bloom))
        d = 26 * bloom
        px, py = cx + math.cos(a) * d, cy + math.sin(a) * d
        s.add(ellipse(px, py, 10 + 16 * bloom, 8 + 12 * bloom, fill=[ROSE, CORAL][k % 2],
                      stroke=darker(ROSE, 0.25), sw=2,
                      extra='transform="rotate(%s %s %s)"' % (f(math.degrees(a) + 90), f(px), f(py))))
    s.add(circle(cx, cy, 10 + 8 * bloom, fill=GOLD, stroke=darker(GOLD, 0.25), sw=2))
    # Sparkles pop around the flower.
    for k, (dx, dy, start) in enumerate(((-78, -40, 0.3), (80, -30, 0.36), (-60, 40, 0.42), (70, 48, 0.48))):
        u = (t - start) / 0.25
        if u > 0:
            r = 9 * (math.sin(math.pi * min(u, 1.0)) if u < 1 else 0.6)
            s.add(rounded_star(cx + dx, cy + dy, r, fill=[GOLD, ROSE, MINT, GOLD][k]))
    # The studio's name fades in under the flower. The band from 205 to 268 stays empty: the boot writes
    # "Loading..." there (100 units above the animation's lower edge).
    a = ease((t - 0.35) / 0.25)
    if a > 0:
        s.add(text(cx, 180, STUDIO, 34, INK, family="DejaVu Sans, sans-serif", weight="bold", opacity=a))
        s.add(text(cx, 200, "工作室" if chinese else "studio", 16, darker(MINT, 0.3),
                   family=FONT if chinese else "DejaVu Sans, sans-serif", opacity=a, spacing=3))
    # The game's name rises in last.
    b = ease((t - 0.6) / 0.3)
    if b > 0:
        name = GAME_TITLE if chinese else GAME_TITLE_LATIN
        size = 34 if chinese else 28
        y = 302 + 12 * (1 - b)
        s.add(group([text(cx, y, name, size, ROSE, stroke=WHITE, sw=5, spacing=2 if chinese else 0,
                          family=FONT if chinese else "DejaVu Sans, sans-serif",
                          weight="normal" if chinese else "bold")], opacity=b))
    return s


def main():
    for folder, chinese in (("zh", True), ("intl", False)):
        out = os.path.join(ROOT, "assets", "preload", folder)
        os.makedirs(out, exist_ok=True)
        for old in glob.glob(os.path.join(out, "*.svg")):
            os.remove(old)
        for i in range(FRAMES):
            # The Chinese animation is shown only to Chinese devices: no twins.
            frame(i, chinese).save(os.path.join(out, "preload_%04d.svg" % (i + 1)), twins=False if chinese else None)
        with open(os.path.join(out, "animation.json"), "w", encoding="utf-8") as data:
            json.dump({"fps": FPS}, data)
            data.write("\n")
    print("preload: %d frames at %d fps each" % (FRAMES, FPS))


if __name__ == "__main__":
    main()
