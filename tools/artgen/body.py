"""The heroine's body: landmark outlines shared by every garment, and the
drawing of the hero picture itself (body, face, light base underwear).

Coordinates are in the body design frame (see svgkit.BODY_TF). Left means
the viewer's left; right-side outlines are mirrors of the left ones.
"""

from svgkit import CX, ellipse_d, flat, garment, line, mirror, outline, smooth, sym

SKIN = "#FFE4D4"
SKIN_SHADOW = "#F7C8B4"
SKIN_LINE = "#D9957F"
CHEEK = "#FF8F8F"

# --- head (left half, top centre to chin)
HEAD_L = [(240, 33), (186, 43), (160, 72), (152, 112), (154, 150), (162, 187), (181, 218), (207, 239), (240, 247)]
HEAD = sym(HEAD_L)
FACE_TOP = 60
CHIN_Y = 247
EAR_L = (151, 160)

# --- torso and limbs (left side, top to bottom)
NECK_L = [(223, 224), (222, 266)]
SHOULDER_L = [(205, 283), (176, 290), (161, 300)]
SIDE_L = [(176, 352), (179, 386), (188, 430), (195, 470), (186, 515), (171, 560), (170, 590)]
WAIST_Y, HIP_Y, CROTCH_Y = 470, 560, 612
ARM_OUT_L = [(161, 300), (150, 325), (137, 420), (128, 470), (113, 560), (104, 612)]
ARM_IN_L = [(177, 350), (169, 420), (160, 470), (139, 560), (131, 612)]
WRIST_Y = 612
HAND_L = (116, 646)  # palm centre
LEG_OUT_L = [(170, 560), (172, 640), (181, 740), (188, 800), (183, 880), (196, 980), (201, 1032)]
LEG_IN_L = [(238, 612), (233, 700), (227, 800), (229, 880), (222, 980), (220, 1032)]
ANKLE_Y = 1032
SOLE_Y = 1090
FOOT_L = [(201, 1030), (198, 1052), (189, 1072), (188, 1086), (199, 1091, "c"), (226, 1091, "c"), (230, 1078), (224, 1052), (220, 1030)]


def right(pts):
    return mirror(pts)


def arm_path(left=True):
    hand = [(101, 632), (103, 657), (112, 675), (125, 678), (135, 666), (140, 648), (136, 628)]
    pts = [(186, 302)] + ARM_OUT_L + hand + ARM_IN_L[::-1][1:] + [(183, 326)]
    return pts if left else mirror(pts)


def leg_path(left=True):
    pts = [(166, 555)] + LEG_OUT_L[1:] + [(222, 1034)] + LEG_IN_L[::-1] + [(240, 600), (200, 560)]
    return pts if left else mirror(pts)


def torso_path():
    left = [(240, 224), NECK_L[0], NECK_L[1], *SHOULDER_L, (158, 318), *SIDE_L, (205, 606), (240, 614)]
    return sym(left)


def foot_path(left=True):
    return FOOT_L if left else mirror(FOOT_L)


def skin_piece(pts):
    return garment(smooth(pts), SKIN, shift=(-5, -3), stroke=SKIN_LINE, shadow=SKIN_SHADOW)


