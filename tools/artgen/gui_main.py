#!/usr/bin/env python3
"""Generates the main module's smaller art and data: the map's introduction bubble, the level list and bubble
texts, the tutorial cat, the category sparkle, the back button, the entering picture, the built-in head mask,
the dressing sparkle effect, the promotion and logo animations, the promotion window's pictures and the joypad.

Run from the repository root: python3 tools/artgen/gui_main.py
"""

import glob
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gui_kit import (CORAL, CREAM, GOLD, INK, LILAC, MINT, ROSE, SKY, WHITE, Svg, card, circle, darker, ellipse, f,
                     group, lighter, path, pill_button, poly, rect, round_button, rounded_star, star, text)
from gui_scenery import fluffy_cloud
import gui_icons as icon

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MAIN = os.path.join(ROOT, "assets", "main")
STUDIO = "Pipbloom"


def atlas(name, picture):
    return os.path.join(MAIN, "atlases", name, picture + ".svg")


def image_path(name):
    return os.path.join(MAIN, "images", name + ".svg")


def clear_frames(folder, prefix):
    for old in glob.glob(os.path.join(MAIN, "atlases", folder, prefix + "_[0-9][0-9][0-9][0-9].svg")):
        os.remove(old)


# ---------------------------------------------------------------------------------------------------------------
# The level introduction bubble (drawn in its own 590 x 850 units; the map shows it at 0.6)

BUBBLE_W, BUBBLE_H = 590, 850
START_W, START_H = 300, 112


def bubble_background():
    s = Svg(BUBBLE_W, BUBBLE_H)
    body = "M70 60 H520 A50 50 0 0 1 570 110 V640 A50 50 0 0 1 520 690 H350 L300 800 L250 690 H70 " \
           "A50 50 0 0 1 20 640 V110 A50 50 0 0 1 70 60 Z"
    s.add(path(body, fill="#3A2038", opacity=0.16, extra='transform="translate(6 10)"'))
    s.add(path(body, fill=CREAM, stroke=ROSE, sw=8))
    s.add(rect(40, 80, 510, 590, 36, fill="none", stroke=lighter(ROSE, 0.55), sw=3,
               extra='stroke-dasharray="14 10"'))
    # Header ribbon with a hanger badge.
    s.add(poly([(90, 92), (500, 92), (530, 130), (500, 168), (90, 168), (60, 130)], fill=ROSE,
               stroke=darker(ROSE, 0.3), sw=4))
    s.add(rect(100, 100, 390, 12, 6, fill=WHITE, opacity=0.3))
    s.add(text(295, 148, "今日主题", 48, WHITE, stroke=darker(ROSE, 0.3), sw=6, spacing=8))
    s.add(circle(295, 40, 40, fill=WHITE, stroke=ROSE, sw=6))
    s.add(icon.hanger_dress(295, 44, 26, ROSE, WHITE))
    for x, y, r in ((50, 210, 14), (545, 240, 11), (60, 470, 9), (540, 500, 15)):
        s.add(rounded_star(x, y, r, fill=GOLD))
    s.save(atlas("bubbleUI", "bg"))


def start_button():
    s = Svg(START_W, START_H)
    s.add(pill_button(s, 0, 0, START_W, START_H, ROSE))
    s.add(text(START_W / 2, 72, "开始换装", 44, WHITE, stroke=darker(ROSE, 0.35), sw=7, spacing=3))
    s.save(atlas("bubbleUI", "startButton2"))


def bubble_close():
    s = Svg(80, 80)
    s.add(round_button(s, 40, 40, 38, CORAL))
    s.add(icon.cross(40, 38, 13, WHITE, 8))
    s.save(atlas("bubbleUI", "closeButton"))


