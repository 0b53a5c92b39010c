"""Parametric garments drawn on the hero's body landmarks.

Every function returns SVG markup in the body design frame (svgkit.BODY_TF)
for one worn picture. Colours come from the level's palette; `acc` is an
accent colour, `pat` an optional (kind, colour[, size]) pattern.
"""

import math

import body as B
from svgkit import (
    CX,
    ellipse_d,
    flat,
    garment,
    heart_d,
    light,
    line,
    mirror,
    outline,
    poly,
    shade,
    smooth,
    star_d,
    sym,
    translate_pts,
    until,
)

# ====================================================================== hair

CAP_L = [(240, 14), (190, 20), (156, 44), (139, 82), (134, 124)]
# inner edge of the side hair beside the face (temple to jaw), left side
FRAME_L = [(163, 118), (157, 145), (156, 174), (163, 199), (180, 223)]

BANGS = {
    # listed from the left temple to the right temple
    "fringe": [(163, 118, "c"), (170, 104), (184, 114, "c"), (196, 100), (212, 112, "c"), (226, 98), (240, 110, "c"), (254, 98), (268, 112, "c"), (284, 100), (296, 114, "c"), (310, 104), (317, 118, "c")],
    "side": [(163, 128, "c"), (172, 100), (192, 76, "c"), (214, 98), (240, 108), (270, 114), (298, 120), (317, 130, "c")],
    "part": [(163, 134, "c"), (176, 102), (204, 90), (238, 80, "c"), (276, 90), (304, 102), (317, 134, "c")],
    "curtain": [(163, 136, "c"), (178, 116), (206, 104), (230, 92), (240, 80, "c"), (250, 92), (274, 104), (302, 116), (317, 136, "c")],
    "wispy": [(163, 122, "c"), (172, 100), (190, 110, "c"), (204, 90), (222, 108, "c"), (240, 88), (258, 108, "c"), (276, 90), (290, 110, "c"), (308, 100), (317, 122, "c")],
}

# side lengths: (outer edge bottom-up, inner edge top-down below the jaw)
SIDES = {
    "ear": ([(150, 190), (138, 160)], []),
    "bob": ([(168, 262, "c"), (142, 236), (134, 190), (134, 150)], [(190, 240), (176, 262, "c")]),
    "shoulder": ([(176, 330, "c"), (146, 316), (134, 270), (132, 200), (133, 150)], [(190, 244), (196, 280), (198, 312), (192, 334, "c")]),
    "long": ([(188, 500, "c"), (160, 488), (146, 420), (142, 330), (134, 250), (132, 180), (133, 140)], [(190, 244), (196, 290), (203, 360), (208, 440), (206, 494, "c")]),
    "tied": ([(156, 200), (140, 160)], [(172, 214)]),
}


def hair(style, col, bangs="fringe", length="shoulder", extras=(), acc=None, curls=False):
    """A hairstyle: one framing piece (top, bangs and side locks) plus extras
    such as tails, buns or braids drawn behind or in front of it."""
    acc = acc or "#FF6F91"
    back_pieces, front_pieces = [], []
    outer, inner_low = SIDES[length]
    left_outer_up = outer + CAP_L[::-1][1:]  # bottom-up to the crown (excl. top centre)
    top = [CAP_L[0]]
    right_outer_down = mirror(left_outer_up[::-1])
    right_inner_up = mirror((FRAME_L + inner_low)[::-1])
    bang = BANGS[bangs][::-1]
    left_inner_down = FRAME_L + inner_low
    pts = left_outer_up + top + right_outer_down + right_inner_up + bang[1:-1] + left_inner_down
    if curls:
        pts = _scallop(pts, len(left_outer_up) + 1 + len(right_outer_down))
    d = smooth(pts)
    dark = shade(col, 0.2)
    # back hair seen between jaw, neck and shoulders for the longer styles
    if length in ("shoulder", "long"):
        for side in (0, 1):
            filler = [(188, 236), (207, 243), (222, 250, "c"), (222, 268), (206, 284), (196, 300), (194, 270)]
            if side:
                filler = mirror(filler)
            back_pieces.append(flat(smooth(filler), dark, stroke=outline(col), sw=2.2))
    for ex in extras:
        b, f = _hair_extra(ex, col, acc)
        back_pieces += b
        front_pieces += f
    strands = _strands(bangs, col)
    shine = line("M184,50 Q240,26 296,50", light(col, 0.3), sw=8, opacity=0.55) + line("M204,40 l10,-4 M266,36 l10,4", "#FFFFFF", sw=3, opacity=0.4)
    main = garment(d, col, shift=(-8, -6), extra=shine + strands)
    return "".join(back_pieces) + main + "".join(front_pieces)


def _scallop(pts, n_outer):
    """Curly outline: push alternate outer points outward for a wavy edge."""
    out = []
    for i, p in enumerate(pts):
        if 0 < i < n_outer - 1 and i % 2 == 0:
            dx = p[0] - CX
            dy = p[1] - 160
            r = math.hypot(dx, dy) or 1
            out.append((p[0] + dx / r * 9, p[1] + dy / r * 9))
        out.append(p)
    return out


def _strands(bangs, col):
    c = shade(col, 0.28)
    if bangs == "part":
        return line("M238,62 Q214,80 196,116 M242,62 Q266,80 284,116 M226,70 Q206,96 192,140", c, sw=2.2, opacity=0.8)
    if bangs == "side":
        return line("M262,72 Q230,86 200,104 M268,80 Q292,96 304,118", c, sw=2.2, opacity=0.8)
    return line("M196,60 Q190,86 196,104 M240,50 Q236,78 240,102 M284,60 Q290,86 284,104", c, sw=2.2, opacity=0.8)


def _tail(pts, col):
    return garment(smooth(pts), col, shift=(-6, -4), extra=line(smooth([(p[0], p[1]) for p in pts[1:4]], closed=False), shade(col, 0.25), sw=2, opacity=0.6))


def _tie(x, y, acc):
    return garment(ellipse_d(x, y, 12, 9), acc, shift=(-3, -2))


def _bow(x, y, acc, s=1.0):
    wing = lambda k: smooth([(x, y), (x + k * 30 * s, y - 18 * s), (x + k * 34 * s, y + 16 * s)])
    tail = lambda k: smooth([(x, y), (x + k * 14 * s, y + 34 * s, "c"), (x + k * 24 * s, y + 26 * s, "c")])
    return "".join(garment(tail(k), shade(acc, 0.1), shift=(-3, -2)) for k in (-1, 1)) + "".join(garment(wing(k), acc, shift=(-4, -3)) for k in (-1, 1)) + garment(ellipse_d(x, y, 8 * s, 9 * s), light(acc, 0.15), shift=(-2, -2))


