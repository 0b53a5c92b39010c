"""Scenery pieces shared by the title and the world map: trees, bushes, flowers, little houses, clouds, a boutique."""

import math

from gui_kit import (CORAL, CREAM, GOLD, INK, MINT, ROSE, SKY, WHITE, circle, darker, ellipse, f, group, lighter,
                     path, poly, rect, rounded_star, star)

LEAF = "#7CCB6B"
LEAF_DARK = "#56A85A"
TRUNK = "#A8744F"


def tree(x, y, r, colour=LEAF):
    """A round tree standing on (x, y): trunk, three-lobed canopy, a shadow tone low right, a light spot."""
    shade = darker(colour, 0.25)
    edge = darker(colour, 0.4)
    parts = [ellipse(x, y, r * 0.7, r * 0.16, fill="#3A2038", opacity=0.14),
             rect(x - r * 0.13, y - r * 0.9, r * 0.26, r * 0.9, r * 0.1, fill=TRUNK, stroke=darker(TRUNK, 0.3),
                  sw=max(1, r * 0.05))]
    lobes = [(x - r * 0.42, y - r * 1.15, r * 0.55), (x + r * 0.42, y - r * 1.15, r * 0.55),
             (x, y - r * 1.55, r * 0.65)]
    for cx, cy, rr in lobes:
        parts.append(circle(cx, cy, rr, fill=edge))
    for cx, cy, rr in lobes:
        parts.append(circle(cx, cy, rr - max(1, r * 0.05), fill=colour))
    parts.append(circle(x + r * 0.46, y - r * 1.05, r * 0.4, fill=shade))
    parts.append(circle(x - r * 0.25, y - r * 1.75, r * 0.18, fill=WHITE, opacity=0.35))
    return "".join(parts)


def pine(x, y, h, colour="#5BB58A"):
    edge = darker(colour, 0.35)
    w = h * 0.32
    parts = [ellipse(x, y, w * 0.8, h * 0.06, fill="#3A2038", opacity=0.14),
             rect(x - h * 0.04, y - h * 0.18, h * 0.08, h * 0.18, 1, fill=TRUNK)]
    for k, (top, wide) in enumerate(((0.15, 1.0), (0.38, 0.8), (0.6, 0.6))):
        yb = y - h * top
        ww = w * wide
        parts.append(poly([(x - ww, yb), (x, yb - h * 0.42), (x + ww, yb)], fill=colour, stroke=edge,
                          sw=max(1, h * 0.02)))
        parts.append(poly([(x, yb), (x, yb - h * 0.42), (x + ww, yb)], fill=darker(colour, 0.15)))
    return "".join(parts)


def bush(x, y, r, colour=LEAF, flowers=None):
    edge = darker(colour, 0.35)
    parts = [ellipse(x, y, r * 1.3, r * 0.3, fill="#3A2038", opacity=0.12)]
    for dx, rr in ((-0.6, 0.6), (0.6, 0.6), (0, 0.8)):
        parts.append(circle(x + dx * r, y - rr * r * 0.8, rr * r, fill=colour, stroke=edge, sw=max(1, r * 0.08)))
    parts.append(ellipse(x + r * 0.4, y - r * 0.4, r * 0.5, r * 0.3, fill=darker(colour, 0.18)))
    if flowers:
        for dx, dy in ((-0.6, -0.9), (0.2, -1.3), (0.7, -0.7)):
            parts.append(circle(x + dx * r, y + dy * r, r * 0.16, fill=flowers))
    return "".join(parts)


def flower(x, y, r, colour=CORAL):
    parts = [path("M%s %s L%s %s" % (f(x), f(y), f(x), f(y + r * 2.2)), stroke=LEAF_DARK, sw=max(1, r * 0.3),
                  fill="none")]
    for i in range(5):
        a = math.radians(i * 72 - 90)
        parts.append(circle(x + math.cos(a) * r * 0.7, y + math.sin(a) * r * 0.7, r * 0.55, fill=colour))
    parts.append(circle(x, y, r * 0.45, fill=GOLD))
    return "".join(parts)


