"""Backgrounds (768 x 1280) for the ten levels: soft scenes with a calm middle
where the heroine stands."""

import math
import random

from svgkit import ellipse_d, flat, garment, heart_d, light, line, mix, poly, shade, smooth, star_d

BW, BH = 768, 1280


def _grad(top, bottom, gid="sky"):
    return f'<defs><linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient></defs>'


def _sky(top, bottom, y1=BH):
    return _grad(top, bottom) + f'<rect width="{BW}" height="{y1}" fill="url(#sky)"/>'


def _cloud(x, y, s=1.0, col="#FFFFFF", op=0.9):
    d = "".join(ellipse_d(x + dx * s, y + dy * s, r * s, r * s * 0.8) for dx, dy, r in ((0, 0, 40), (40, -18, 46), (84, 0, 38), (40, 12, 44)))
    return f'<path d="{d}" fill="{col}" opacity="{op}"/>'


def _tree(x, y, s, leaf, trunk="#9A6A4A"):
    return flat(poly([(x - 10 * s, y), (x + 10 * s, y), (x + 7 * s, y - 120 * s), (x - 7 * s, y - 120 * s)]), trunk) + "".join(
        flat(ellipse_d(x + dx * s, y - 150 * s + dy * s, r * s, r * s), c) for dx, dy, r, c in ((-40, 10, 56, shade(leaf, 0.12)), (40, 10, 56, shade(leaf, 0.12)), (0, -30, 66, leaf), (-20, 0, 50, light(leaf, 0.1)))
    )


def _pine(x, y, s, col):
    out = flat(poly([(x - 8 * s, y), (x + 8 * s, y), (x + 8 * s, y - 30 * s), (x - 8 * s, y - 30 * s)]), "#8A6A5A")
    for i in range(3):
        w = (90 - i * 22) * s
        top = y - (30 + 60 * i) * s - 90 * s
        out += flat(poly([(x - w, y - (30 + 60 * i) * s), (x + w, y - (30 + 60 * i) * s), (x, top)]), col)
        out += flat(smooth([(x - w * 0.8, y - (34 + 60 * i) * s), (x, y - (54 + 60 * i) * s), (x + w * 0.8, y - (34 + 60 * i) * s), (x, y - (44 + 60 * i) * s)]), "#FFFFFF", opacity=0.85)
    return out


def _flower(x, y, r, col):
    out = "".join(flat(ellipse_d(x + math.cos(a) * r, y + math.sin(a) * r, r * 0.7, r * 0.7), col) for a in [k * 2 * math.pi / 5 for k in range(5)])
    return out + flat(ellipse_d(x, y, r * 0.5, r * 0.5), "#FFE27A")


def _bunting(y, cols, sag=40):
    out = line(f"M0,{y} Q384,{y + sag * 2} 768,{y}", "#8A6A7A", sw=3)
    for i in range(12):
        t = (i + 0.5) / 12
        x = 768 * t
        yy = y + sag * 2 * 2 * t * (1 - t) * 1.0
        out += flat(poly([(x - 22, yy), (x + 22, yy), (x, yy + 46)]), cols[i % len(cols)])
    return out


def beach():
    s = _sky("#8FD3F5", "#D9F3FF", 760)
    s += flat(ellipse_d(620, 170, 70, 70), "#FFE58A") + flat(ellipse_d(620, 170, 96, 96), "#FFF2B8", opacity=0.5)
    s += _cloud(90, 200, 1.1) + _cloud(420, 120, 0.8)
    s += f'<rect y="640" width="768" height="220" fill="#5CC8DF"/>' + line("M0,660 Q96,648 192,660 T384,660 T576,660 T768,660", "#FFFFFF", sw=4, opacity=0.7)
    s += line("M0,720 Q96,708 192,720 T384,720 T576,720 T768,720", "#BDEFFA", sw=4, opacity=0.8)
    s += flat(smooth([(0, 820), (200, 790), (420, 810), (768, 780), (768, 1280, "c"), (0, 1280, "c")]), "#F6E1B0")
    s += flat(smooth([(0, 860), (300, 840), (768, 850), (768, 880), (0, 890)]), "#FFFFFF", opacity=0.6)
    # palm on the left, parasol on the right
    s += line("M70,1000 Q110,780 60,560", "#A9784E", sw=26)
    for a in (-60, -20, 20, 60, 110, 150):
        r = math.radians(a - 90)
        s += flat(smooth([(60, 560), (60 + math.cos(r - 0.3) * 80, 560 + math.sin(r - 0.3) * 60), (60 + math.cos(r) * 170, 560 + math.sin(r) * 90 + 40), (60 + math.cos(r + 0.3) * 80, 560 + math.sin(r + 0.3) * 60)]), "#5DBB6A")
    s += line("M680,1040 L700,800", "#FFFFFF", sw=8) + flat(smooth([(580, 830, "c"), (640, 740), (730, 730), (790, 800, "c"), (700, 790)]), "#FF7F6E")
    s += flat(ellipse_d(160, 1150, 30, 16), "#FF9E8E") + flat(star_d(620, 1160, 26, 11), "#FFB36B")
    return s