def blink_frames(n=10):
    """A shine that sweeps across the start button (drawn inside it at (25, 25))."""
    clear_frames("blinkButton", "blink")
    w, h = START_W - 50, START_H - 50
    for i in range(n):
        s = Svg(w, h)
        cid = s.clip(rect(0, 0, w, h, h / 2))
        t = i / (n - 1)
        x = -80 + (w + 160) * t
        a = math.sin(math.pi * t)
        s.add(group([poly([(x, 0), (x + 40, 0), (x + 10, h), (x - 30, h)], fill=WHITE),
                     poly([(x + 52, 0), (x + 64, 0), (x + 34, h), (x + 22, h)], fill=WHITE)], opacity=0.55 * a + 0.01,
                    clip=cid))
        s.save(atlas("blinkButton", "blink_%04d" % (i + 1)))


def bubble_effect_frames(n=10):
    """The bubble's opening burst: hearts and sparkles flying out (shown at 2.5 times)."""
    clear_frames("bubbleEffect", "effect")
    w, h = 256, 360
    cx, cy = 128, 180
    colours = [ROSE, GOLD, WHITE, CORAL, MINT, SKY]
    for i in range(n):
        t = (i + 1) / n
        s = Svg(w, h)
        a = 1 - t ** 2
        s.add(circle(cx, cy, 20 + 90 * t, fill="none", stroke=WHITE, sw=10 * (1 - t) + 1, opacity=a))
        for k in range(12):
            ang = math.radians(k * 30 + 8)
            d = 20 + 100 * (t ** 0.7) * (0.8 + 0.3 * ((k * 7) % 3) / 2)
            x, y = cx + math.cos(ang) * d, cy + math.sin(ang) * d * 1.2
            c = colours[k % len(colours)]
            size = 9 * (1 - 0.5 * t) + 2
            if k % 3 == 0:
                s.add(icon.heart(x, y, size, fill=c, stroke=WHITE, sw=1.5, opacity=a))
            else:
                s.add(rounded_star(x, y, size * 1.2, fill=c, opacity=a))
        s.save(atlas("bubbleEffect", "effect_%04d" % (i + 1)))


# ---------------------------------------------------------------------------------------------------------------
# Level list and bubble texts

FALLBACK_INTROS = [
    "阳光海滩等着你，快帮她换上清爽的夏日装扮吧！",
    "生日派对开始啦，帮她挑一身闪亮的派对礼服吧！",
    "雪花飘飘的冬日散步，给她穿得又暖和又漂亮吧！",
    "新学期到啦，帮她搭配一身清新的校园装吧！",
    "草地野餐真惬意，为她换上轻盈的田园风裙子吧！",
    "芭蕾演出就要开场，快帮她穿上优雅的舞裙吧！",
    "摇滚音乐会超嗨的，给她来一身酷酷的摇滚装扮吧！",
    "万圣节之夜来临，帮她变身最可爱的小怪物吧！",
    "受邀参加婚礼，帮她选一套得体又美丽的礼服吧！",
    "盛大的公主舞会，让她穿上梦幻的公主长裙吧！",
]


def level_files():
    """levels.txt (a tab table: game, res) and intros.txt (one sentence a line), from the levels' own
    level.json where they exist."""
    found = sorted(glob.glob(os.path.join(ROOT, "assets", "levels", "[0-9][0-9]-*", "level.json")))
    levels = []
    for src in found:
        with open(src, encoding="utf-8-sig") as data:
            doc = json.load(data)
        levels.append((doc["guid"].upper(), doc.get("intro", "").strip()))
    if len(levels) != 10:
        print("levels: %d level.json files found; the level list needs ten and is left as it is" % len(levels))
        if not os.path.exists(os.path.join(MAIN, "files", "intros.txt")):
            with open(os.path.join(MAIN, "files", "intros.txt"), "w", encoding="utf-8", newline="\n") as out:
                out.write("\n".join(FALLBACK_INTROS) + "\n")
        return False
    os.makedirs(os.path.join(MAIN, "files"), exist_ok=True)
    with open(os.path.join(MAIN, "files", "levels.txt"), "w", encoding="utf-8", newline="") as out:
        out.write("game\tres\r\n")
        for guid, _ in levels:
            out.write("dress\t%s\r\n" % guid)
    with open(os.path.join(MAIN, "files", "intros.txt"), "w", encoding="utf-8", newline="\n") as out:
        for k, (_, intro) in enumerate(levels):
            out.write((intro or FALLBACK_INTROS[k]) + "\n")
    return True


