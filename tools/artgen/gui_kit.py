"""Small SVG drawing kit shared by the GUI and main-module art generators.

Pictures are drawn in design units inside a viewBox; the width/height attributes carry the baked pixel size
(units x scale), which is what the asset baker rasterises. Style: flat shapes, a soft outline one shade darker
than the fill, and one shadow tone.
"""

import glob
import math
import os
import re
from xml.sax.saxutils import escape, unescape

CREAM = "#FFF6EC"
ROSE = "#ED3A7B"
CORAL = "#FF8A80"
MINT = "#7ED9C3"
SKY = "#7FB8F0"
INK = "#4A3B47"
WHITE = "#FFFFFF"
GOLD = "#FFC94D"
LILAC = "#B89AE8"

FONT = "WenQuanYi Micro Hei, sans-serif"


def _rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(c)))) for c in rgb)


def darker(colour, amount=0.22):
    """The colour moved towards a deep ink-tinted shade (outlines and shadow tones)."""
    r, g, b = _rgb(colour)
    ir, ig, ib = _rgb("#3A2038")
    return _hex((r + (ir - r) * amount, g + (ig - g) * amount, b + (ib - b) * amount))


def lighter(colour, amount=0.35):
    r, g, b = _rgb(colour)
    return _hex((r + (255 - r) * amount, g + (255 - g) * amount, b + (255 - b) * amount))


def mix(a, b, t):
    ra, ga, ba = _rgb(a)
    rb, gb, bb = _rgb(b)
    return _hex((ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t))


def grey(colour):
    """Desaturated version of a colour (inactive buildings)."""
    r, g, b = _rgb(colour)
    y = 0.3086 * r + 0.6094 * g + 0.082 * b
    y = 150 + (y - 150) * 0.7
    return _hex((y, y, y + 4))


def f(v):
    """Compact number formatting for coordinates."""
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Svg:
    """One picture: content drawn in units, written with pixel width/height = units x scale."""

    def __init__(self, width, height, scale=1.0):
        self.width = width
        self.height = height
        self.scale = scale
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, prefix="d"):
        self._ids += 1
        return "%s%d" % (prefix, self._ids)

    def add(self, *parts):
        for p in parts:
            if p:
                self.body.append(p)
        return self

    def define(self, part):
        self.defs.append(part)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        st = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            f(o), c, (' stop-opacity="%s"' % f(a)) if a < 1 else "") for o, c, a in _stops(stops))
        self.define('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
            gid, f(x1), f(y1), f(x2), f(y2), st))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5):
        gid = self.uid("g")
        st = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            f(o), c, (' stop-opacity="%s"' % f(a)) if a < 1 else "") for o, c, a in _stops(stops))
        self.define('<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>' % (
            gid, f(cx), f(cy), f(r), st))
        return "url(#%s)" % gid

    def clip(self, shape):
        cid = self.uid("c")
        self.define('<clipPath id="%s">%s</clipPath>' % (cid, shape))
        return cid

    def blur(self, std):
        fid = self.uid("f")
        self.define('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                    '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, f(std)))
        return fid

    def text(self):
        w = int(round(self.width * self.scale))
        h = int(round(self.height * self.scale))
        defs = ("<defs>%s</defs>" % "".join(self.defs)) if self.defs else ""
        return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                'width="%dpx" height="%dpx" viewBox="0 0 %s %s">\n%s%s\n</svg>\n') % (
            w, h, f(self.width), f(self.height), defs, "\n".join(self.body))

    def save(self, path, twins=None):
        """Writes the picture, and beside it one language twin NAME@CODE per translation table for a picture
        whose captions are Chinese (see language_twins). twins: None for the automatic twins, a dict
        {code: Svg} for drawings of its own in those languages, False for none (a picture that is Chinese
        on purpose)."""
        write_if_changed(path, self.text())
        if twins is not False:
            language_twins(path, self.text(), twins or {})
        return path


def write_if_changed(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as old:
            if old.read() == data:
                return
    with open(path, "w", encoding="utf-8") as out:
        out.write(data)


# ---------------------------------------------------------------------------------------------------------------
# Language twins: a picture with Chinese words gets a copy per translation table (assets/lang/CODE.txt, the
# game's own texts), its captions translated and fitted into the width the Chinese took. The game picks the
# twin of its language by name ("index_play@en").

LANG_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "assets", "lang"))
CJK = re.compile("[\u3000-\u303f\u3400-\u9fff\uff00-\uffef]")
_tables = None


