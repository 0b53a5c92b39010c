#!/usr/bin/env python3
"""Contact sheets of the levels' art, for looking at it (needs rsvg-convert
and ImageMagick's montage; not part of the build).

  python3 tools/artgen/contact.py            # docs/images/levels-contact-sheet.png
  python3 tools/artgen/contact.py items 03   # every item of level 03, worn, into /tmp
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import body  # noqa: E402
import levels  # noqa: E402
import scenes  # noqa: E402
import svgkit as K  # noqa: E402


def render(svg_text, png, width):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as fh:
        fh.write(svg_text)
    subprocess.run(["rsvg-convert", "-w", str(width), fh.name, "-o", png], check=True)
    os.unlink(fh.name)


def dressed(level, picks, with_bg=True):
    """An SVG of the heroine on the level's scene wearing the given items."""
    K.reset_ids()
    items = levels.item_markup(level, separate=False)
    worn = "".join(items[slot][i] for slot, i in picks)
    fig = f'<g transform="translate(152,10)"><g transform="{K.BODY_TF}">{body.hero_body()}{worn}</g></g>'
    bg = scenes.SCENES[level["scene"]]() if with_bg else '<rect width="768" height="1280" fill="#FFF6EC"/>'
    view = "0 0 768 1280" if with_bg else "140 0 500 1120"
    size = 'width="768" height="1280"' if with_bg else 'width="500" height="1120"'
    return f'<svg xmlns="http://www.w3.org/2000/svg" {size} viewBox="{view}">{bg}{fig}</svg>'


def default_picks():
    return [("cat02", 0), ("cat01", 0)]


def full_picks(level):
    order = ["cat02", "cat04", "cat03", "cat05", "cat06", "cat01", "cat07", "cat08"]
    o = dict(level["outfit"])
    o.setdefault("cat01", 0)
    if "cat02" not in o:
        o["cat02"] = 0
    return [(s, o[s]) for s in order if s in o]


def main_sheet(out):
    tmp = tempfile.mkdtemp()
    files = []
    for lv in levels.LEVELS:
        for tag, picks in (("a", default_picks()), ("b", full_picks(lv))):
            png = os.path.join(tmp, f"{lv['slug']}-{tag}.png")
            render(dressed(lv, picks), png, 192)
            files.append(png)
    subprocess.run(["montage", *files, "-tile", "10x2", "-geometry", "+3+3", "-background", "#FFF6EC", out], check=True)
    # a larger sheet of the first level: default and full outfit beside the hint card
    lv = levels.LEVELS[0]
    a, b = os.path.join(tmp, "l1a.png"), os.path.join(tmp, "l1b.png")
    render(dressed(lv, default_picks()), a, 384)
    render(dressed(lv, full_picks(lv)), b, 384)
    idea = os.path.join(tmp, "idea.png")
    subprocess.run(["rsvg-convert", "-h", "640", os.path.join(levels.ROOT, "assets", "levels", lv["slug"], "idea.svg"), "-o", idea], check=True)
    subprocess.run(["montage", a, b, idea, "-tile", "3x1", "-geometry", "+4+4", "-background", "#FFF6EC", out.replace("contact-sheet", "01-beach")], check=True)


def items_sheet(num, outdir="/tmp"):
    lv = next(lv for lv in levels.LEVELS if lv["slug"].startswith(num))
    tmp = tempfile.mkdtemp()
    rows = []
    for slot in sorted(lv["cats"]):
        files = []
        for i in range(len(lv["cats"][slot])):
            base = [("cat02", 0), ("cat01", 0)] if slot not in ("cat01", "cat02") else ([("cat02", 0)] if slot == "cat01" else [("cat01", 0)])
            picks = base + [(slot, i)] if slot != "cat02" else [(slot, i), ("cat01", 0)]
            png = os.path.join(tmp, f"{slot}-{i}.png")
            render(dressed(lv, picks, with_bg=False), png, 200)
            files.append(png)
        row = os.path.join(tmp, f"row-{slot}.png")
        subprocess.run(["montage", *files, "-tile", f"{len(files)}x1", "-geometry", "+2+2", row], check=True)
        rows.append(row)
    out = os.path.join(outdir, f"items-{num}.png")
    subprocess.run(["montage", *rows, "-tile", "1x", "-geometry", "+0+0", out], check=True)
    print(out)


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "items":
        items_sheet(sys.argv[2])
    else:
        os.makedirs(os.path.join(levels.ROOT, "docs", "images"), exist_ok=True)
        main_sheet(os.path.join(levels.ROOT, "docs", "images", "levels-contact-sheet.png"))