# ---------------------------------------------------------------------------------------------------------------
# Tutorial cat (frames 220 x 300: the hint bubble covers the top 70 at the cat's origin, above her ears)

CAT_W, CAT_H = 220, 300
CAT_FUR, CAT_SHADE = "#FFFFFF", "#F3DDE6"


def cat_body(cx, base, squash=1.0, tail=0.0, blink=False, wave=0.0, hop=0.0):
    """A sitting white cat with a rose bow, centred on cx, feet at base."""
    y = base - hop
    edge = "#B78A9E"
    sx = 1 + (1 - squash) * 0.6
    parts = [ellipse(cx, base + 2, 62 * (1 - hop / 120), 9, fill="#3A2038", opacity=0.15)]
    body = []
    # tail
    ta = math.radians(-30 + tail * 40)
    tx, ty = cx + 60 + math.cos(ta) * 40, y - 40 - math.sin(ta) * 40
    body.append(path("M%s %s Q%s %s %s %s" % (f(cx + 40), f(y - 18), f(cx + 78), f(y - 25), f(tx), f(ty)),
                     fill="none", stroke=edge, sw=19))
    body.append(path("M%s %s Q%s %s %s %s" % (f(cx + 40), f(y - 18), f(cx + 78), f(y - 25), f(tx), f(ty)),
                     fill="none", stroke=CAT_FUR, sw=14))
    body.append(circle(tx, ty, 8, fill=CORAL))
    # body
    body.append(ellipse(cx, y - 50, 52, 52, fill=CAT_FUR, stroke=edge, sw=3))
    body.append(ellipse(cx + 18, y - 40, 30, 38, fill=CAT_SHADE))
    body.append(ellipse(cx, y - 40, 26, 32, fill=WHITE))
    # paws
    for dx in (-22, 22):
        body.append(ellipse(cx + dx, y - 6, 16, 10, fill=CAT_FUR, stroke=edge, sw=2.5))
    # waving paw
    if wave:
        wa = math.radians(-70 - wave * 40)
        px, py = cx - 44 + math.cos(wa) * 34, y - 70 + math.sin(wa) * 34
        body.append(path("M%s %s L%s %s" % (f(cx - 40), f(y - 62), f(px), f(py)), fill="none", stroke=edge, sw=20))
        body.append(path("M%s %s L%s %s" % (f(cx - 40), f(y - 62), f(px), f(py)), fill="none", stroke=CAT_FUR,
                         sw=15))
        body.append(circle(px, py, 11, fill=CAT_FUR, stroke=edge, sw=2.5))
        body.append(circle(px, py + 2, 4, fill="#FFB3C6"))
    # head
    hy = y - 118
    for side in (-1, 1):
        body.append(poly([(cx + side * 50, hy - 10), (cx + side * 44, hy - 62), (cx + side * 14, hy - 36)],
                         fill=CAT_FUR, stroke=edge, sw=3))
        body.append(poly([(cx + side * 42, hy - 18), (cx + side * 40, hy - 48), (cx + side * 22, hy - 34)],
                         fill="#FFB3C6"))
    body.append(ellipse(cx, hy, 58, 46, fill=CAT_FUR, stroke=edge, sw=3))
    body.append(ellipse(cx + 22, hy + 12, 28, 22, fill=CAT_SHADE, opacity=0.6))
    # face
    for side in (-1, 1):
        ex = cx + side * 22
        if blink:
            body.append(path("M%s %s q10 8 20 0" % (f(ex - 10), f(hy - 2)), fill="none", stroke=INK, sw=4))
        else:
            body.append(ellipse(ex, hy - 2, 8, 10, fill=INK))
            body.append(circle(ex + 2.5, hy - 6, 3, fill=WHITE))
        body.append(ellipse(cx + side * 36, hy + 14, 9, 5, fill="#FF9FB8", opacity=0.8))
        for k in (-1, 1):
            body.append(path("M%s %s L%s %s" % (f(cx + side * 44), f(hy + 6 + k * 3), f(cx + side * 66),
                                                f(hy + 2 + k * 8)), fill="none", stroke=edge, sw=1.8))
    body.append(poly([(cx - 5, hy + 8), (cx + 5, hy + 8), (cx, hy + 13)], fill="#F47A9C"))
    body.append(path("M%s %s q5 6 10 0 q5 6 10 0" % (f(cx - 10), f(hy + 15)), fill="none", stroke=INK, sw=2.5))
    # bow
    bx, by = cx + 34, hy - 36
    body.append(poly([(bx, by), (bx - 20, by - 12), (bx - 20, by + 12)], fill=ROSE, stroke=darker(ROSE, 0.3), sw=2))
    body.append(poly([(bx, by), (bx + 20, by - 12), (bx + 20, by + 12)], fill=ROSE, stroke=darker(ROSE, 0.3), sw=2))
    body.append(circle(bx, by, 6, fill=darker(ROSE, 0.1)))
    # squash about the feet
    transform = "translate(%s %s) scale(%s %s) translate(%s %s)" % (f(cx), f(base), f(sx), f(squash), f(-cx),
                                                                     f(-base))
    parts.append(group(body, transform=transform))
    return "".join(parts)