def party():
    s = f'<rect width="768" height="1280" fill="#FFE6F0"/>'
    for y in range(60, 900, 120):
        for x in range(60 + (y // 120 % 2) * 60, 768, 120):
            s += flat(ellipse_d(x, y, 10, 10), "#FFC8DC")
    s += _bunting(60, ["#FF8FC0", "#B99CF0", "#8FE3C8", "#FFE07A", "#8CC8FF"])
    s += _bunting(170, ["#FFE07A", "#8CC8FF", "#FF8FC0", "#8FE3C8"], 30)
    s += f'<rect y="900" width="768" height="380" fill="#F2C9A0"/>' + "".join(line(f"M0,{y} L768,{y}", "#E4B588", sw=3) for y in range(960, 1280, 70))
    for x, y, c in ((80, 420, "#FF8FC0"), (150, 340, "#8CC8FF"), (660, 380, "#FFE07A"), (710, 470, "#B99CF0")):
        s += line(f"M{x},{y + 60} Q{x + 10},{y + 200} {x},{y + 340}", "#A58AA0", sw=2) + flat(ellipse_d(x, y, 46, 56), c) + flat(ellipse_d(x - 16, y - 18, 10, 16), "#FFFFFF", opacity=0.5)
    # table with a cake
    s += flat(poly([(560, 900), (768, 900), (768, 940), (560, 940)]), "#FFFFFF") + flat(poly([(560, 940), (768, 940), (768, 1060), (560, 1060)]), "#FFC8DC")
    s += flat(poly([(600, 830), (720, 830), (720, 900), (600, 900)]), "#FFF6EC") + flat(poly([(600, 830), (720, 830), (720, 850), (600, 850)]), "#FF8FC0")
    s += "".join(line(f"M{x},830 L{x},800", "#8CC8FF", sw=6) + flat(ellipse_d(x, 792, 5, 8), "#FFB347") for x in (630, 660, 690))
    return s


def winter():
    s = _sky("#BFD9F2", "#EEF5FC", 900)
    s += _cloud(120, 180, 1.0, op=0.7) + _cloud(500, 110, 0.8, op=0.7)
    s += flat(smooth([(0, 760), (260, 720), (520, 750), (768, 710), (768, 1280, "c"), (0, 1280, "c")]), "#FFFFFF")
    s += flat(smooth([(0, 860), (380, 830), (768, 860), (768, 1280, "c"), (0, 1280, "c")]), "#F1F6FC")
    for x, y, sc in ((60, 820, 1.2), (170, 760, 0.8), (700, 800, 1.1), (610, 740, 0.7)):
        s += _pine(x, y, sc, "#3F8A6B")
    # snowman
    s += flat(ellipse_d(650, 1080, 70, 62), "#FFFFFF", stroke="#C8D8EA", sw=3) + flat(ellipse_d(650, 990, 48, 44), "#FFFFFF", stroke="#C8D8EA", sw=3)
    s += flat(ellipse_d(636, 982, 5, 5), "#3A3540") + flat(ellipse_d(664, 982, 5, 5), "#3A3540") + flat(poly([(650, 994), (650, 1002), (680, 998)]), "#FF9A4A") + line("M604,1020 Q650,1040 696,1020", "#D94A4A", sw=12)
    rnd = random.Random(3)
    for _ in range(70):
        x, y = rnd.uniform(0, 768), rnd.uniform(0, 1200)
        s += flat(ellipse_d(x, y, 4, 4), "#FFFFFF", opacity=0.85)
    return s


def school():
    s = _sky("#A8D8F5", "#E4F4FF", 900)
    s += _cloud(80, 150, 0.9) + _cloud(520, 90, 0.8)
    s += flat(poly([(60, 760), (708, 760), (708, 330), (60, 330)]), "#F3D9B8") + flat(poly([(40, 340), (728, 340), (384, 220)]), "#C75A4A")
    s += flat(ellipse_d(384, 300, 34, 34), "#FFFFFF", stroke="#8A6A5A", sw=4) + line("M384,300 L384,278 M384,300 L400,308", "#4A3B47", sw=3)
    for row in range(2):
        for col in range(6):
            x = 90 + col * 105
            y = 410 + row * 150
            if 2 <= col <= 3 and row == 1:
                continue
            s += flat(poly([(x, y), (x + 70, y), (x + 70, y + 90), (x, y + 90)]), "#BFE3F5", stroke="#FFFFFF", sw=6)
    s += flat(poly([(330, 600), (438, 600), (438, 760), (330, 760)]), "#A8745A") + line("M384,600 L384,760", "#8A5A44", sw=3)
    s += f'<rect y="760" width="768" height="520" fill="#D8C9A8"/>' + f'<rect y="760" width="768" height="40" fill="#9CCB8C"/>'
    s += _tree(40, 820, 1.2, "#7DBA6A") + _tree(740, 830, 1.1, "#7DBA6A")
    s += line("M120,1000 L300,1000 M470,1100 L660,1100", "#FFFFFF", sw=6, opacity=0.6)
    return s


def garden():
    s = _sky("#A8DDF5", "#EAF8FF", 800)
    s += flat(ellipse_d(130, 150, 56, 56), "#FFE58A") + _cloud(400, 140, 1.0)
    s += flat(smooth([(0, 700), (250, 640), (520, 690), (768, 630), (768, 1280, "c"), (0, 1280, "c")]), "#B5DC9A")
    s += flat(smooth([(0, 820), (400, 780), (768, 820), (768, 1280, "c"), (0, 1280, "c")]), "#9CCB8C")
    s += _tree(90, 820, 1.4, "#6FAE6A") + _tree(690, 760, 1.0, "#7DBA6A")
    s += flat(poly([(440, 1080), (740, 1040), (768, 1200), (470, 1250)]), "#FFFFFF") + f'<path d="{poly([(440, 1080), (740, 1040), (768, 1200), (470, 1250)])}" fill="url(#ging)"/>'
    s = '<defs><pattern id="ging" width="40" height="40" patternUnits="userSpaceOnUse"><rect width="20" height="40" fill="#E8707A" opacity="0.5"/><rect width="40" height="20" fill="#E8707A" opacity="0.5"/></pattern></defs>' + s
    rnd = random.Random(5)
    for _ in range(26):
        x, y = rnd.uniform(0, 768), rnd.uniform(860, 1260)
        if 180 < x < 580 and y < 1100:
            continue
        s += _flower(x, y, rnd.uniform(8, 13), rnd.choice(["#FFFFFF", "#FFB3C6", "#C6A8E8", "#FFE58A"]))
    return s


def stage(curtain, wall, floor, dark=False):
    s = f'<rect width="768" height="1280" fill="{wall}"/>'
    if dark:
        for x, c in ((140, "#FF4FA3"), (384, "#7B4BB3"), (630, "#4FC3FF")):
            s += flat(poly([(x - 30, 0), (x + 30, 0), (x + 200, 980), (x - 200, 980)]), c, opacity=0.22)
        rnd = random.Random(7)
        for _ in range(40):
            s += flat(star_d(rnd.uniform(0, 768), rnd.uniform(0, 700), 7, 3), "#FFFFFF", opacity=0.5)
    else:
        s += flat(ellipse_d(384, 980, 360, 90), "#FFFFFF", opacity=0.35)
    s += f'<rect y="960" width="768" height="320" fill="{floor}"/>' + line("M0,960 L768,960", shade(floor, 0.3), sw=6)
    for side in (0, 1):
        pts = [(0, 0), (190, 0), (150, 300), (110, 700), (130, 1000), (0, 1000)]
        if side:
            pts = [(768 - x, y) for x, y in pts]
        s += flat(smooth(pts), curtain)
        for k in range(3):
            x0 = 40 + k * 45
            s += line(f"M{768 - x0 if side else x0},0 Q{(768 - x0 + 12) if side else x0 - 12},500 {768 - x0 if side else x0},990", shade(curtain, 0.25), sw=6, opacity=0.6)
    s += flat(smooth([(0, 0, "c"), (768, 0, "c"), (768, 90), (576, 130), (384, 100), (192, 130), (0, 90)]), shade(curtain, 0.1))
    return s


def ballet():
    s = stage("#F08CAB", "#FBE3EC", "#E9C6A8")
    s += "".join(flat(ellipse_d(x, 170, 8, 8), "#FFFFFF", opacity=0.8) for x in range(220, 560, 40))
    return s


def rock():
    s = stage("#3B2F5A", "#221C30", "#3A3245", dark=True)
    for x in (80, 688):
        s += flat(poly([(x - 70, 760), (x + 70, 760), (x + 70, 1000), (x - 70, 1000)]), "#2E2A33", stroke="#555060", sw=4)
        s += flat(ellipse_d(x, 840, 44, 44), "#4A4555") + flat(ellipse_d(x, 950, 24, 24), "#4A4555")
    return s


def halloween():
    s = _sky("#3B2A5C", "#7B4DB8", 900)
    s += flat(ellipse_d(600, 180, 80, 80), "#FFF2B8") + flat(ellipse_d(630, 160, 70, 70), "#3F2C62", opacity=0.0)
    for x, y in ((160, 160), (240, 220), (500, 300)):
        s += flat(f"M{x},{y} q-20,-20 -40,-4 q10,-4 14,8 q6,-10 12,0 q6,-10 12,0 q4,-12 14,-8 q-20,-16 -40,4 Z", "#2F2838")
    for x, h, w in ((0, 380, 200), (560, 420, 220)):
        s += flat(poly([(x, 900), (x, 900 - h), (x + w / 2, 900 - h - 120), (x + w, 900 - h), (x + w, 900)]), "#2F2838")
        for wy in (900 - h + 40, 900 - h + 170):
            s += flat(poly([(x + 40, wy), (x + 80, wy), (x + 80, wy + 60), (x + 40, wy + 60)]), "#FFD36B")
    s += f'<rect y="900" width="768" height="380" fill="#4A3B5C"/>' + line("M0,960 L768,960", "#5C4B70", sw=4)
    for x, y, r in ((90, 1100, 50), (690, 1140, 60), (620, 1070, 34)):
        s += flat(ellipse_d(x, y, r * 1.2, r), "#FF8A2A") + line(f"M{x},{y - r} l4,-18", "#5DBB6A", sw=6) + flat(poly([(x - r * 0.5, y - 6), (x - r * 0.2, y - 6), (x - r * 0.35, y - r * 0.4)]), "#3A2A20") + flat(poly([(x + r * 0.2, y - 6), (x + r * 0.5, y - 6), (x + r * 0.35, y - r * 0.4)]), "#3A2A20")
    return s


def wedding():
    s = _sky("#D6E8F7", "#FFF8F0", 900)
    s += _cloud(60, 140, 0.9) + _cloud(520, 100, 0.8)
    s += flat(smooth([(0, 720), (768, 700), (768, 1280, "c"), (0, 1280, "c")]), "#B9D4B0")
    s += flat(poly([(290, 1280), (478, 1280), (420, 760), (348, 760)]), "#F3E6D6")
    s += line("M120,900 L120,380 Q384,120 648,380 L648,900", "#FFFFFF", sw=22)
    rnd = random.Random(9)
    for i in range(34):
        t = i / 33
        a = math.pi * (1 - t)
        x = 384 + math.cos(a) * 264
        y = 380 - math.sin(a) * 200 if 0.12 < t < 0.88 else 380 + (0 if t < 0.5 else 0)
        if t <= 0.12:
            x, y = 120, 900 - (t / 0.12) * 520
        elif t >= 0.88:
            x, y = 648, 380 + ((t - 0.88) / 0.12) * 520
        s += _flower(x + rnd.uniform(-12, 12), y, 16, rnd.choice(["#F2C4C4", "#FFFFFF", "#C8B6E2"]))
    for x in (20, 748):
        s += flat(ellipse_d(x, 860, 90, 70), "#8FB98A")
    return s


def ballroom():
    s = f'<rect width="768" height="1280" fill="#E9E4FA"/>'
    for x in (90, 678):
        s += flat(poly([(x - 40, 120), (x + 40, 120), (x + 40, 960), (x - 40, 960)]), "#FFFFFF", stroke="#D8D0EE", sw=4) + flat(poly([(x - 56, 100), (x + 56, 100), (x + 56, 130), (x - 56, 130)]), "#F2C94C")
    s += flat(smooth([(200, 0), (568, 0), (520, 40), (384, 60), (248, 40)]), "#F2C94C", opacity=0.6)
    s += line("M384,0 L384,120", "#C9A93C", sw=4) + flat(ellipse_d(384, 150, 90, 30), "#F2C94C") + "".join(flat(ellipse_d(384 + dx, 186, 7, 14), "#FFFFFF", opacity=0.9) for dx in range(-80, 81, 20))
    s += flat(poly([(0, 960), (768, 960), (768, 1280), (0, 1280)]), "#C9D3F5")
    for i in range(-6, 10):
        x = i * 96
        s += flat(poly([(x, 960), (x + 48, 960), (x + 48 - 160, 1280), (x - 160, 1280)]), "#AAB8EE", opacity=0.7)
    for x, y in ((200, 300), (560, 260), (300, 520), (480, 600)):
        s += flat(star_d(x, y, 14, 5), "#FFFFFF", opacity=0.8)
    return s


SCENES = {"beach": beach, "party": party, "winter": winter, "school": school, "garden": garden, "ballet": ballet, "rock": rock, "halloween": halloween, "wedding": wedding, "ballroom": ballroom}
