"""Small SVG toolkit for the level art generator: smooth paths, mirroring,
colour arithmetic and the flat two-tone "garment" drawing used by every item.

Everything here writes plain SVG text that librsvg renders; no third-party
modules are needed.
"""

import itertools

W, H = 480, 1104  # the hero canvas in baked pixels
CX = W / 2  # the body's axis of symmetry

# The body is designed in a 480 x 1104 frame with the head top at y 33 and the
# soles at y 1090; this transform gives hats room above her and is shared by
# the hero and every worn picture, so they stay aligned.
BODY_TF = "translate(12,36) scale(0.95)"

OUTLINE_W = 2.7  # outline width in design units (about 2.6 px baked)

_ids = itertools.count(1)


def uid(prefix="k"):
    """A document-unique id for clip paths, gradients and patterns."""
    return f"{prefix}{next(_ids)}"


def reset_ids():
    global _ids
    _ids = itertools.count(1)


# ---------------------------------------------------------------- colours


def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i : i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#" + "".join(f"{max(0, min(255, round(v))):02X}" for v in rgb)


def mix(a, b, t):
    """Colour a blended toward b by t (0..1)."""
    ra, rb = _rgb(a), _rgb(b)
    return _hex(tuple(x + (y - x) * t for x, y in zip(ra, rb)))


def shade(c, t=0.18):
    """The shadow tone of a colour: darker and a little warmer/purpler."""
    return mix(c, "#4A2F5A", t)


def outline(c):
    """The soft darker outline colour of a fill."""
    return mix(c, "#3A2A40", 0.42)


def light(c, t=0.35):
    return mix(c, "#FFFFFF", t)


# ---------------------------------------------------------------- geometry


def mirror(pts):
    """Mirror points across the body axis (x -> W - x), keeping markers."""
    return [(W - p[0],) + tuple(p[1:]) for p in pts]


def sym(left_half):
    """Closed symmetric outline from its left half, listed from the top centre
    down the left side to the bottom centre; the right half is the mirror."""
    right = mirror(left_half[1:-1])[::-1]
    return list(left_half) + right


def lerp_y(poly, y):
    """x of a polyline (listed by increasing y) at height y."""
    for (x0, y0, *_), (x1, y1, *_) in zip(poly, poly[1:]):
        if y0 <= y <= y1:
            t = 0 if y1 == y0 else (y - y0) / (y1 - y0)
            return x0 + (x1 - x0) * t
    return poly[0][0] if y < poly[0][1] else poly[-1][0]


def until(poly, y_end, dx=0.0):
    """The part of a polyline above y_end, ending exactly at y_end, shifted by dx."""
    out = [(p[0] + dx, p[1]) for p in poly if p[1] < y_end]
    out.append((lerp_y(poly, y_end) + dx, y_end))
    return out