def cat_frames():
    clear_frames("cat_guide", "cat_intro_anim")
    clear_frames("cat_guide", "cat_intro_anim2")
    cx, base = 110, 294
    # Entrance: jumps in, lands with a squash, waves.
    entrance = [dict(hop=60, squash=1.08), dict(hop=90, squash=1.05), dict(hop=70, squash=1.0),
                dict(hop=30, squash=1.0), dict(hop=0, squash=0.82), dict(hop=0, squash=0.92),
                dict(hop=0, squash=1.02), dict(wave=0.0), dict(wave=0.5), dict(wave=1.0), dict(wave=0.5),
                dict(wave=1.0), dict(wave=0.3), dict(blink=True), dict()]
    for i, kw in enumerate(entrance):
        s = Svg(CAT_W, CAT_H)
        s.add(cat_body(cx, base, **kw))
        s.save(atlas("cat_guide", "cat_intro_anim_%04d" % (i + 1)))
    # Idle loop: tail swish, breathing, a blink.
    n = 16
    for i in range(n):
        t = i / n
        s = Svg(CAT_W, CAT_H)
        s.add(cat_body(cx, base, squash=1 + 0.015 * math.sin(2 * math.pi * t), tail=math.sin(2 * math.pi * t),
                       blink=(i in (9, 10))))
        s.save(atlas("cat_guide", "cat_intro_anim2_%04d" % (i + 1)))


def cat_bubble():
    s = Svg(217, 70)
    d = "M18 2 H199 A16 16 0 0 1 215 18 V38 A16 16 0 0 1 199 54 H120 L104 68 L96 54 H18 A16 16 0 0 1 2 38 " \
        "V18 A16 16 0 0 1 18 2 Z"
    s.add(path(d, fill=WHITE, stroke=ROSE, sw=3))
    s.save(atlas("cat_guide", "cat_intro_bubble"))


# ---------------------------------------------------------------------------------------------------------------
# Category sparkle (shown at 3 times over the chosen tab)

