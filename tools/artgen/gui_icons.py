"""Line-and-shape icons for the GUI, drawn around a centre (cx, cy) at a size s (about the icon's half width)."""

import math

from gui_kit import (CREAM, INK, ROSE, WHITE, GOLD, circle, darker, ellipse, f, group, heart, path, poly, rect,
                     rounded_star, star)


def camera(cx, cy, s, colour=WHITE, lens=None):
    lens = lens or darker(colour, 0.5)
    return "".join([
        rect(cx - s, cy - s * 0.55, s * 2, s * 1.4, s * 0.28, fill=colour),
        rect(cx - s * 0.45, cy - s * 0.8, s * 0.9, s * 0.4, s * 0.12, fill=colour),
        circle(cx, cy + s * 0.14, s * 0.5, fill=lens),
        circle(cx, cy + s * 0.14, s * 0.3, fill=colour),
        circle(cx + s * 0.68, cy - s * 0.3, s * 0.11, fill=lens),
    ])


def camera_swap(cx, cy, s, colour=WHITE, lens=None):
    arrows = "".join([
        path("M%s %s A%s %s 0 0 1 %s %s" % (f(cx - s * 0.9), f(cy - s * 0.95), f(s), f(s), f(cx + s * 0.9),
                                           f(cy - s * 0.95)), fill="none", stroke=colour, sw=s * 0.16),
        poly([(cx + s * 0.9, cy - s * 1.2), (cx + s * 1.15, cy - s * 0.85), (cx + s * 0.7, cy - s * 0.8)],
             fill=colour),
    ])
    return camera(cx, cy + s * 0.25, s * 0.8, colour, lens) + arrows


def shutter(cx, cy, s, colour=WHITE, mark=ROSE):
    return "".join([
        circle(cx, cy, s, fill=colour),
        circle(cx, cy, s * 0.72, fill="none", stroke=mark, sw=s * 0.14),
        circle(cx, cy, s * 0.4, fill=mark),
    ])


def sparkle_star(cx, cy, s, colour=WHITE):
    return "".join([
        star(cx, cy + s * 0.05, s, s * 0.46, fill=colour),
        rounded_star(cx + s * 0.95, cy - s * 0.85, s * 0.35, fill=colour),
        rounded_star(cx - s * 1.0, cy + s * 0.75, s * 0.25, fill=colour),
    ])


def download(cx, cy, s, colour=WHITE):
    return "".join([
        rect(cx - s * 0.22, cy - s, s * 0.44, s * 0.95, s * 0.1, fill=colour),
        poly([(cx - s * 0.62, cy - s * 0.15), (cx + s * 0.62, cy - s * 0.15), (cx, cy + s * 0.5)], fill=colour),
        rect(cx - s, cy + s * 0.62, s * 2, s * 0.32, s * 0.14, fill=colour),
    ])


def share_nodes(cx, cy, s, colour=WHITE):
    a, b, c = (cx + s * 0.62, cy - s * 0.62), (cx - s * 0.62, cy), (cx + s * 0.62, cy + s * 0.62)
    return "".join([
        path("M%s %s L%s %s L%s %s" % (f(a[0]), f(a[1]), f(b[0]), f(b[1]), f(c[0]), f(c[1])), fill="none",
             stroke=colour, sw=s * 0.2),
        circle(a[0], a[1], s * 0.36, fill=colour),
        circle(b[0], b[1], s * 0.36, fill=colour),
        circle(c[0], c[1], s * 0.36, fill=colour),
    ])


def chat_bubbles(cx, cy, s, colour=WHITE, eye=None):
    """Two overlapping speech bubbles: the messaging share of Chinese-language devices (a generic mark)."""
    eye = eye or darker(colour, 0.6)
    big = "".join([
        ellipse(cx - s * 0.22, cy - s * 0.18, s * 0.78, s * 0.62, fill=colour),
        poly([(cx - s * 0.7, cy + s * 0.2), (cx - s * 0.85, cy + s * 0.62), (cx - s * 0.35, cy + s * 0.35)],
             fill=colour),
        circle(cx - s * 0.5, cy - s * 0.25, s * 0.09, fill=eye),
        circle(cx + s * 0.05, cy - s * 0.25, s * 0.09, fill=eye),
    ])
    small = "".join([
        ellipse(cx + s * 0.45, cy + s * 0.38, s * 0.6, s * 0.48, fill=colour, stroke=eye, sw=s * 0.08),
        poly([(cx + s * 0.85, cy + s * 0.7), (cx + s * 1.0, cy + s * 1.0), (cx + s * 0.6, cy + s * 0.8)],
             fill=colour),
        circle(cx + s * 0.25, cy + s * 0.34, s * 0.07, fill=eye),
        circle(cx + s * 0.65, cy + s * 0.34, s * 0.07, fill=eye),
    ])
    return big + small