def translation_tables():
    """{code: {chinese: translation}} from the tables the game reads (same format, docs/translation.md)."""
    global _tables
    if _tables is None:
        _tables = {}
        for name in sorted(glob.glob(os.path.join(LANG_DIR, "*.txt"))):
            code, rows = None, {}
            with open(name, encoding="utf-8") as table:
                for line in table.read().split("\n"):
                    line = line.rstrip("\r")
                    if not line or line.startswith("#") or "\t" not in line:
                        continue
                    left, right = line.split("\t", 1)
                    if code is None:
                        code = right.strip().lower()
                    else:
                        rows[left.replace("\\n", "\n")] = right.replace("\\n", "\n")
            if code:
                _tables[code] = rows
    return _tables


def twin_path(path, code):
    folder, name = os.path.split(path)
    stem, dot, rest = name.partition(".")
    return os.path.join(folder, "%s@%s.%s" % (stem, code, rest))


def caption_width(s, size, spacing=0.0, bold=False):
    """About how wide a caption is drawn in the default font, in the picture's units."""
    width = 0.0
    for ch in s:
        if CJK.match(ch):
            width += 1.0
        elif ch == " ":
            width += 0.32
        elif ch in "il.,:;!'|":
            width += 0.3
        elif ch.isupper() or ch in "mwMW":
            width += 0.7
        else:
            width += 0.56
    return width * size * (1.06 if bold else 1.0) + spacing * max(0, len(s) - 1)


_TEXT = re.compile(r"<text ([^>]*)>(.*?)</text>", re.S)


def _attr(attrs, name):
    m = re.search(r'\b%s="([^"]*)"' % name, attrs)
    return m.group(1) if m else None


def _set_attr(attrs, name, value):
    if _attr(attrs, name) is None:
        return attrs + ' %s="%s"' % (name, value)
    return re.sub(r'\b%s="[^"]*"' % name, '%s="%s"' % (name, value), attrs, count=1)


def translate_captions(data, table, where):
    """The SVG text with every Chinese caption replaced by its translation, shrunk (down to 60 %) where it
    would be wider than the Chinese. Raises KeyError naming the caption a table lacks."""
    def replace(m):
        attrs, words = m.group(1), unescape(m.group(2))
        if not CJK.search(words):
            return m.group(0)
        if words not in table:
            raise KeyError("%s: no translation of %r in the tables of assets/lang" % (where, words))
        out = table[words]
        size = float(_attr(attrs, "font-size") or 16)
        spacing = float(_attr(attrs, "letter-spacing") or 0)
        bold = (_attr(attrs, "font-weight") or "") == "bold"
        room = caption_width(words, size, spacing, bold)
        new_spacing = min(spacing, 2.0)
        need = caption_width(out, size, new_spacing, bold)
        # Captions sit in buttons with room around the Chinese: a little wider is fine.
        room *= 1.35
        scale = 1.0 if need <= room else max(0.6, room / need)
        attrs = _set_attr(attrs, "font-size", f(size * scale))
        if spacing:
            attrs = _set_attr(attrs, "letter-spacing", f(new_spacing * scale))
        sw = _attr(attrs, "stroke-width")
        if sw is not None:
            attrs = _set_attr(attrs, "stroke-width", f(float(sw) * max(scale, 0.75)))
        return "<text %s>%s</text>" % (attrs, escape(out))
    return _TEXT.sub(replace, data)


def language_twins(path, data, drawn):
    for code, table in translation_tables().items():
        target = twin_path(path, code)
        if code in drawn:
            write_if_changed(target, drawn[code].text())
        elif CJK.search(data):
            write_if_changed(target, translate_captions(data, table, os.path.relpath(path)))
        elif os.path.exists(target):
            os.remove(target)


def _stops(stops):
    for s in stops:
        if len(s) == 2:
            yield s[0], s[1], 1
        else:
            yield s


def attrs(fill=None, stroke=None, sw=None, opacity=None, extra=""):
    a = []
    if fill is not None:
        a.append('fill="%s"' % fill)
    if stroke is not None:
        a.append('stroke="%s"' % stroke)
        a.append('stroke-width="%s"' % f(sw if sw is not None else 2))
        a.append('stroke-linejoin="round" stroke-linecap="round"')
    if opacity is not None:
        a.append('opacity="%s"' % f(opacity))
    if extra:
        a.append(extra)
    return " ".join(a)


def rect(x, y, w, h, r=0, **kw):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (
        f(x), f(y), f(w), f(h), f(r), attrs(**kw))


def circle(cx, cy, r, **kw):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), attrs(**kw))


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (f(cx), f(cy), f(rx), f(ry), attrs(**kw))


def path(d, **kw):
    return '<path d="%s" %s/>' % (d, attrs(**kw))


def poly(points, closed=True, **kw):
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in points) + (" Z" if closed else "")
    return path(d, **kw)