def crossbling_frames(n=12):
    clear_frames("blingbling", "crossbling")
    w, h = 175, 210
    cx, cy = 87, 105
    spots = [(0, 0, 1.0), (-34, -28, 0.55), (30, -36, 0.5), (36, 26, 0.6), (-30, 30, 0.45), (4, -52, 0.4),
             (-50, 2, 0.35), (52, -4, 0.4)]
    for i in range(n):
        t = (i + 1) / n
        s = Svg(w, h)
        for k, (dx, dy, r) in enumerate(spots):
            local = (t - k * 0.04) * 1.3
            if local <= 0 or local >= 1:
                continue
            size = r * 22 * math.sin(math.pi * local)
            spread = 0.6 + 0.5 * local
            s.add(rounded_star(cx + dx * spread, cy + dy * spread, size, fill=[WHITE, GOLD, "#FFE3F0"][k % 3],
                               stroke=[GOLD, WHITE, ROSE][k % 3], sw=1.2))
        s.save(atlas("blingbling", "crossbling_%04d" % (i + 1)))


# ---------------------------------------------------------------------------------------------------------------
# Back button, entering picture, head mask, dressing sparkle

def return_button():
    s = Svg(64, 64)
    s.add(round_button(s, 32, 32, 30, ROSE))
    s.add(icon.arrow(30, 31, 15, "left", WHITE))
    s.save(image_path("returnbutton"))


def entering_picture():
    s = Svg(480, 800)
    s.add(rect(0, 0, 480, 800, 0, fill=s.linear([(0, "#FFE6EF"), (1, "#E4F3FF")])))
    for row in range(14):
        for col in range(9):
            x = col * 60 + (30 if row % 2 else 0)
            y = row * 62 + 10
            c = [ROSE, SKY, MINT, GOLD][(row + col) % 4]
            s.add(icon.heart(x, y, 7, fill=c, opacity=0.18) if (row + col) % 2 else
                  rounded_star(x, y, 8, fill=c, opacity=0.22))
    s.add(circle(240, 360, 110, fill=WHITE, stroke=ROSE, sw=6))
    s.add(icon.hanger_dress(240, 372, 62, ROSE, WHITE))
    s.add(text(240, 540, "正在进入…", 36, ROSE, stroke=WHITE, sw=8))
    for k in range(3):
        s.add(circle(212 + k * 28, 580, 8, fill=[ROSE, CORAL, GOLD][k]))
    s.save(os.path.join(MAIN, "images", "entering.jpg.svg"))


def head_mask():
    """Opaque over a face (forehead to chin, ear to ear), with a soft edge."""
    s = Svg(160, 200)
    fid = s.blur(5)
    s.add(path("M80 14 C128 14 146 52 146 96 C146 146 116 186 80 186 C44 186 14 146 14 96 C14 52 32 14 80 14 Z",
               fill="#000000", extra='filter="url(#%s)"' % fid))
    s.save(image_path("headmask"))


def dress_sparkle():
    """The dressing effect: a gravity emitter spread across the heroine, small warm sparkles drifting upwards
    while the emitter sweeps from her feet to her head."""
    s = Svg(32, 32)
    fid = s.blur(1.2)
    s.add(rounded_star(16, 16, 14, fill=WHITE, extra='filter="url(#%s)"' % fid))
    s.add(rounded_star(16, 16, 11, fill=WHITE))
    s.add(circle(16, 16, 4, fill=WHITE))
    s.save(image_path("dressEff1"))
    pex = """<?xml version="1.0"?>
<particleEmitterConfig>
  <texture name="dressEff1.png"/>
  <sourcePosition x="60.00" y="800.00"/>
  <sourcePositionVariance x="150.00" y="20.00"/>
  <speed value="60.00"/>
  <speedVariance value="30.00"/>
  <particleLifeSpan value="0.90"/>
  <particleLifespanVariance value="0.40"/>
  <angle value="270.00"/>
  <angleVariance value="25.00"/>
  <gravity x="0.00" y="-40.00"/>
  <radialAcceleration value="0.00"/>
  <tangentialAcceleration value="0.00"/>
  <radialAccelVariance value="0.00"/>
  <tangentialAccelVariance value="0.00"/>
  <startColor red="1.00" green="0.93" blue="0.70" alpha="1.00"/>
  <startColorVariance red="0.00" green="0.07" blue="0.30" alpha="0.00"/>
  <finishColor red="1.00" green="0.55" blue="0.75" alpha="0.00"/>
  <finishColorVariance red="0.00" green="0.10" blue="0.10" alpha="0.00"/>
  <maxParticles value="160"/>
  <startParticleSize value="26.00"/>
  <startParticleSizeVariance value="12.00"/>
  <finishParticleSize value="6.00"/>
  <FinishParticleSizeVariance value="4.00"/>
  <duration value="-1.00"/>
  <emitterType value="0"/>
  <maxRadius value="0.00"/>
  <maxRadiusVariance value="0.00"/>
  <minRadius value="0.00"/>
  <rotatePerSecond value="0.00"/>
  <rotatePerSecondVariance value="0.00"/>
  <blendFuncSource value="770"/>
  <blendFuncDestination value="1"/>
  <rotationStart value="0.00"/>
  <rotationStartVariance value="180.00"/>
  <rotationEnd value="90.00"/>
  <rotationEndVariance value="90.00"/>
</particleEmitterConfig>
"""
    os.makedirs(os.path.join(MAIN, "files"), exist_ok=True)
    with open(os.path.join(MAIN, "files", "dressEff1.pex"), "w", encoding="utf-8") as out:
        out.write(pex)