def house(x, y, w, h, wall=CREAM, roof=CORAL, door=None):
    """A small background house standing on (x, y) (bottom centre)."""
    edge = darker(wall, 0.35)
    left = x - w / 2
    top = y - h
    roof_h = h * 0.45
    parts = [ellipse(x, y, w * 0.62, h * 0.08, fill="#3A2038", opacity=0.13),
             rect(left, top + roof_h * 0.6, w, h - roof_h * 0.6, 3, fill=wall, stroke=edge, sw=1.5),
             rect(left + w * 0.55, top + roof_h * 0.6, w * 0.45, h - roof_h * 0.6, 0, fill=darker(wall, 0.08)),
             poly([(left - w * 0.08, top + roof_h * 0.75), (x, top - roof_h * 0.25), (left + w * 1.08,
                                                                                       top + roof_h * 0.75)],
                  fill=roof, stroke=darker(roof, 0.3), sw=1.5),
             poly([(x, top - roof_h * 0.25), (left + w * 1.08, top + roof_h * 0.75), (x, top + roof_h * 0.75)],
                  fill=darker(roof, 0.12)),
             rect(x - w * 0.12, y - h * 0.36, w * 0.24, h * 0.36, 2, fill=door or darker(roof, 0.2)),
             rect(left + w * 0.12, y - h * 0.5, w * 0.2, h * 0.18, 2, fill=SKY, stroke=edge, sw=1),
             rect(left + w * 0.68, y - h * 0.5, w * 0.2, h * 0.18, 2, fill=SKY, stroke=edge, sw=1)]
    return "".join(parts)


def fluffy_cloud(x, y, w, colour=WHITE, shade=None, edge=None, opacity=1.0):
    """A flat cumulus centred on (x, y), w wide."""
    shade = shade or "#DCE9F7"
    edge = edge or "#C5D6EC"
    h = w * 0.42
    lobes = [(-0.3, 0.1, 0.26), (0.0, -0.12, 0.32), (0.3, 0.05, 0.25), (-0.1, 0.16, 0.24), (0.18, 0.18, 0.22)]
    parts = []
    for dx, dy, rr in lobes:
        parts.append(circle(x + dx * w, y + dy * h * 1.6, rr * w + 1.5, fill=edge))
    for dx, dy, rr in lobes:
        parts.append(circle(x + dx * w, y + dy * h * 1.6, rr * w, fill=colour))
    parts.append(ellipse(x + w * 0.05, y + h * 0.42, w * 0.42, h * 0.2, fill=shade))
    parts.append(rect(x - w * 0.5, y + h * 0.2, w, h * 0.3, h * 0.15, fill=colour))
    return group(parts, opacity=opacity if opacity < 1 else None)