def group(parts, transform=None, opacity=None, clip=None, extra=""):
    a = []
    if transform:
        a.append('transform="%s"' % transform)
    if opacity is not None:
        a.append('opacity="%s"' % f(opacity))
    if clip:
        a.append('clip-path="url(#%s)"' % clip)
    if extra:
        a.append(extra)
    return "<g %s>%s</g>" % (" ".join(a), "".join(p for p in parts if p))


def text(x, y, s, size, fill=INK, anchor="middle", stroke=None, sw=None, weight="normal", spacing=0,
         family=FONT, opacity=None):
    extra = ""
    if stroke:
        extra = ' stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"' % (
            stroke, f(sw if sw is not None else size * 0.16))
    if spacing:
        extra += ' letter-spacing="%s"' % f(spacing)
    if opacity is not None:
        extra += ' opacity="%s"' % f(opacity)
    return ('<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" text-anchor="%s" '
            'fill="%s"%s>%s</text>') % (f(x), f(y), family, f(size), weight, anchor, fill, extra, escape(s))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r_out, r_in=None, n=5, rot=-90, **kw):
    return poly(star_points(cx, cy, r_out, r_in if r_in is not None else r_out * 0.45, n, rot), **kw)


def rounded_star(cx, cy, r, **kw):
    """A soft four-pointed sparkle (curved sides)."""
    k = r * 0.18
    d = "M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        f(cx), f(cy - r), f(cx + k), f(cy - k), f(cx + r), f(cy), f(cx + k), f(cy + k), f(cx), f(cy + r),
        f(cx - k), f(cy + k), f(cx - r), f(cy), f(cx - k), f(cy - k), f(cx), f(cy - r))
    return path(d, **kw)


def heart(cx, cy, s, **kw):
    """Heart of width about 2s centred on (cx, cy)."""
    d = ("M{x} {b} C{l2} {m1} {l} {t1} {l} {t2} C{l} {t3} {x1} {t4} {x} {t5} "
         "C{x2} {t4} {r} {t3} {r} {t2} C{r} {t1} {r2} {m1} {x} {b} Z").format(
        x=f(cx), b=f(cy + s * 0.95), l=f(cx - s), r=f(cx + s), l2=f(cx - s * 0.55), r2=f(cx + s * 0.55),
        m1=f(cy + s * 0.55), t1=f(cy + s * 0.1), t2=f(cy - s * 0.3), t3=f(cy - s * 0.8), t4=f(cy - s * 0.85),
        t5=f(cy - s * 0.35), x1=f(cx - s * 0.35), x2=f(cx + s * 0.35))
    return path(d, **kw)


def pill_button(svg, x, y, w, h, colour, r=None, depth=None, outline=True):
    """A raised rounded button: darker base for depth, body, a light gloss band on top."""
    r = h / 2 if r is None else r
    depth = max(2.0, h * 0.08) if depth is None else depth
    edge = darker(colour, 0.3)
    parts = [rect(x, y + depth, w, h - depth, r, fill=darker(colour, 0.28))]
    parts.append(rect(x, y, w, h - depth, r, fill=colour))
    gloss_h = (h - depth) * 0.42
    parts.append(rect(x + r * 0.45, y + (h - depth) * 0.08, w - r * 0.9, gloss_h, min(r, gloss_h / 2),
                      fill=WHITE, opacity=0.28))
    if outline:
        parts.append(rect(x, y, w, h, r, fill="none", stroke=edge, sw=max(1.2, h * 0.035)))
    return "".join(parts)


def round_button(svg, cx, cy, rad, colour, outline=True):
    depth = max(2.0, rad * 0.12)
    edge = darker(colour, 0.3)
    parts = [circle(cx, cy + depth / 2, rad - depth / 2, fill=darker(colour, 0.28)),
             circle(cx, cy - depth / 2, rad - depth / 2, fill=colour),
             ellipse(cx, cy - rad * 0.42, rad * 0.58, rad * 0.28, fill=WHITE, opacity=0.3)]
    if outline:
        parts.append(circle(cx, cy, rad - 0.8, fill="none", stroke=edge, sw=max(1.2, rad * 0.07)))
    return "".join(parts)


def card(svg, x, y, w, h, colour=CREAM, edge=ROSE, r=24, shadow=True):
    parts = []
    if shadow:
        parts.append(rect(x + 3, y + 6, w, h, r, fill="#3A2038", opacity=0.18))
    parts.append(rect(x, y, w, h, r, fill=colour, stroke=edge, sw=3))
    parts.append(rect(x + 8, y + 8, w - 16, h - 16, max(4, r - 8), fill="none", stroke=lighter(edge, 0.55),
                      sw=1.5, extra='stroke-dasharray="6 5"'))
    return "".join(parts)