def face():
    """Eyes, brows, nose, mouth and cheeks."""
    out = []
    for side in (-1, 1):
        ex, ey = CX + side * 35, 153
        # eye white, iris, pupil, highlights
        out.append(flat(ellipse_d(ex, ey, 17, 20), "#FFFFFF"))
        out.append(flat(ellipse_d(ex, ey + 2, 13.5, 17.5), "#7A4A36"))
        out.append(flat(ellipse_d(ex, ey + 7, 11, 11), "#9B6246", opacity=0.9))
        out.append(flat(ellipse_d(ex, ey + 3, 7, 9), "#3A2320"))
        out.append(flat(ellipse_d(ex + side * -5 + 4 * side, ey - 5, 5.5, 6), "#FFFFFF"))
        out.append(flat(ellipse_d(ex - side * 5, ey + 10, 2.6, 2.6), "#FFFFFF", opacity=0.9))
        # upper lash line with an outward flick
        ox = ex + side * 19
        ix = ex - side * 18
        out.append(
            flat(
                f"M{ix},{ey - 2} Q{ex},{ey - 27} {ox},{ey - 6} L{ox + side * 7},{ey - 12} "
                f"L{ox + side * 2},{ey - 1} Q{ex},{ey - 21} {ix},{ey - 2} Z",
                "#3A2623",
                stroke="#3A2623",
                sw=1.6,
            )
        )
        out.append(line(f"M{ex - 9},{ey + 22} Q{ex},{ey + 25} {ex + 9},{ey + 22}", "#B9806E", sw=1.6, opacity=0.7))
        # brow
        out.append(line(f"M{ex - side * 16},{ey - 31} Q{ex + side * 2},{ey - 40} {ex + side * 19},{ey - 32}", "#8E5A45", sw=4.2))
        # cheek
        out.append(flat(ellipse_d(CX + side * 52, 191, 17, 9.5), CHEEK, opacity=0.45))
        for k in (-6, 0, 6):
            out.append(line(f"M{CX + side*52 + k - 2},{194} l4,-6", "#FF7A7A", sw=1.3, opacity=0.55))
    # nose and mouth
    out.append(line("M238,184 Q242,188 238,191", "#D08A76", sw=2.2))
    out.append(flat("M228,205 Q240,222 252,205 Q240,210 228,205 Z", "#D9606E", stroke="#B44A5A", sw=1.6))
    out.append(flat("M234,213 Q240,219 246,213 Q240,211 234,213 Z", "#FF9AA2"))
    return "".join(out)


def ear(left=True):
    x, y = EAR_L if left else (2 * CX - EAR_L[0], EAR_L[1])
    s = -1 if left else 1
    d = ellipse_d(x, y, 12, 19)
    return skin_piece_d(d) + line(f"M{x + s*-4},{y - 8} Q{x + s*4},{y} {x + s*-3},{y + 9}", SKIN_LINE, sw=2)


def skin_piece_d(d):
    return garment(d, SKIN, shift=(-4, -3), stroke=SKIN_LINE, shadow=SKIN_SHADOW)


def base_underwear():
    """A plain camisole and shorts, so she is dressed with nothing else worn."""
    cami_l = [(240, 330), (212, 322, "c"), (208, 300, "c"), (203, 300, "c"), (198, 328), (188, 356), (191, 400), (199, 440), (202, 478), (240, 482)]
    shorts_l = [(240, 470), (201, 468, "c"), (190, 515), (174, 560), (172, 626, "c"), (200, 632), (234, 630, "c"), (240, 622, "c")]
    col = "#FBF3F6"
    out = garment(smooth(sym(cami_l)), col, shift=(-7, -4))
    out += garment(smooth(sym(shorts_l)), "#F4E6EE", shift=(-7, -4))
    out += line("M204,330 Q240,350 276,330", outline(col), sw=1.6, opacity=0.6)
    return out


def union_skin(paths):
    """Skin pieces that merge into one silhouette: all outlines first, then all
    fills, so seams between overlapping pieces vanish."""
    from svgkit import OUTLINE_W

    ds = [smooth(p) for p in paths]
    out = [f'<path d="{d}" fill="{SKIN_LINE}" stroke="{SKIN_LINE}" stroke-width="{OUTLINE_W * 2}" stroke-linejoin="round"/>' for d in ds]
    for d in ds:
        out.append(garment(d, SKIN, shift=(-5, -3), stroke="none", sw=0, shadow=SKIN_SHADOW))
    return "".join(out)


def hero_body():
    parts = []
    parts.append(union_skin([leg_path(True), leg_path(False), foot_path(True), foot_path(False), arm_path(True), arm_path(False), torso_path()]))
    for bx in (196, 284):
        parts.append(line(f"M{bx - 4},{1076} q4,6 10,6", SKIN_LINE, sw=1.4, opacity=0.6))
    # knees, collar bones, a soft shadow under the chin
    for sx in (207, 273):
        parts.append(line(f"M{sx - 8},812 q8,6 16,0", SKIN_LINE, sw=1.5, opacity=0.45))
    parts.append(line("M206,292 q16,6 26,2 M274,292 q-16,6 -26,2", SKIN_LINE, sw=1.5, opacity=0.5))
    parts.append(flat("M222,236 Q240,262 258,236 L258,252 Q240,270 222,252 Z", SKIN_SHADOW))
    parts.append(ear(True))
    parts.append(ear(False))
    parts.append(skin_piece(HEAD))
    parts.append(face())
    parts.append(base_underwear())
    return "".join(parts)