def boutique(x, y, w, h, wall="#FFF1F5", roof=ROSE, awning=(ROSE, WHITE), sign="衣橱", dress=CORAL, grey=None,
             window_art=None, sign_size=None):
    """A dress shop standing on (x, y) (bottom-left corner at x), w x h: awning, shop window with a dress
    (or window_art(cx, cy, size), an SVG text, instead), door, sign board. `grey` turns every colour
    through that function (inactive buildings)."""
    g = grey or (lambda c: c)
    edge = g(darker(wall, 0.5))
    roof_h = h * 0.26
    top = y - h
    parts = [ellipse(x + w / 2, y - 1, w * 0.55, h * 0.06, fill="#3A2038", opacity=0.18),
             # walls
             rect(x + w * 0.06, top + roof_h * 0.7, w * 0.88, h - roof_h * 0.7, 6, fill=g(wall), stroke=edge,
                  sw=2.5),
             rect(x + w * 0.62, top + roof_h * 0.7, w * 0.32, h - roof_h * 0.7, 0, fill=g(darker(wall, 0.07))),
             # roof
             path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                 f(x), f(top + roof_h), f(x + w * 0.08), f(top), f(x + w / 2), f(top - h * 0.04),
                 f(x + w * 0.92), f(top), f(x + w), f(top + roof_h)), fill=g(roof), stroke=g(darker(roof, 0.3)),
                  sw=2.5),
             path("M%s %s Q%s %s %s %s L%s %s Z" % (
                 f(x + w / 2), f(top - h * 0.04), f(x + w * 0.92), f(top), f(x + w), f(top + roof_h),
                 f(x + w / 2), f(top + roof_h)), fill=g(darker(roof, 0.12)))]
    # sign board on the roof
    parts.append(rect(x + w * 0.22, top + roof_h * 0.18, w * 0.56, roof_h * 0.55, roof_h * 0.2, fill=g(CREAM),
                      stroke=g(darker(roof, 0.3)), sw=2))
    if sign_size:
        # A number: bold, as large as the board allows.
        parts.append('<text x="%s" y="%s" font-family="DejaVu Sans, sans-serif" font-size="%s" font-weight="bold" '
                     'text-anchor="middle" fill="%s">%s</text>' % (
                         f(x + w / 2), f(top + roof_h * 0.45 + sign_size * 0.36), f(sign_size),
                         g(darker(roof, 0.45)), sign))
    else:
        parts.append('<text x="%s" y="%s" font-family="WenQuanYi Micro Hei, sans-serif" font-size="%s" '
                     'text-anchor="middle" fill="%s">%s</text>' % (f(x + w / 2), f(top + roof_h * 0.6),
                                                                  f(roof_h * 0.4), g(darker(roof, 0.2)), sign))
    # striped awning with scallops
    aw_top = top + roof_h * 0.98
    aw_h = h * 0.12
    n = 6
    sw = w * 0.92 / n
    for i in range(n):
        c = awning[i % 2]
        x0 = x + w * 0.04 + i * sw
        parts.append(rect(x0, aw_top, sw, aw_h, 0, fill=g(c)))
        parts.append(circle(x0 + sw / 2, aw_top + aw_h, sw / 2, fill=g(c)))
    parts.append(path("M%s %s H%s" % (f(x + w * 0.04), f(aw_top), f(x + w * 0.96)), stroke=g(darker(awning[0], 0.3)), sw=2,
                      fill="none"))
    # shop window with a little dress
    wx, wy, ww, wh = x + w * 0.13, aw_top + aw_h * 1.7, w * 0.42, h * 0.38
    parts.append(rect(wx, wy, ww, wh, 5, fill=g("#CFEAFB"), stroke=edge, sw=2))
    parts.append(poly([(wx + ww * 0.55, wy), (wx + ww, wy), (wx + ww, wy + wh * 0.35), (wx + ww * 0.2, wy + wh)],
                      fill=WHITE, opacity=0.35))
    dcx, dcy, ds = wx + ww / 2, wy + wh * 0.5, wh * 0.36
    if window_art:
        parts.append(window_art(dcx, dcy, ds * 1.2))
    else:
        parts.append(poly([(dcx - ds * 0.3, dcy - ds * 0.8), (dcx + ds * 0.3, dcy - ds * 0.8),
                           (dcx + ds * 0.35, dcy - ds * 0.1), (dcx + ds * 0.9, dcy + ds), (dcx - ds * 0.9, dcy + ds),
                           (dcx - ds * 0.35, dcy - ds * 0.1)], fill=g(dress), stroke=g(darker(dress, 0.3)), sw=1.5))
        parts.append(rect(dcx - ds * 0.36, dcy - ds * 0.2, ds * 0.72, ds * 0.16, 1, fill=g(WHITE)))
    # door
    dx, dw, dh = x + w * 0.64, w * 0.22, h * 0.42
    parts.append(rect(dx, y - dh, dw, dh, dw * 0.45, fill=g(darker(roof, 0.15)), stroke=edge, sw=2))
    parts.append(rect(dx + dw * 0.18, y - dh * 0.82, dw * 0.64, dh * 0.34, dw * 0.3, fill=g("#CFEAFB")))
    parts.append(circle(dx + dw * 0.78, y - dh * 0.4, dw * 0.07, fill=g(GOLD)))
    # flower box
    parts.append(rect(wx - 2, wy + wh + 2, ww + 4, h * 0.06, 3, fill=g(TRUNK)))
    for i in range(5):
        parts.append(circle(wx + ww * (0.1 + i * 0.2), wy + wh + 2, h * 0.03, fill=g([CORAL, GOLD, ROSE][i % 3])))
    return "".join(parts)


def sparkle(x, y, r, colour=WHITE, opacity=1.0):
    return rounded_star(x, y, r, fill=colour, opacity=opacity if opacity < 1 else None)


def catmull_rom(points):
    """Smooth SVG path through the points."""
    d = "M%s %s" % (f(points[0][0]), f(points[0][1]))
    for i in range(len(points) - 1):
        p0 = points[max(0, i - 1)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(len(points) - 1, i + 2)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += " C%s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return d


def sample_catmull_rom(points, per_segment=24):
    out = []
    for i in range(len(points) - 1):
        p0 = points[max(0, i - 1)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(len(points) - 1, i + 2)]
        for k in range(per_segment):
            t = k / per_segment
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j])
                                    * t2 + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3) for j in (0, 1)))
    out.append(points[-1])
    return out


__all__ = ["tree", "pine", "bush", "flower", "house", "fluffy_cloud", "boutique", "sparkle", "catmull_rom",
           "sample_catmull_rom", "LEAF", "LEAF_DARK", "TRUNK", "INK", "MINT", "star"]