def grid4(cx, cy, s, colour=WHITE):
    k = s * 0.86
    return "".join(rect(cx + dx * k - k * 0.42 - (0 if dx > 0 else 0), cy + dy * k - k * 0.42, k * 0.84, k * 0.84,
                        k * 0.24, fill=colour) for dx in (-0.55, 0.55) for dy in (-0.55, 0.55))


def cross(cx, cy, s, colour=WHITE, width=None):
    w = width or s * 0.34
    d = "M%s %s L%s %s M%s %s L%s %s" % (f(cx - s), f(cy - s), f(cx + s), f(cy + s), f(cx + s), f(cy - s),
                                         f(cx - s), f(cy + s))
    return path(d, fill="none", stroke=colour, sw=w)


def gear(cx, cy, s, colour=WHITE, hole=None):
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360.0 / (teeth * 4) - 90 + 360.0 / (teeth * 8))
        r = s if (i % 4) in (0, 1) else s * 0.76
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts, fill=colour) + circle(cx, cy, s * 0.34, fill=hole or darker(colour, 0.5))


def speaker(cx, cy, s, colour=WHITE, muted=False, mark=ROSE):
    parts = [poly([(cx - s, cy - s * 0.35), (cx - s * 0.5, cy - s * 0.35), (cx, cy - s * 0.85),
                   (cx, cy + s * 0.85), (cx - s * 0.5, cy + s * 0.35), (cx - s, cy + s * 0.35)], fill=colour)]
    if muted:
        parts.append(cross(cx + s * 0.62, cy, s * 0.36, mark, s * 0.2))
    else:
        for k in (0.45, 0.85):
            parts.append(path("M%s %s A%s %s 0 0 1 %s %s" % (
                f(cx + s * 0.25), f(cy - s * k), f(s * k), f(s * k), f(cx + s * 0.25), f(cy + s * k)),
                fill="none", stroke=colour, sw=s * 0.17))
    return "".join(parts)


def bulb(cx, cy, s, colour=WHITE, base=None):
    base = base or darker(colour, 0.4)
    return "".join([
        circle(cx, cy - s * 0.22, s * 0.68, fill=colour),
        poly([(cx - s * 0.42, cy + s * 0.2), (cx + s * 0.42, cy + s * 0.2), (cx + s * 0.3, cy + s * 0.6),
              (cx - s * 0.3, cy + s * 0.6)], fill=colour),
        rect(cx - s * 0.32, cy + s * 0.62, s * 0.64, s * 0.18, s * 0.08, fill=base),
        rect(cx - s * 0.24, cy + s * 0.85, s * 0.48, s * 0.16, s * 0.08, fill=base),
        path("M%s %s Q%s %s %s %s" % (f(cx - s * 0.3), f(cy - s * 0.3), f(cx - s * 0.25), f(cy - s * 0.62),
                                       f(cx + s * 0.05), f(cy - s * 0.66)), fill="none", stroke=base, sw=s * 0.1),
    ])


def reset_arrow(cx, cy, s, colour=WHITE):
    """A circular arrow turning clockwise, its head at the upper left."""
    r = s * 0.62
    a0, a1 = math.radians(-50), math.radians(240)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    arc = path("M%s %s A%s %s 0 1 1 %s %s" % (f(x0), f(y0), f(r), f(r), f(x1), f(y1)), fill="none",
               stroke=colour, sw=s * 0.24)
    tx, ty = -math.sin(a1), math.cos(a1)
    nx, ny = math.cos(a1), math.sin(a1)
    tip = poly([(x1 + tx * s * 0.42, y1 + ty * s * 0.42), (x1 + nx * s * 0.34, y1 + ny * s * 0.34),
                (x1 - nx * s * 0.34, y1 - ny * s * 0.34)], fill=colour)
    return arc + tip


def arrow(cx, cy, s, direction, colour=WHITE):
    """A chunky arrow pointing "left", "right", "up" or "down"."""
    body = [(-s, -s * 0.22), (s * 0.15, -s * 0.22), (s * 0.15, -s * 0.6), (s, 0), (s * 0.15, s * 0.6),
            (s * 0.15, s * 0.22), (-s, s * 0.22)]
    rot = {"right": 0, "down": 90, "left": 180, "up": 270}[direction]
    a = math.radians(rot)
    pts = [(cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a)) for x, y in body]
    return poly(pts, fill=colour)