def _hair_extra(kind, col, acc):
    back, front = [], []
    if kind == "ponytail":
        back.append(_tail([(292, 40), (350, 48), (376, 110), (372, 220), (356, 330), (336, 392), (344, 300), (338, 200), (318, 100)], col))
        front.append(_tie(310, 56, acc))
    elif kind == "twintails":
        for k in (-1, 1):
            pts = [(CX + k * 88, 96), (CX + k * 130, 110), (CX + k * 150, 190), (CX + k * 146, 300), (CX + k * 128, 400), (CX + k * 134, 310), (CX + k * 120, 220), (CX + k * 100, 140)]
            back.append(_tail(pts, col))
            front.append(_tie(CX + k * 96, 104, acc))
    elif kind == "bun":
        back.append(garment(ellipse_d(240, 8, 44, 38), col, shift=(-5, -4), extra=line("M210,0 Q240,-16 270,0", shade(col, 0.25), sw=2)))
        front.append(garment(smooth([(204, 30), (240, 22), (276, 30), (272, 42), (240, 36), (208, 42)]), acc, shift=(-2, -2)))
    elif kind == "twinbuns":
        for k in (-1, 1):
            back.append(garment(ellipse_d(CX + k * 74, 34, 34, 32), col, shift=(-5, -4)))
    elif kind == "braids":
        for k in (-1, 1):
            x0 = CX + k * 70
            for i in range(7):
                cx = x0 + k * (6 if i % 2 else 0) - k * i * 2
                front.append(garment(ellipse_d(cx, 250 + i * 34, 17 - i * 0.6, 21), col, shift=(-4, -3)))
            front.append(_tie(x0 - k * 12, 250 + 7 * 34 - 8, acc))
    elif kind == "sidetail":
        back.append(_tail([(150, 150), (126, 200), (118, 300), (132, 400), (150, 440), (146, 360), (156, 260), (168, 200)], col))
        front.append(_tie(156, 176, acc))
    elif kind == "bow":
        front.append(_bow(300, 40, acc, 0.9))
    elif kind == "clip":
        front.append(garment(star_d(292, 84, 16, 7), acc, shift=(-2, -2)))
    elif kind == "flower":
        front.append(_flower(304, 70, 16, acc))
    elif kind == "headband":
        front.append(line("M150,120 Q152,40 240,26 Q328,40 330,120", acc, sw=10))
    return back, front


def _flower(x, y, r, col, centre="#FFE27A"):
    out = ""
    for k in range(5):
        a = k * 2 * math.pi / 5 - math.pi / 2
        out += garment(ellipse_d(x + math.cos(a) * r * 0.9, y + math.sin(a) * r * 0.9, r * 0.62, r * 0.62), col, shift=(-2, -2))
    return out + garment(ellipse_d(x, y, r * 0.42, r * 0.42), centre, shift=(-1, -1))


# ====================================================================== bodices

NECKS = {
    # left half from the centre of the neckline to the top of the armhole
    "round": [(240, 282), (222, 278), (208, 280, "c"), (180, 290), (166, 298, "c")],
    "scoop": [(240, 328), (216, 318), (204, 292, "c"), (186, 292, "c"), (180, 318)],
    "vneck": [(240, 340, "c"), (214, 292, "c"), (180, 290), (166, 298, "c")],
    "square": [(240, 326), (212, 326, "c"), (208, 290, "c"), (186, 290, "c"), (180, 320)],
    "sweetheart": [(240, 336, "c"), (228, 320), (206, 322), (192, 336, "c")],
    "strap": [(240, 330), (212, 322, "c"), (208, 292, "c"), (202, 292, "c"), (196, 326)],
    "halter": [(240, 300, "c"), (226, 272, "c"), (220, 272, "c"), (196, 332)],
    "off": [(240, 318), (200, 312), (166, 306, "c")],
    "high": [(240, 268), (222, 262, "c"), (206, 280, "c"), (180, 290), (166, 298, "c")],
}
SIDE_FIT = [(182, 354), (185, 388), (193, 430), (198, 470)]


def sleeve(kind, col, acc=None, left=True):
    """A sleeve piece over the arm; drawn before the bodice so the bodice
    covers its seam."""
    acc = acc or col
    if kind in ("none", None):
        return ""
    ends = {"cap": 340, "puff": 370, "short": 392, "elbow": 470, "long": 604, "flutter": 372}
    y = ends[kind]
    dxo = {"puff": -16, "flutter": -14}.get(kind, -6)
    outer = until(B.ARM_OUT_L, y, -6)
    if kind in ("puff", "flutter"):
        outer = [(150, 300), (140 + dxo / 2, 322), (132 + dxo / 2, 350), (lerp_out(y) - 4, y)]
    inner = until(B.ARM_IN_L, y, 6)
    pts = [(204, 286), (168, 290)] + [(p[0], p[1]) for p in outer] + [(p[0], p[1]) for p in inner[::-1]] + [(186, 330)]
    pts[len(outer) + 1] = pts[len(outer) + 1] + ("c",)
    pts[len(outer) + 2] = pts[len(outer) + 2] + ("c",)
    if not left:
        pts = mirror(pts)
    out = garment(smooth(pts), col, shift=(-6, -4))
    if kind == "long":
        cuff = [(lerp_out(570) - 8, 574), (lerp_in(574) + 7, 574), (lerp_in(604) + 7, 604), (lerp_out(604) - 7, 604)]
        if not left:
            cuff = mirror(cuff)
        out += garment(poly(cuff), acc, shift=(-3, -2))
    if kind == "puff":
        xo, xi = 150, 178
        d = f"M{xo},{y - 30} Q{(xo + xi) / 2},{y - 18} {xi},{y - 24}"
        out += line(d if left else _mirror_d(xo, xi, y), shade(col, 0.2), sw=2)
    return out


def _mirror_d(xo, xi, y):
    return f"M{480 - xo},{y - 30} Q{480 - (xo + xi) / 2},{y - 18} {480 - xi},{y - 24}"


def lerp_out(y):
    from svgkit import lerp_y

    return lerp_y(B.ARM_OUT_L, y)


def lerp_in(y):
    from svgkit import lerp_y

    return lerp_y(B.ARM_IN_L, y)


def bodice_left(neck, loose=0):
    n = NECKS[neck]
    side = [(x - loose, y) for x, y in SIDE_FIT]
    if neck in ("sweetheart", "strap", "halter", "scoop", "square"):
        side = [(186 - loose, 340)] + side[1:]
    return n + side


# ====================================================================== dresses

def dress(col, neck="round", sleeves="none", skirt="a", hem=648, flare=84, acc=None, pat=None, sash=True, bow=False, layers=0, trim=None, skirt_col=None, collar=None, buttons=False):
    """A dress: bodice + skirt as one piece, optional sleeves, sash, bow,
    ruffle layers and a collar."""
    acc = acc or light(col, 0.5)
    out = [sleeve(sleeves, col, acc, True), sleeve(sleeves, col, acc, False)]
    left = bodice_left(neck, 0) + _skirt_left(skirt, hem, flare)[1:]
    out.append(garment(smooth(sym(left)), col, pat=pat, extra=_folds(skirt, hem, flare, col)))
    if skirt_col or layers:
        for i in range(layers):
            h = hem - 18 * (layers - i)
            f = flare - 6 * (layers - i)
            out.append(garment(smooth(sym([(240, 470), (198, 470, "c")] + _skirt_left(skirt, h, f)[1:])), skirt_col or light(col, 0.25), extra=_folds(skirt, h, f, skirt_col or col)))
    if neck == "halter":
        out.append(line("M226,272 Q240,262 254,272", col, sw=6))
    if trim:
        out.append(line(_hem_line(skirt, hem, flare), trim, sw=7))
    if collar:
        out.append(_collar(collar, acc))
    if buttons:
        for y in (310, 350, 390, 430):
            out.append(garment(ellipse_d(240, y, 5, 5), acc, shift=(-1, -1)))
    if sash:
        out.append(garment(smooth([(196, 458, "c"), (284, 458, "c"), (286, 484, "c"), (194, 484, "c")]), acc, shift=(-3, -3)))
    if bow:
        out.append(_bow(274 if bow == "side" else 240, 470, acc, 0.8))
    return "".join(out)