# ---------------------------------------------------------------------------------------------------------------
# Promotion: gift box, studio logo, the more-games window; joypad

def gift_frames(n=12):
    clear_frames("promotion", "giftbox")
    w, h = 120, 130
    for i in range(n):
        t = i / n
        hop = max(0.0, math.sin(2 * math.pi * t)) * 14
        tilt = math.sin(4 * math.pi * t) * 6 if hop > 0 else 0
        lid = hop * 0.5
        s = Svg(w, h)
        base = 122
        s.add(ellipse(60, base + 3, 40 - hop, 6, fill="#3A2038", opacity=0.18))
        box = [rect(22, base - 62 - hop, 76, 62, 8, fill=ROSE, stroke=darker(ROSE, 0.35), sw=3),
               rect(60, base - 62 - hop, 38, 62, 0, fill=darker(ROSE, 0.12)),
               rect(53, base - 62 - hop, 14, 62, 0, fill=GOLD),
               rect(14, base - 82 - hop - lid, 92, 24, 7, fill=lighter(ROSE, 0.1), stroke=darker(ROSE, 0.35), sw=3),
               rect(53, base - 82 - hop - lid, 14, 24, 0, fill=GOLD),
               ellipse(46, base - 92 - hop - lid, 16, 10, fill=GOLD, stroke=darker(GOLD, 0.3), sw=2),
               ellipse(74, base - 92 - hop - lid, 16, 10, fill=GOLD, stroke=darker(GOLD, 0.3), sw=2),
               circle(60, base - 88 - hop - lid, 7, fill=darker(GOLD, 0.1))]
        s.add(group(box, transform="rotate(%s 60 %s)" % (f(tilt), f(base))))
        if i % 4 in (1, 2):
            s.add(rounded_star(100, 30, 8, fill=GOLD))
            s.add(rounded_star(18, 44, 6, fill=WHITE, stroke=GOLD, sw=1))
        s.save(atlas("promotion", "giftbox_%04d" % (i + 1)))