def hanger_dress(cx, cy, s, colour=ROSE, trim=WHITE):
    """A little dress on a hanger (the dress-up symbol)."""
    wire = darker(colour, 0.45) if colour != WHITE else trim
    k = s
    pts_skirt = [(cx - 0.3 * k, cy + 0.02 * k), (cx + 0.3 * k, cy + 0.02 * k), (cx + 0.78 * k, cy + 0.9 * k),
                 (cx - 0.78 * k, cy + 0.9 * k)]
    return "".join([
        path("M%s %s Q%s %s %s %s Q%s %s %s %s" % (f(cx), f(cy - 0.62 * k), f(cx), f(cy - 0.76 * k),
                                                   f(cx + 0.12 * k), f(cy - 0.86 * k), f(cx + 0.24 * k),
                                                   f(cy - 0.98 * k), f(cx + 0.06 * k), f(cy - 1.02 * k)),
             fill="none", stroke=colour, sw=k * 0.09),
        poly([(cx - 0.62 * k, cy - 0.4 * k), (cx, cy - 0.64 * k), (cx + 0.62 * k, cy - 0.4 * k)],
             fill="none", stroke=colour, sw=k * 0.09),
        poly([(cx - 0.2 * k, cy - 0.46 * k), (cx + 0.2 * k, cy - 0.46 * k), (cx + 0.3 * k, cy + 0.04 * k),
              (cx - 0.3 * k, cy + 0.04 * k)], fill=colour),
        path("M%s %s L%s %s L%s %s Q%s %s %s %s Z" % (
            f(pts_skirt[0][0]), f(pts_skirt[0][1]), f(pts_skirt[1][0]), f(pts_skirt[1][1]), f(pts_skirt[2][0]),
            f(pts_skirt[2][1]), f(cx), f(cy + 1.05 * k), f(pts_skirt[3][0]), f(pts_skirt[3][1])), fill=colour),
        rect(cx - 0.31 * k, cy - 0.06 * k, 0.62 * k, 0.13 * k, 0.05 * k, fill=trim if trim != colour else wire),
    ])


def finger(cx, cy, s, colour=CREAM, edge=INK):
    """A pointing hand (drag hints)."""
    return "".join([
        rect(cx - s * 0.16, cy - s, s * 0.32, s * 1.0, s * 0.16, fill=colour, stroke=edge, sw=s * 0.08),
        rect(cx - s * 0.5, cy - s * 0.2, s * 1.0, s * 0.95, s * 0.32, fill=colour, stroke=edge, sw=s * 0.08),
        rect(cx - s * 0.16, cy - s * 0.3, s * 0.32, s * 0.3, 0, fill=colour),
    ])


__all__ = ["camera", "camera_swap", "shutter", "sparkle_star", "download", "share_nodes", "chat_bubbles", "grid4",
           "cross", "gear", "speaker", "bulb", "reset_arrow", "arrow", "hanger_dress", "finger", "heart", "GOLD",
           "group"]


def turn_arrow(cx, cy, s, colour=WHITE, clockwise=False):
    """A half-turn arrow: pointing left (undo) or, mirrored, right (redo)."""
    k = -1 if clockwise else 1
    arc = path("M%s %s A%s %s 0 1 %d %s %s" % (f(cx + k * s * 0.7), f(cy + s * 0.55), f(s * 0.62), f(s * 0.62),
                                               1 if k > 0 else 0, f(cx - k * s * 0.25), f(cy - s * 0.42)),
               fill="none", stroke=colour, sw=s * 0.26)
    hx, hy = cx - k * s * 0.25, cy - s * 0.42
    head = poly([(hx - k * s * 0.55, hy), (hx + k * s * 0.08, hy - s * 0.5), (hx + k * s * 0.08, hy + s * 0.5)],
                fill=colour)
    return arc + head


def die(cx, cy, s, colour=WHITE, pip=INK):
    """A die showing five, slightly turned."""
    body = rect(cx - s, cy - s, 2 * s, 2 * s, s * 0.35, fill=colour)
    pips = "".join(circle(cx + dx * s * 0.5, cy + dy * s * 0.5, s * 0.17, fill=pip)
                   for dx, dy in ((-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)))
    return group([body, pips], transform="rotate(-12 %s %s)" % (f(cx), f(cy)))


def padlock(cx, cy, s, colour=GOLD, edge=INK):
    """A closed padlock: the shackle over a rounded body with a keyhole."""
    shackle = path("M%s %s V%s A%s %s 0 0 1 %s %s V%s" % (
        f(cx - s * 0.55), f(cy), f(cy - s * 0.55), f(s * 0.55), f(s * 0.55), f(cx + s * 0.55), f(cy - s * 0.55),
        f(cy)), fill="none", stroke=edge, sw=s * 0.28)
    body = rect(cx - s * 0.95, cy - s * 0.15, s * 1.9, s * 1.45, s * 0.3, fill=colour, stroke=edge, sw=s * 0.16)
    hole = circle(cx, cy + s * 0.45, s * 0.2, fill=edge)
    return shackle + body + hole