# The default dress's hem (its sides; the centre hangs 10 lower) and flare: short enough for every bottom's
# hem and slim enough for the narrowest skirt, yet covering the body's underwear.
BASE_HEM, BASE_FLARE = 630, 68


def base_dress(col, neck="strap", sleeves="none", acc=None, pat=None, sash=False, collar=None):
    """A level's default dress: the base that tops and bottoms are worn over (they put it back on), so
    every skirt, pair of shorts or trousers hides it below the waist and every top hides it at the sides."""
    return dress(col, neck=neck, sleeves=sleeves, skirt="base", hem=BASE_HEM, flare=BASE_FLARE, acc=acc, pat=pat, sash=sash, collar=collar)


# The hips at the waistband's foot and at their widest, just outside the body's outline: every skirt
# and dress passes through (or outside) them, so no skin shows beside it.
HIPS_L = [(183, 515), (165, 560)]
# Skirts and trousers are worn over tops as well as over the default dress: from the waist to the hips they
# run outside every top's sides (a top with loose=6 reaches x 186 at y 470, 176 at 520 and 164 at its hem),
# so that a top they are layered over is tucked in, with nothing of its hem showing beside them.
BOTTOM_WAIST_X = 182
BOTTOM_HIPS_L = [(171, 515), (158, 560)]


def _skirt_left(kind, hem, flare, hips=HIPS_L):
    """Left half of a skirt from the waist (on the side) down to the hem centre."""
    hx = 240 - flare
    if kind == "base":
        # a little inside the others' hips, so that each of them hides it
        return [(198, 470), (184, 515), (167, 560), (hx, hem, "c"), (200, hem + 8), (240, hem + 10)]
    if kind == "pencil":
        return [(198, 470), *hips, (165, 612), (hx, hem, "c"), (205, hem + 2), (240, hem + 2)]
    if kind == "mermaid":
        return [(198, 470), *hips, (176, 680), (188, 860), (hx, hem, "c"), (200, hem + 8), (240, hem + 10)]
    if kind == "gown":
        return [(198, 470), *hips, (140, 640), (110, 800), (hx, hem, "c"), (150, hem + 10), (200, hem + 16), (240, hem + 18)]
    if kind == "tutu":
        return [(198, 470), (178, 498), (hx + 20, hem - 50, "c"), (hx, hem - 20), (hx + 26, hem - 8, "c"), (hx + 54, hem, "c"), (hx + 80, hem - 4, "c"), (hx + 104, hem + 6, "c"), (240, hem)]
    if kind == "flare":
        return [(198, 470), *hips, (hx, hem - 6, "c"), (176, hem + 6), (208, hem), (240, hem + 8)]
    # a-line
    return [(198, 470), *hips, (hx, hem, "c"), (200, hem + 8), (240, hem + 10)]


def _hem_line(kind, hem, flare):
    hx = 240 - flare
    return f"M{hx + 6},{hem - 4} Q240,{hem + 16} {480 - hx - 6},{hem - 4}"


def _folds(kind, hem, flare, col):
    c = shade(col, 0.22)
    if kind == "pencil":
        return line(f"M228,{hem - 40} L230,{hem}", c, sw=2, opacity=0.6)
    out = ""
    n = 4 if kind != "gown" else 6
    for i in range(n):
        t = (i + 0.5) / n
        x0 = 205 + t * 70
        x1 = 240 - flare + 16 + t * (2 * flare - 32)
        out += f"M{x0:.0f},{500} Q{(x0 + x1) / 2:.0f},{(500 + hem) / 2:.0f} {x1:.0f},{hem + 2}"
    return line(out, c, sw=2, opacity=0.55)


def _collar(kind, col):
    if kind == "peter":
        out = ""
        for k in (-1, 1):
            pts = [(240, 284), (CX + k * 22, 278), (CX + k * 46, 290), (CX + k * 40, 314), (CX + k * 14, 312)]
            out += garment(smooth(pts), col, shift=(-3, -2))
        return out
    if kind == "sailor":
        out = garment(smooth([(240, 340, "c"), (214, 290, "c"), (182, 290), (170, 330, "c"), (206, 336)]), col, shift=(-3, -2))
        out += garment(smooth(mirror([(240, 340, "c"), (214, 290, "c"), (182, 290), (170, 330, "c"), (206, 336)])), col, shift=(-3, -2))
        out += line("M178,322 L204,328", "#FFFFFF", sw=2.5) + line(f"M{480-178},322 L{480-204},328", "#FFFFFF", sw=2.5)
        return out
    if kind == "lace":
        return "".join(garment(ellipse_d(200 + i * 16, 292 + 4 * abs(i - 2.5), 9, 8), col, shift=(-1, -1)) for i in range(6))
    return ""


# ====================================================================== tops

def top(col, neck="round", sleeves="short", hem=552, loose=6, acc=None, pat=None, kind="tee", print_=None):
    """A top covering the torso to the hip; kinds: tee, blouse, sweater,
    cardigan (open front), jacket, hoodie, tank, coat."""
    acc = acc or light(col, 0.45)
    out = [sleeve(sleeves, col, acc, True), sleeve(sleeves, col, acc, False)]
    if kind == "hoodie":
        out.append(garment(smooth([(240, 300), (196, 270), (176, 290), (186, 318), (240, 322)] + []), shade(col, 0.1)))
        out.append(garment(smooth(mirror([(240, 300), (196, 270), (176, 290), (186, 318), (240, 322)])), shade(col, 0.1)))
    side = [(182 - loose, 354), (186 - loose, 400), (192 - loose, 470), (182 - loose, 520), (170 - loose, hem, "c")]
    neck_pts = NECKS[neck]
    if neck in ("strap", "scoop", "square", "sweetheart", "halter"):
        side = [(186 - loose, 340)] + side[1:]
    hem_pts = [(206, hem + 4), (240, hem + 6)]
    if kind in ("cardigan", "jacket", "coat"):
        # open front: each half is its own panel
        for k in (0, 1):
            half = [(226, 284, "c")] + NECKS["round"][2:] + side + [(226, hem + 6, "c"), (222, 330, "c")]
            if kind == "coat":
                half = [(228, 280, "c"), (208, 280, "c"), (180, 290), (166, 298, "c"), (170 - loose, 360), (174 - loose, 470), (160 - loose, hem, "c"), (238, hem + 6, "c"), (238, 400, "c")]
            if k:
                half = mirror(half)
            out.append(garment(smooth(half), col, pat=pat))
        if kind in ("jacket", "coat"):
            for k in (-1, 1):
                lapel = [(CX + k * 14, 280), (CX + k * 40, 284), (CX + k * 30, 330, "c"), (CX + k * 8, 380, "c")]
                out.append(garment(smooth(lapel), shade(col, 0.08), shift=(-3, -2)))
            for y in (400, 450, 500) if kind == "jacket" else (360, 420, 480, 540, 600):
                out.append(garment(ellipse_d(CX + (16 if kind == "jacket" else 26), y, 5, 5), acc, shift=(-1, -1)))
                if kind == "coat":
                    out.append(garment(ellipse_d(CX - 26, y, 5, 5), acc, shift=(-1, -1)))
        else:
            for y in (320, 370, 420, 470, 520):
                out.append(garment(ellipse_d(252, y, 4.5, 4.5), acc, shift=(-1, -1)))
        return "".join(out)
    left = neck_pts + side + hem_pts
    out.append(garment(smooth(sym(left)), col, pat=pat))
    if kind == "sweater":
        out.append(garment(smooth(sym([(240, hem - 22), (180 - loose, hem - 22, "c"), (178 - loose, hem, "c"), (206, hem + 4), (240, hem + 6)])), acc, shift=(-3, -2), extra=_ribs(hem - 22, hem + 6, 176 - loose, 304 + loose, acc)))
    if kind == "hoodie":
        out.append(garment(smooth([(200, 460, "c"), (280, 460, "c"), (292, 520, "c"), (188, 520, "c")]), shade(col, 0.06), shift=(-3, -2)))
        out.append(line("M230,300 L226,360 M250,300 L254,360", acc, sw=3))
    if kind == "blouse":
        out.append(_collar("peter", acc))
    if print_:
        out.append(print_)
    return "".join(out)