def _f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def smooth(pts, closed=True, tension=1.0):
    """Path data of a Catmull-Rom curve through pts.

    A point given as (x, y, "c") is a sharp corner; others are smooth.
    """
    n = len(pts)
    P = [(p[0], p[1]) for p in pts]
    corner = [len(p) > 2 and p[2] == "c" for p in pts]

    def get(i):
        if closed:
            return P[i % n]
        return P[max(0, min(n - 1, i))]

    d = [f"M{_f(P[0][0])},{_f(P[0][1])}"]
    segs = n if closed else n - 1
    for i in range(segs):
        p0, p1, p2, p3 = get(i - 1), get(i), get(i + 1), get(i + 2)
        c1 = p1 if corner[i % n] else (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        j = (i + 1) % n
        c2 = p2 if corner[j] else (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d.append(f"C{_f(c1[0])},{_f(c1[1])} {_f(c2[0])},{_f(c2[1])} {_f(p2[0])},{_f(p2[1])}")
    if closed:
        d.append("Z")
    return " ".join(d)


def poly(pts, closed=True):
    d = "M" + " L".join(f"{_f(p[0])},{_f(p[1])}" for p in pts)
    return d + (" Z" if closed else "")


def ellipse_d(cx, cy, rx, ry):
    return (
        f"M{_f(cx - rx)},{_f(cy)} A{_f(rx)},{_f(ry)} 0 1,0 {_f(cx + rx)},{_f(cy)} "
        f"A{_f(rx)},{_f(ry)} 0 1,0 {_f(cx - rx)},{_f(cy)} Z"
    )


def translate_pts(pts, dx, dy):
    return [(p[0] + dx, p[1] + dy) + tuple(p[2:]) for p in pts]


# ---------------------------------------------------------------- patterns

PATTERNS = {}


def pattern(kind, colour, size=22, bg=None):
    """A <pattern> element and the fill reference for it.

    kinds: dots, stripes, vstripes, plaid, stars, flowers, hearts, gingham.
    """
    pid = uid("p")
    s = size
    body = ""
    if bg:
        body += f'<rect width="{s}" height="{s}" fill="{bg}"/>'
    if kind == "dots":
        body += f'<circle cx="{s/4}" cy="{s/4}" r="{s*0.14:.1f}" fill="{colour}"/>'
        body += f'<circle cx="{s*3/4}" cy="{s*3/4}" r="{s*0.14:.1f}" fill="{colour}"/>'
    elif kind == "stripes":
        body += f'<rect y="0" width="{s}" height="{s*0.38:.1f}" fill="{colour}"/>'
    elif kind == "vstripes":
        body += f'<rect x="0" width="{s*0.38:.1f}" height="{s}" fill="{colour}"/>'
    elif kind in ("plaid", "gingham"):
        op = 0.45 if kind == "gingham" else 0.35
        body += f'<rect x="0" width="{s*0.4:.1f}" height="{s}" fill="{colour}" opacity="{op}"/>'
        body += f'<rect y="0" width="{s}" height="{s*0.4:.1f}" fill="{colour}" opacity="{op}"/>'
        if kind == "plaid":
            body += f'<rect x="{s*0.7:.1f}" width="1.6" height="{s}" fill="{colour}"/>'
            body += f'<rect y="{s*0.7:.1f}" width="{s}" height="1.6" fill="{colour}"/>'
    elif kind == "stars":
        body += f'<path d="{star_d(s/4, s/4, s*0.17, s*0.07)}" fill="{colour}"/>'
        body += f'<path d="{star_d(s*3/4, s*3/4, s*0.12, s*0.05)}" fill="{colour}"/>'
    elif kind == "flowers":
        for cx, cy, r in ((s * 0.28, s * 0.28, s * 0.07), (s * 0.78, s * 0.74, s * 0.055)):
            for k in range(5):
                import math

                a = k * 2 * math.pi / 5
                body += f'<circle cx="{cx + math.cos(a)*r*1.3:.1f}" cy="{cy + math.sin(a)*r*1.3:.1f}" r="{r:.1f}" fill="{colour}"/>'
            body += f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r*0.8:.1f}" fill="#FFE27A"/>'
    elif kind == "hearts":
        body += f'<path d="{heart_d(s/4, s/4, s*0.18)}" fill="{colour}"/>'
        body += f'<path d="{heart_d(s*3/4, s*3/4, s*0.14)}" fill="{colour}"/>'
    else:
        raise ValueError(kind)
    el = f'<pattern id="{pid}" width="{s}" height="{s}" patternUnits="userSpaceOnUse">{body}</pattern>'
    return el, f"url(#{pid})"


def star_d(cx, cy, r1, r2, n=5, rot=-90):
    import math

    pts = []
    for i in range(n * 2):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return poly(pts)


def heart_d(cx, cy, r):
    return (
        f"M{_f(cx)},{_f(cy + r)} C{_f(cx - r*1.6)},{_f(cy - r*0.1)} {_f(cx - r*0.7)},{_f(cy - r*1.2)} {_f(cx)},{_f(cy - r*0.4)} "
        f"C{_f(cx + r*0.7)},{_f(cy - r*1.2)} {_f(cx + r*1.6)},{_f(cy - r*0.1)} {_f(cx)},{_f(cy + r)} Z"
    )


# ---------------------------------------------------------------- drawing


def garment(d, base, pat=None, shift=(-8, -5), stroke=None, sw=OUTLINE_W, shadow=None, extra=""):
    """One flat piece: shadow tone, base tone shifted up-left (so the shadow
    shows along the lower right edges), an optional pattern, extra inner
    detail (clipped to the piece) and a soft darker outline."""
    cid = uid("c")
    sh = shadow or shade(base)
    st = stroke or outline(base)
    out = [f'<clipPath id="{cid}"><path d="{d}"/></clipPath>', f'<path d="{d}" fill="{sh}"/>']
    inner = f'<path d="{d}" fill="{base}" transform="translate({shift[0]},{shift[1]})"/>'
    if pat:
        el, ref = pattern(*pat) if isinstance(pat, tuple) else pat
        out.insert(0, el)
        inner += f'<path d="{d}" fill="{ref}"/>'
    inner += extra
    out.append(f'<g clip-path="url(#{cid})">{inner}</g>')
    out.append(f'<path d="{d}" fill="none" stroke="{st}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"/>')
    return "".join(out)


def flat(d, fill, stroke=None, sw=OUTLINE_W, opacity=None):
    st = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ""
    op = f' opacity="{opacity}"' if opacity is not None else ""
    return f'<path d="{d}" fill="{fill}"{st}{op}/>'


def line(d, colour, sw=2.2, opacity=None):
    op = f' opacity="{opacity}"' if opacity is not None else ""
    return f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{sw}" stroke-linecap="round" stroke-linejoin="round"{op}/>'


def document(width, height, body, transform=None):
    g = f'<g transform="{transform}">{body}</g>' if transform else body
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">{g}</svg>\n'
    )