def logo_frames(n=16):
    """The studio's logo: an open flower beside the studio's name, its petals turning a little and its heart
    glowing in one smooth cycle. The clip loops, so every frame is the whole logo: a frame caught at any
    moment (a screenshot, the first frame shown) reads as the logo."""
    clear_frames("logo", "moviex instance")
    w, h = 240, 110
    for i in range(n):
        phase = 2 * math.pi * i / n
        sway = 10 * math.sin(phase)  # degrees the petals turn, back and forth
        glow = 0.5 + 0.5 * math.cos(phase)  # 1 at the first frame
        s = Svg(w, h)
        s.add(rect(4, 8, 232, 94, 47, fill=WHITE, stroke=MINT, sw=4))
        cx, cy, d = 48, 55, 12
        for k in range(5):
            a = math.radians(k * 72 - 90 + sway)
            px, py = cx + math.cos(a) * d, cy + math.sin(a) * d
            s.add(ellipse(px, py, 12, 10, fill=[ROSE, CORAL, ROSE, CORAL, ROSE][k], opacity=0.9,
                          extra='transform="rotate(%s %s %s)"' % (f(math.degrees(a) + 90), f(px), f(py))))
        s.add(circle(cx, cy, 9 + glow, fill=GOLD))
        s.add(text(150, 66, STUDIO, 30, INK, family="DejaVu Sans, sans-serif", weight="bold"))
        s.save(atlas("logo", "moviex instance_%04d" % (i + 1)))


def promotion_window():
    """Background (564 x 340, the grid of eight icons at (28, 68), 120 x 122 apart), close button, title strip
    (274 x 64: the Chinese caption in rows 0-31, the other in rows 32-63)."""
    s = Svg(564, 340)
    s.add(rect(4, 8, 560, 332, 30, fill="#3A2038", opacity=0.2))
    s.add(rect(0, 0, 560, 332, 30, fill=CREAM, stroke=ROSE, sw=5))
    s.add(rect(125, 16, 314, 48, 24, fill=ROSE))
    s.add(rect(20, 64, 520, 252, 18, fill=WHITE, stroke=lighter(ROSE, 0.55), sw=2))
    for k in range(8):
        x, y = (k % 4) * 120 + 28, (k // 4) * 122 + 68
        s.add(rect(x + 3, y + 3, 105, 107, 18, fill=lighter(ROSE, 0.85)))
    s.save(image_path("cp_background"))
    c = Svg(56, 56)
    c.add(round_button(c, 28, 28, 26, CORAL))
    c.add(icon.cross(28, 26, 9, WHITE, 5))
    c.save(image_path("cp_close"))
    t = Svg(274, 64)
    t.add(text(137, 25, "更多好玩的游戏", 24, WHITE, stroke=darker(ROSE, 0.3), sw=3))
    t.add(text(137, 57, "More fun games", 22, WHITE, family="DejaVu Sans, sans-serif", weight="bold",
               stroke=darker(ROSE, 0.3), sw=3))
    # Both languages are on the strip already; the window copies the one of the device language.
    t.save(image_path("cp_title"), twins=False)


def joypad():
    cr = Svg(140, 140)
    edge = darker("#9FA8C8", 0.3)
    for rot in (0, 90):
        cr.add(rect(48, 6, 44, 128, 12, fill="#C9D0EA", stroke=edge, sw=3,
                    extra='transform="rotate(%d 70 70)"' % rot))
    cr.add(circle(70, 70, 16, fill="#B1B9DA"))
    for d, (x, y) in (("up", (70, 26)), ("down", (70, 114)), ("left", (26, 70)), ("right", (114, 70))):
        cr.add(icon.arrow(x, y, 11, d, WHITE))
    cr.save(atlas("joypad", "cross"))
    ci = Svg(160, 160)
    ci.add(circle(80, 80, 76, fill="#C9D0EA", opacity=0.5, stroke=edge, sw=4))
    ci.add(circle(80, 80, 52, fill="none", stroke=WHITE, sw=3, opacity=0.7))
    ci.save(atlas("joypad", "circle"))
    dot = Svg(64, 64)
    dot.add(round_button(dot, 32, 32, 30, SKY))
    dot.save(atlas("joypad", "dot"))


def main():
    bubble_background()
    start_button()
    bubble_close()
    blink_frames()
    bubble_effect_frames()
    level_files()
    cat_frames()
    cat_bubble()
    crossbling_frames()
    return_button()
    entering_picture()
    head_mask()
    dress_sparkle()
    gift_frames()
    logo_frames()
    promotion_window()
    joypad()
    print("main: done")


if __name__ == "__main__":
    main()