def _ribs(y0, y1, x0, x1, col):
    d = "".join(f"M{x},{y0} L{x},{y1} " for x in range(int(x0) + 8, int(x1), 10))
    return line(d, shade(col, 0.2), sw=1.5, opacity=0.7)


# ====================================================================== bottoms

def skirt(col, kind="a", hem=690, flare=100, acc=None, pat=None, pleats=False, waist=468, layers=0, trim=None):
    """A skirt from the waist; wide enough to cover an everyday dress below."""
    acc = acc or shade(col, 0.15)
    left = [(240, waist), (BOTTOM_WAIST_X, waist, "c")] + _skirt_left(kind, hem, flare, BOTTOM_HIPS_L)[1:]
    out = [garment(smooth(sym(left)), col, pat=pat, extra=_folds(kind, hem, flare, col))]
    for i in range(layers):
        h = hem - 22 * (i + 1)
        f = flare - 10 * (i + 1)
        lay = [(240, waist), (BOTTOM_WAIST_X, waist, "c")] + _skirt_left(kind, h, f, BOTTOM_HIPS_L)[1:]
        out.append(garment(smooth(sym(lay)), light(col, 0.2 + 0.1 * i), extra=_folds(kind, h, f, col)))
    if pleats:
        d = "".join(f"M{200 + i * 16},{waist + 20} L{240 - flare + 14 + i * (2 * flare - 28) / 5:.0f},{hem}" for i in range(6))
        out.append(line(d, shade(col, 0.3), sw=2))
    if trim:
        out.append(line(_hem_line(kind, hem, flare), trim, sw=6))
    out.append(garment(smooth(sym([(240, waist - 8), (BOTTOM_WAIST_X - 1, waist - 8, "c"), (BOTTOM_WAIST_X - 1, waist + 14, "c"), (240, waist + 14)])), acc, shift=(-2, -2)))
    return "".join(out)


def shorts(col, hem=700, acc=None, pat=None, cuff=True):
    """Loose shorts with the crotch low enough to cover a dress hem."""
    acc = acc or shade(col, 0.15)
    left = [(240, 462), (BOTTOM_WAIST_X, 462, "c"), *BOTTOM_HIPS_L, (146, hem, "c"), (200, hem + 6), (234, hem - 8, "c"), (240, 656, "c")]
    out = [garment(smooth(sym(left)), col, pat=pat)]
    if cuff:
        for k in (0, 1):
            c = [(147, hem - 16, "c"), (234, hem - 24, "c"), (234, hem - 8, "c"), (200, hem + 6), (146, hem, "c")]
            out.append(garment(smooth(mirror(c) if k else c), shade(col, 0.1), shift=(-2, -2)))
    out.append(garment(smooth(sym([(240, 454), (BOTTOM_WAIST_X - 1, 454, "c"), (BOTTOM_WAIST_X - 1, 476, "c"), (240, 476)])), acc, shift=(-2, -2)))
    out.append(line("M240,476 L240,620", shade(col, 0.3), sw=2))
    return "".join(out)


def trousers(col, kind="wide", acc=None, pat=None, hem=1040):
    """Long trousers: wide legs or straight jeans."""
    acc = acc or shade(col, 0.15)
    if kind == "wide":
        left = [(240, 462), (BOTTOM_WAIST_X, 462, "c"), *BOTTOM_HIPS_L, (150, 650), (136, hem, "c"), (226, hem + 4, "c"), (234, 700), (240, 656, "c")]
    else:
        left = [(240, 462), (BOTTOM_WAIST_X, 462, "c"), *BOTTOM_HIPS_L, (152, 650), (168, 800), (178, hem, "c"), (228, hem + 2, "c"), (232, 800), (236, 700), (240, 656, "c")]
    out = [garment(smooth(sym(left)), col, pat=pat)]
    out.append(garment(smooth(sym([(240, 454), (BOTTOM_WAIST_X - 1, 454, "c"), (BOTTOM_WAIST_X - 1, 478, "c"), (240, 478)])), acc, shift=(-2, -2)))
    out.append(line("M240,478 L240,640 M182,500 Q200,520 206,510", shade(col, 0.3), sw=2))
    out.append(line("M298,500 Q280,520 274,510", shade(col, 0.3), sw=2))
    if kind == "jeans":
        out.append(line("M170,520 Q190,530 204,500 M310,520 Q290,530 276,500", light(col, 0.4), sw=2.5))
    return "".join(out)


# ====================================================================== shoes

def _foot_shape(kind, left):
    if kind == "sneaker":
        pts = [(196, 1016), (190, 1048), (180, 1070), (180, 1088), (194, 1098, "c"), (234, 1098, "c"), (238, 1080), (230, 1048), (226, 1016)]
    elif kind == "flat":
        pts = [(196, 1056), (186, 1070), (185, 1086), (197, 1095, "c"), (229, 1095, "c"), (233, 1078), (227, 1056), (212, 1062)]
    else:
        pts = [(194, 1040), (188, 1062), (182, 1082), (186, 1094, "c"), (230, 1094, "c"), (234, 1076), (228, 1046), (226, 1040)]
    return pts if left else mirror(pts)


def shoes(col, kind="flat", acc=None, top_y=900):
    """Shoes on both feet; kinds: flat, maryjane, sneaker, sandal, heel, boot, knee_boot, snow_boot, ballet."""
    acc = acc or light(col, 0.5)
    out = []
    for left in (True, False):
        m = (lambda p: p) if left else mirror
        if kind in ("boot", "knee_boot", "snow_boot", "rain_boot"):
            y0 = {"boot": 930, "knee_boot": 790, "snow_boot": 950, "rain_boot": 880}[kind]
            outer = [(x - 5, y) for x, y, *_ in B.LEG_OUT_L if y > y0]
            inner = [(x + 5, y) for x, y, *_ in B.LEG_IN_L if y > y0]
            from svgkit import lerp_y

            pts = [(lerp_y(B.LEG_OUT_L, y0) - 6, y0, "c")] + outer + [(186, 1064), (180, 1084), (186, 1096, "c"), (232, 1096, "c"), (236, 1076), (228, 1050)] + inner[::-1] + [(lerp_y(B.LEG_IN_L, y0) + 6, y0, "c")]
            out.append(garment(smooth(m(pts)), col))
            if kind == "snow_boot":
                cuff = [(lerp_y(B.LEG_OUT_L, y0) - 12, y0 - 10), (lerp_y(B.LEG_IN_L, y0) + 12, y0 - 10), (lerp_y(B.LEG_IN_L, y0 + 36) + 12, y0 + 40), (lerp_y(B.LEG_OUT_L, y0 + 36) - 12, y0 + 40)]
                out.append(garment(smooth(m(cuff)), acc, shift=(-3, -3)))
            elif kind == "knee_boot":
                out.append(line(smooth(m([(190, 800), (212, 806), (234, 800)]), closed=False), acc, sw=5))
            out.append(flat(smooth(m([(182, 1086, "c"), (234, 1086, "c"), (232, 1096, "c"), (186, 1096, "c")])), shade(col, 0.35)))
            continue
        if kind == "sandal":
            # A thick sole with a heel, a strap across the toes and an ankle strap joined down the instep:
            # no round buckles, which made a pair of them read as two faces.
            out.append(garment(smooth(m([(182, 1084, "c"), (236, 1084, "c"), (238, 1100, "c"), (180, 1100, "c")])), shade(col, 0.15), shift=(-2, -2)))
            out.append(line(smooth(m([(188, 1078), (210, 1066), (234, 1076)]), closed=False), outline(col), sw=9))
            out.append(line(smooth(m([(188, 1078), (210, 1066), (234, 1076)]), closed=False), col, sw=6))
            out.append(line(smooth(m([(210, 1068), (211, 1034)]), closed=False), outline(col), sw=8))
            out.append(line(smooth(m([(210, 1068), (211, 1034)]), closed=False), col, sw=5))
            out.append(line(smooth(m([(196, 1030), (211, 1040), (226, 1030)]), closed=False), outline(col), sw=8))
            out.append(line(smooth(m([(196, 1030), (211, 1040), (226, 1030)]), closed=False), acc, sw=5))
            continue
        shape = "sneaker" if kind == "sneaker" else ("flat" if kind in ("flat", "maryjane", "ballet") else "heel")
        pts = _foot_shape(shape, left)
        out.append(garment(smooth(pts), col))
        if kind == "sneaker":
            out.append(garment(smooth(m([(180, 1084, "c"), (238, 1084, "c"), (236, 1098, "c"), (182, 1098, "c")])), "#FFFFFF", shift=(-2, -2)))
            for y in (1030, 1044, 1058):
                out.append(line(smooth(m([(202, y), (220, y + 4)]), closed=False), acc, sw=3))
        elif kind == "maryjane":
            out.append(line(smooth(m([(194, 1062), (212, 1054), (228, 1060)]), closed=False), shade(col, 0.2), sw=5))
            out.append(garment(ellipse_d(*(m([(223, 1059)])[0]), 4, 4), acc, shift=(-1, -1)))
        elif kind == "ballet":
            out.append(line(smooth(m([(198, 1058), (212, 1034), (222, 990)]), closed=False), col, sw=3))
            out.append(line(smooth(m([(222, 1058), (206, 1030), (200, 1000)]), closed=False), col, sw=3))
        elif kind == "flat":
            out.append(_bow(*(m([(212, 1064)])[0]), acc, 0.32))
        elif kind == "heel":
            out.append(flat(smooth(m([(224, 1078, "c"), (234, 1076, "c"), (232, 1100, "c"), (226, 1100, "c")])), shade(col, 0.3)))
            out.append(line(smooth(m([(194, 1042), (212, 1050), (228, 1042)]), closed=False), acc, sw=4))
    return "".join(out)


# ====================================================================== necklaces and scarves

def necklace(col, kind="pendant", acc=None):
    acc = acc or light(col, 0.3)
    if kind == "pendant":
        return line("M220,276 Q240,320 260,276", shade(col, 0.1), sw=2.5) + garment(heart_d(240, 318, 10), acc, shift=(-2, -2))
    if kind == "pearls":
        out = ""
        for i in range(15):
            t = i / 14
            x = 214 + 52 * t
            y = 282 + 34 * math.sin(math.pi * t)
            out += garment(ellipse_d(x, y, 5, 5), col, shift=(-1.5, -1.5), sw=1.4)
        return out
    if kind == "choker":
        return garment(smooth([(222, 250, "c"), (258, 250, "c"), (258, 262, "c"), (222, 262, "c")]), col, shift=(-2, -2)) + garment(ellipse_d(240, 266, 6, 7), acc, shift=(-1, -1))
    if kind == "spikes":
        out = garment(smooth([(221, 250, "c"), (259, 250, "c"), (259, 264, "c"), (221, 264, "c")]), col, shift=(-2, -2))
        for x in (226, 240, 254):
            out += flat(poly([(x - 4, 264), (x + 4, 264), (x, 276)]), acc, stroke=outline(acc), sw=1.5)
        return out
    if kind == "scarf":
        wrap = [(212, 248), (240, 258), (268, 248), (280, 268), (276, 300), (240, 310), (204, 300), (200, 268)]
        tail = [(258, 292), (280, 296), (286, 420, "c"), (258, 424, "c"), (256, 330)]
        stripes = line("M258,360 L286,360 M258,390 L286,392", acc, sw=6)
        return garment(smooth(tail), col, extra=stripes) + garment(smooth(wrap), col, extra=line("M206,280 Q240,296 274,280", acc, sw=6))
    if kind == "lei":
        out = ""
        for i in range(11):
            t = i / 10
            x = 196 + 88 * t
            y = 290 + 50 * math.sin(math.pi * t)
            out += _flower(x, y, 11, col if i % 2 else acc)
        return out
    if kind == "bowtie":
        return _bow(240, 290, col, 0.55)
    if kind == "tie":
        return garment(smooth([(232, 284, "c"), (248, 284, "c"), (252, 400), (240, 420, "c"), (228, 400)]), col, extra=line("M228,320 L252,310 M228,350 L252,340 M228,380 L252,370", acc, sw=4))
    if kind == "beads":
        out = line("M214,282 Q240,330 266,282", shade(col, 0.2), sw=2)
        for i in range(9):
            t = i / 8
            x = 214 + 52 * t
            y = 282 + 30 * math.sin(math.pi * t)
            out += garment(ellipse_d(x, y, 6, 6), col if i % 2 else acc, shift=(-1.5, -1.5), sw=1.4)
        return out
    if kind == "star":
        return line("M220,276 Q240,322 260,276", shade(col, 0.1), sw=2.5) + garment(star_d(240, 322, 14, 6), acc, shift=(-2, -2))
    if kind == "ribbon":
        return garment(smooth([(222, 252, "c"), (258, 252, "c"), (258, 263, "c"), (222, 263, "c")]), col, shift=(-2, -2)) + _bow(240, 262, col, 0.4)
    if kind == "collar_lace":
        return _collar("lace", col)
    if kind == "bandana":
        return garment(smooth([(206, 262, "c"), (274, 262, "c"), (240, 320, "c")]), col, extra=line("M224,276 l4,4 M246,272 l4,4 M236,292 l4,4", acc, sw=3))
    if kind == "cape":
        # over the shoulders and arms, open at the front; a standing collar
        out = ""
        for k in (0, 1):
            side = [(222, 262), (196, 280), (150, 300), (128, 420), (100, 600), (86, 760, "c"), (140, 772, "c"), (160, 600), (178, 420), (192, 330, "c")]
            out += garment(smooth(mirror(side) if k else side), col, extra=line("M128,500 Q120,640 112,760" if not k else "M352,500 Q360,640 368,760", shade(col, 0.25), sw=2))
        for k in (-1, 1):
            out += garment(smooth([(CX + k * 14, 266, "c"), (CX + k * 60, 210, "c"), (CX + k * 50, 290, "c")]), acc)
        return out + garment(ellipse_d(240, 272, 8, 8), "#F2C94C", shift=(-1, -1))
    raise ValueError(kind)


# ====================================================================== hats and hair ornaments

def hat(col, kind="sunhat", acc=None):
    acc = acc or light(col, 0.4)
    if kind == "sunhat":
        crown = smooth([(176, 74), (180, 20), (240, 0), (300, 20), (304, 74)])
        brim = ellipse_d(240, 78, 150, 30)
        return garment(brim, col) + garment(crown, col) + garment(smooth([(178, 56, "c"), (302, 56, "c"), (304, 76, "c"), (176, 76, "c")]), acc, shift=(-2, -2)) + _flower(290, 64, 13, light(acc, 0.2))
    if kind == "cap":
        return garment(smooth([(150, 96), (160, 36), (240, 6), (320, 36), (330, 96)]), col, extra=line("M240,8 L240,90", shade(col, 0.2), sw=2)) + garment(smooth([(140, 92), (240, 76), (340, 92), (330, 112), (240, 102), (150, 112)]), acc)
    if kind == "beanie":
        b = garment(smooth([(146, 110), (156, 40), (240, 4), (324, 40), (334, 110)]), col, extra=line("M200,20 L196,96 M240,8 L240,96 M280,20 L284,96", shade(col, 0.2), sw=2))
        band = garment(smooth([(142, 90, "c"), (338, 90, "c"), (340, 124, "c"), (140, 124, "c")]), acc, extra=_ribs(90, 124, 142, 338, acc))
        return b + band + garment(ellipse_d(240, 0, 22, 20), acc, shift=(-3, -3))
    if kind == "partyhat":
        cone = smooth([(262, 60, "c"), (316, -34, "c"), (346, 58, "c"), (304, 70)])
        return garment(cone, col, pat=("stripes", acc, 18)) + garment(ellipse_d(316, -36, 12, 12), acc, shift=(-2, -2)) + line("M262,60 Q300,76 346,58", light(acc, 0.2), sw=6)
    if kind == "tiara":
        pts = [(184, 52, "c"), (198, 26, "c"), (212, 40, "c"), (240, 6, "c"), (268, 40, "c"), (282, 26, "c"), (296, 52, "c"), (240, 44)]
        return garment(smooth(pts), col) + garment(ellipse_d(240, 30, 7, 8), acc, shift=(-1, -1)) + garment(ellipse_d(200, 38, 4, 4), acc) + garment(ellipse_d(280, 38, 4, 4), acc)
    if kind == "crown":
        pts = [(182, 60, "c"), (178, -6, "c"), (208, 24, "c"), (240, -20, "c"), (272, 24, "c"), (302, -6, "c"), (298, 60, "c")]
        out = garment(smooth(pts), col, extra=line("M182,48 L298,48", shade(col, 0.2), sw=3))
        for x, y in ((178, -6), (240, -20), (302, -6)):
            out += garment(ellipse_d(x, y, 6, 6), light(col, 0.5))
        return out + garment(ellipse_d(240, 30, 9, 11), acc) + garment(ellipse_d(206, 36, 6, 7), light(acc, 0.3)) + garment(ellipse_d(274, 36, 6, 7), light(acc, 0.3))
    if kind == "headbow":
        return line("M150,120 Q152,40 240,26 Q328,40 330,120", col, sw=11) + _bow(300, 40, col, 1.05)
    if kind == "flowercrown":
        out = line("M152,100 Q166,40 240,32 Q314,40 328,100", "#6FAE6A", sw=6)
        for i, (x, y) in enumerate([(156, 96), (174, 62), (204, 42), (240, 36), (276, 42), (306, 62), (324, 96)]):
            out += _flower(x, y, 15, col if i % 2 else acc)
        return out
    if kind == "witch":
        brim = ellipse_d(240, 74, 140, 24)
        cone = smooth([(184, 70, "c"), (236, -10), (300, -30), (340, -14, "c"), (296, -6), (282, 30), (296, 70, "c")])
        return garment(brim, col) + garment(cone, col) + garment(smooth([(186, 52, "c"), (294, 52, "c"), (296, 70, "c"), (184, 70, "c")]), acc, shift=(-2, -2)) + garment(star_d(262, 30, 12, 5), "#FFE27A", shift=(-1, -1))
    if kind == "catears":
        out = line("M150,120 Q152,40 240,26 Q328,40 330,120", col, sw=8)
        for k in (-1, 1):
            out += garment(smooth([(CX + k * 46, 38, "c"), (CX + k * 86, -14, "c"), (CX + k * 92, 50, "c")]), col) + flat(smooth([(CX + k * 58, 38, "c"), (CX + k * 82, 6, "c"), (CX + k * 84, 44, "c")]), acc)
        return out
    if kind == "horns":
        out = line("M150,120 Q152,40 240,26 Q328,40 330,120", shade(col, 0.3), sw=7)
        for k in (-1, 1):
            out += garment(smooth([(CX + k * 42, 40, "c"), (CX + k * 70, -26, "c"), (CX + k * 76, 40, "c")]), col)
        return out
    if kind == "earmuffs":
        out = line("M148,140 Q150,30 240,16 Q330,30 332,140", acc, sw=8)
        for k in (-1, 1):
            out += garment(ellipse_d(CX + k * 92, 160, 28, 32), col, extra=line(f"M{CX + k * 80},140 q-4,20 0,40", light(col, 0.5), sw=3))
        return out
    if kind == "beret":
        return garment(smooth([(140, 80), (160, 30), (240, 6), (330, 24), (356, 62), (320, 82), (240, 74)]), col) + garment(ellipse_d(250, 4, 6, 8), col) + line("M150,80 Q240,66 340,80", shade(col, 0.25), sw=3)
    if kind == "headphones":
        out = line("M146,150 Q146,20 240,10 Q334,20 334,150", col, sw=12)
        for k in (-1, 1):
            out += garment(smooth([(CX + k * 80, 120, "c"), (CX + k * 104, 120, "c"), (CX + k * 106, 200, "c"), (CX + k * 80, 200, "c")]), col, extra=flat(ellipse_d(CX + k * 96, 160, 5, 24), acc))
        return out
    if kind == "veil":
        out = flat(smooth([(200, 40), (280, 40), (340, 200), (320, 320), (240, 150), (160, 320), (140, 200)]), "#FFFFFF", opacity=0.55)
        return out + hat(acc, "tiara", col)
    if kind == "fascinator":
        out = garment(ellipse_d(300, 50, 30, 14), col)
        out += line("M300,46 Q330,-10 360,-30 M306,44 Q346,0 374,-6", shade(col, 0.3), sw=3)
        return out + _flower(290, 50, 15, acc)
    if kind == "bunny":
        out = line("M150,120 Q152,40 240,26 Q328,40 330,120", col, sw=8)
        for k in (-1, 1):
            out += garment(ellipse_d(CX + k * 40, -10, 16, 46), col) + flat(ellipse_d(CX + k * 40, -8, 7, 34), acc)
        return out
    if kind == "halo":
        return garment(ellipse_d(240, 0, 70, 16), col) + flat(ellipse_d(240, 0, 54, 8), "none", stroke=light(col, 0.6), sw=3)
    if kind == "sunglasses":
        out = line("M180,60 Q240,48 300,60", shade(col, 0.2), sw=5)
        for k in (-1, 1):
            out += garment(smooth([(CX + k * 10, 48), (CX + k * 58, 46), (CX + k * 60, 74), (CX + k * 14, 74)]), col, extra=line(f"M{CX + k * 22},56 l10,-4", "#FFFFFF", sw=3, opacity=0.6))
        return out
    if kind == "bandana":
        return garment(smooth([(146, 100), (160, 34), (240, 14), (320, 34), (334, 100), (240, 70)]), col, pat=("dots", "#FFFFFF", 18)) + garment(smooth([(330, 90), (364, 110, "c"), (352, 140, "c"), (326, 110)]), col)
    if kind == "hairbow":
        return _bow(240, 18, col, 1.2)
    if kind == "snowflakes":
        # Clips of six-armed flakes, each over a darker outline so that white flakes show on pale hair too.
        out = ""
        for x, y, r in ((304, 46, 17), (334, 90, 13), (268, 28, 12)):
            arms = "".join(f"M{x - r * math.cos(a):.1f},{y - r * math.sin(a):.1f} L{x + r * math.cos(a):.1f},{y + r * math.sin(a):.1f} " for a in (0, math.pi / 3, 2 * math.pi / 3))
            out += line(arms, outline(col), sw=8) + line(arms, col, sw=4.5) + garment(ellipse_d(x, y, r * 0.32, r * 0.32), light(col, 0.2), shift=(-1, -1))
        return out
    if kind == "tophat":
        return garment(ellipse_d(300, 50, 44, 12), col) + garment(smooth([(274, 50, "c"), (270, -12, "c"), (330, -12, "c"), (326, 50, "c")]), col) + garment(smooth([(272, 30, "c"), (328, 30, "c"), (327, 42, "c"), (273, 42, "c")]), acc, shift=(-1, -1))
    if kind == "pompom":
        return line("M150,120 Q152,40 240,26 Q328,40 330,120", col, sw=9) + garment(ellipse_d(160, 80, 24, 24), acc) + garment(ellipse_d(320, 80, 24, 24), acc)
    raise ValueError(kind)


# ====================================================================== bags and things held

HAND_R = (364, 652)
HAND_L = (116, 652)


# Off while the pictures for the items' icon cards are drawn: a hand beside a bag reads as part of it.
DRAW_GRIP = True


def grip(left=False):
    """The hand drawn again over a held handle so the fingers close round it."""
    from body import SKIN, SKIN_LINE, SKIN_SHADOW

    if not DRAW_GRIP:
        return ""

    hand = [(104, 618), (101, 632), (103, 657), (112, 675), (125, 678), (135, 666), (140, 648), (136, 628), (133, 618)]
    if not left:
        hand = mirror(hand)
    d = smooth(hand, closed=False) + " Z"
    return flat(d, SKIN) + line(smooth(hand[1:-1], closed=False), SKIN_LINE, sw=2.6) + line(smooth([(hand[3][0], 662), (hand[4][0], 664)], closed=False), SKIN_SHADOW, sw=2)


def bag(col, kind="handbag", acc=None):
    acc = acc or light(col, 0.4)
    hx, hy = HAND_R
    if kind == "handbag":
        body = smooth([(hx - 38, 690, "c"), (hx + 38, 690, "c"), (hx + 46, 770, "c"), (hx - 46, 770, "c")])
        return line(f"M{hx - 22},692 Q{hx},610 {hx + 22},692", shade(col, 0.2), sw=6) + garment(body, col, extra=line(f"M{hx - 44},716 L{hx + 44},716", shade(col, 0.2), sw=3)) + garment(ellipse_d(hx, 716, 7, 6), acc, shift=(-1, -1)) + grip()
    if kind == "crossbody":
        strap = line("M194,292 Q260,420 330,560", shade(col, 0.15), sw=7)
        body = smooth([(310, 548, "c"), (384, 540, "c"), (390, 610, "c"), (316, 618, "c")])
        return strap + garment(body, col, extra=flat(smooth([(310, 548, "c"), (384, 540, "c"), (386, 576, "c"), (348, 588), (312, 582, "c")]), shade(col, 0.08))) + garment(ellipse_d(348, 584, 7, 6), acc, shift=(-1, -1))
    if kind == "tote":
        body = smooth([(hx - 44, 682, "c"), (hx + 44, 682, "c"), (hx + 52, 800, "c"), (hx - 52, 800, "c")])
        return line(f"M{hx - 24},686 Q{hx - 6},600 {hx + 6},660 M{hx + 26},686 Q{hx + 10},620 {hx + 4},662", shade(col, 0.2), sw=5) + garment(body, col, pat=("stripes", acc, 24)) + grip()
    if kind == "clutch":
        body = smooth([(hx - 40, 628, "c"), (hx + 30, 628, "c"), (hx + 30, 672, "c"), (hx - 40, 672, "c")])
        return garment(body, col, extra=flat(smooth([(hx - 40, 628, "c"), (hx + 30, 628, "c"), (hx - 5, 654)]), shade(col, 0.1))) + garment(ellipse_d(hx - 5, 652, 6, 6), acc) + grip()
    if kind == "basket":
        body = smooth([(hx - 50, 690, "c"), (hx + 50, 690, "c"), (hx + 40, 770, "c"), (hx - 40, 770, "c")])
        return line(f"M{hx - 40},694 Q{hx},600 {hx + 40},694", shade(col, 0.2), sw=7) + garment(body, col, pat=("plaid", shade(col, 0.3), 14)) + garment(smooth([(hx - 54, 684, "c"), (hx + 54, 684, "c"), (hx + 50, 700, "c"), (hx - 50, 700, "c")]), acc, pat=("gingham", "#E8707A", 10)) + grip()
    if kind == "balloon":
        return line(f"M{hx},652 Q{hx + 30},520 {hx + 20},380", "#8A7A8A", sw=2) + garment(ellipse_d(hx + 20, 320, 48, 58), col, extra=flat(ellipse_d(hx + 2, 296, 10, 18), "#FFFFFF", opacity=0.5)) + flat(poly([(hx + 12, 384), (hx + 28, 384), (hx + 20, 374)]), col, stroke=outline(col), sw=2) + grip()
    if kind == "icecream":
        x, y = HAND_L
        cone = smooth([(x - 22, 610, "c"), (x + 22, 610, "c"), (x, 672, "c")])
        return garment(cone, "#E8B46A", extra=line(f"M{x - 14},620 L{x + 6},660 M{x + 14},620 L{x - 6},660", "#C98E44", sw=2)) + garment(ellipse_d(x, 598, 26, 22), col, extra=flat(ellipse_d(x - 8, 588, 7, 5), "#FFFFFF", opacity=0.5)) + garment(ellipse_d(x + 4, 574, 8, 8), "#E8344A") + grip(True)
    if kind == "parasol":
        canopy = smooth([(hx - 110, 330, "c"), (hx - 60, 236), (hx + 20, 222), (hx + 90, 270), (hx + 110, 330, "c"), (hx + 74, 316), (hx + 38, 332), (hx, 318), (hx - 38, 332), (hx - 74, 318)])
        return line(f"M{hx},660 L{hx},250", "#8A6A5A", sw=5) + garment(canopy, col, extra=line(f"M{hx},226 L{hx - 38},332 M{hx},226 L{hx + 38},332", shade(col, 0.2), sw=2)) + grip()
    if kind == "bouquet":
        out = garment(smooth([(hx - 20, 640), (hx + 20, 640), (hx + 8, 720), (hx - 8, 720)]), "#7DBA6A")
        for dx, dy in ((-22, -8), (0, -20), (22, -8), (-10, 10), (12, 10)):
            out += _flower(hx + dx, 620 + dy, 13, col if dx % 4 else acc)
        return out + garment(_bow_d(hx, 662), acc) + grip()
    if kind == "wand":
        return line(f"M{hx - 6},690 L{hx + 30},520", acc, sw=6) + garment(star_d(hx + 34, 500, 32, 14), col, extra=flat(star_d(hx + 30, 496, 12, 5), "#FFFFFF", opacity=0.5)) + grip()
    if kind == "mic":
        return line(f"M{hx},668 L{hx + 4},596", "#3A3540", sw=10) + garment(ellipse_d(hx + 5, 580, 18, 20), col, pat=("dots", shade(col, 0.3), 8)) + grip()
    if kind == "guitar":
        body = smooth([(300, 520), (340, 500), (370, 540), (360, 590), (380, 640), (350, 700), (280, 700), (250, 650), (270, 600), (260, 550)])
        neck = smooth([(312, 530, "c"), (330, 540, "c"), (228, 360, "c"), (214, 352, "c")])
        return line("M196,290 Q300,320 350,520", "#3A3540", sw=7) + garment(neck, "#8A5A3A") + garment(body, col, extra=flat(ellipse_d(316, 610, 22, 14), "#2E2A33")) + line("M220,356 L320,600 M226,352 L324,598", "#DDDDDD", sw=1.2)
    if kind == "pumpkin":
        x, y = HAND_L
        body = smooth([(x - 44, 700), (x - 30, 670), (x, 666), (x + 30, 670), (x + 44, 700), (x + 36, 750), (x, 760), (x - 36, 750)])
        face = flat(poly([(x - 20, 700), (x - 8, 700), (x - 14, 688)]), "#3A2A20") + flat(poly([(x + 8, 700), (x + 20, 700), (x + 14, 688)]), "#3A2A20") + flat(f"M{x - 22},722 Q{x},744 {x + 22},722 L{x + 10},726 L{x},720 L{x - 10},726 Z", "#3A2A20")
        return line(f"M{x - 34},680 Q{x},610 {x + 34},680", "#3A3540", sw=5) + garment(body, col, extra=face) + grip(True)
    if kind == "lantern":
        x, y = HAND_L
        return line(f"M{x},652 L{x},690", "#3A3540", sw=4) + garment(smooth([(x - 26, 690, "c"), (x + 26, 690, "c"), (x + 30, 760, "c"), (x - 30, 760, "c")]), col, extra=flat(ellipse_d(x, 726, 14, 22), "#FFE27A")) + grip(True)
    if kind == "book":
        x, y = HAND_L
        return garment(smooth([(x - 36, 560, "c"), (x + 30, 556, "c"), (x + 34, 660, "c"), (x - 32, 664, "c")]), col, extra=line(f"M{x - 24},580 L{x + 20},578 M{x - 24},596 L{x + 18},594", acc, sw=4)) + grip(True)
    if kind == "gift":
        body = smooth([(hx - 40, 660, "c"), (hx + 40, 660, "c"), (hx + 40, 730, "c"), (hx - 40, 730, "c")])
        return garment(body, col, extra=line(f"M{hx},660 L{hx},730", acc, sw=10)) + _bow(hx, 656, acc, 0.7) + grip()
    if kind == "cocoa":
        x, y = HAND_L
        return garment(smooth([(x - 22, 610, "c"), (x + 22, 610, "c"), (x + 18, 668, "c"), (x - 18, 668, "c")]), col, extra=line(f"M{x - 22},632 L{x + 22},632", acc, sw=6)) + line(f"M{x - 6},600 q-6,-12 0,-24 M{x + 6},600 q6,-12 0,-24", "#FFFFFF", sw=3, opacity=0.8) + grip(True)
    if kind == "beachball":
        x = hx + 10
        out = garment(ellipse_d(x, 700, 46, 46), "#FFFFFF")
        for i, c in enumerate((col, acc, "#FFD35C")):
            a = i * 2 * math.pi / 3
            out += flat(f"M{x},{700} L{x + 46 * math.cos(a):.1f},{700 + 46 * math.sin(a):.1f} A46,46 0 0,1 {x + 46 * math.cos(a + 1.05):.1f},{700 + 46 * math.sin(a + 1.05):.1f} Z", c)
        return out + flat(ellipse_d(x, 700, 46, 46), "none", stroke=outline(col), sw=2.5) + grip()
    if kind == "bucket":
        body = smooth([(hx - 34, 690, "c"), (hx + 34, 690, "c"), (hx + 26, 760, "c"), (hx - 26, 760, "c")])
        return line(f"M{hx - 30},694 Q{hx},616 {hx + 30},694", shade(col, 0.2), sw=4) + garment(body, col, extra=line(f"M{hx - 34},704 L{hx + 34},704", acc, sw=8)) + grip()
    if kind == "lollipop":
        return line(f"M{hx},664 L{hx + 10},540", "#FFFFFF", sw=6) + garment(ellipse_d(hx + 12, 512, 34, 34), col, extra=line(f"M{hx + 12},512 m-20,0 a20,20 0 1,1 20,20 a12,12 0 1,1 -12,-12", acc, sw=6)) + grip()
    if kind == "fan":
        return garment(f"M{hx},650 L{hx - 60},560 A72,72 0 0,1 {hx + 52},548 Z", col, extra=line(f"M{hx},650 L{hx - 30},550 M{hx},650 L{hx},546 M{hx},650 L{hx + 28},548", acc, sw=2)) + grip()
    if kind == "broom":
        return line(f"M{hx - 40},420 L{hx + 20},760", "#8A5A3A", sw=7) + garment(smooth([(hx + 6, 700), (hx + 30, 700), (hx + 56, 820, "c"), (hx - 6, 820, "c")]), col, extra=line(f"M{hx + 14},720 L{hx + 10},816 M{hx + 26},720 L{hx + 34},816", shade(col, 0.3), sw=2)) + grip()
    if kind == "candybag":
        x, y = HAND_L
        return garment(smooth([(x - 34, 670), (x + 34, 670), (x + 42, 770, "c"), (x - 42, 770, "c")]), col, pat=("stars", acc, 20)) + line(f"M{x - 30},674 Q{x},612 {x + 30},674", shade(col, 0.2), sw=5) + grip(True)
    raise ValueError(kind)


def _bow_d(x, y):
    return smooth([(x, y), (x - 18, y - 10, "c"), (x - 18, y + 10, "c"), (x, y), (x + 18, y - 10, "c"), (x + 18, y + 10, "c")])
