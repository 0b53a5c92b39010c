#!/usr/bin/env python3
"""Generator of the heroine and the ten levels' pictures and catalogues.

Run from anywhere: `python3 tools/artgen/levels.py` writes
  assets/hero/hero.svg
  assets/levels/NN-slug/{level.json, bg.svg, idea.svg, headmask.svg, items/*.svg, cards/*.svg, tabs/*.svg}
The written SVGs are committed; the build only bakes them. Each level is a
table below: its palette, its scene and, per category, the garments made by
wardrobe.py. Item names are the slot key plus a number (cat03_02).
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import body  # noqa: E402
import scenes  # noqa: E402
import svgkit as K  # noqa: E402
import wardrobe as Wd  # noqa: E402
from svgkit import ellipse_d, flat, light, line, shade, star_d  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# Where the 480 x 1104 canvas stands on the 480 x 800 game screen (design
# units): centred between the tab column (0-80) and the worn-items column
# (410-480), her soles (canvas y ~1070 px = 669 units) just above the item strip at 690.
AVATAR = {"x": 95, "y": 6}

# The face area (forehead to chin, ear to ear) in canvas pixels; the head mask
# is drawn on the full canvas, so the bake crops it and derives "headmask".
MASK_BOX = (150, 70, 180, 220)  # x, y, width, height
THRESHOLD = 150

# slot key -> (tab picture name, kind used to pick the tab's crop)
CATEGORIES = {
    "cat01": "tab_hair",
    "cat02": "tab_dress",
    "cat03": "tab_top",
    "cat04": "tab_bottom",
    "cat05": "tab_shoes",
    "cat06": "tab_necklace",
    "cat07": "tab_hat",
    "cat08": "tab_bag",
}

# Region of the canvas (px) each tab shows of its sample item.
TAB_VIEW = {
    "cat01": (90, 0, 300, 330),
    "cat02": (110, 280, 260, 400),
    "cat03": (80, 290, 320, 300),
    "cat04": (120, 470, 240, 250),
    "cat05": (170, 990, 140, 100),
    "cat06": (180, 260, 120, 150),
    "cat07": (80, -10, 320, 190),
    "cat08": (270, 280, 200, 520),
}

h, bd, d, t, s, sh, tr, f, n, ht, b = Wd.hair, Wd.base_dress, Wd.dress, Wd.top, Wd.skirt, Wd.shorts, Wd.trousers, Wd.shoes, Wd.necklace, Wd.hat, Wd.bag

BROWN, CHESTNUT, BLACK, BLONDE, AUBURN, HONEY = "#6B4530", "#8A5236", "#3A2A2E", "#E8C27A", "#B5543A", "#C98A4A"


def L(**kw):
    return kw


LEVELS = [
    L(
        slug="01-beach",
        guid="8D294823-F0A8-45BB-80FA-2A4E1D80FBBA",
        theme="beach day",
        intro="阳光海滩等着你，快帮她换上清爽的夏日装扮吧！",
        scene="beach",
        frame=("#3CC6D0", "#FFD35C"),
        cats={
            "cat01": [lambda: h(None, CHESTNUT, bangs="side", length="shoulder"), lambda: h(None, BLONDE, bangs="fringe", length="long", extras=("flower",), acc="#FF7F6E"), lambda: h(None, BROWN, bangs="curtain", length="tied", extras=("ponytail",), acc="#3CC6D0"), lambda: h(None, BLACK, bangs="wispy", length="bob"), lambda: h(None, HONEY, bangs="part", length="long", curls=True), lambda: h(None, AUBURN, bangs="fringe", length="tied", extras=("twinbuns",))],
            "cat02": [lambda: bd("#3CC6D0", neck="strap", pat=("dots", "#FFFFFF", 22), acc="#FFD35C", sash=True), lambda: d("#FF7F6E", neck="halter", skirt="flare", hem=700, flare=110, pat=("flowers", "#FFFFFF", 30), sash=False), lambda: d("#FFD35C", neck="square", sleeves="flutter", hem=690, flare=100, acc="#FF7F6E"), lambda: d("#FFFFFF", neck="off", skirt="flare", hem=760, flare=126, acc="#3CC6D0", pat=("stripes", "#BFEFF5", 26)), lambda: d("#FF5E9A", neck="strap", skirt="pencil", hem=860, flare=66, sash=False, pat=("vstripes", "#FF8DBA", 20)), lambda: d("#5CC8DF", neck="sweetheart", skirt="a", hem=700, flare=100, bow=True, acc="#FFFFFF")],
            "cat03": [lambda: t("#FFFFFF", neck="vneck", sleeves="short", pat=("stripes", "#3C6FB0", 22)), lambda: t("#FFD35C", neck="strap", sleeves="none", kind="tank"), lambda: t("#FF7F6E", neck="off", sleeves="puff", kind="blouse", acc="#FFFFFF"), lambda: t("#BFEFF5", neck="round", sleeves="short", kind="cardigan", acc="#3CC6D0"), lambda: t("#3CC6D0", neck="halter", sleeves="none", pat=("flowers", "#FFFFFF", 28)), lambda: t("#FF5E9A", neck="round", sleeves="cap")],
            "cat04": [lambda: sh("#3C6FB0"), lambda: s("#FF7F6E", kind="a", hem=690, flare=100, pat=("dots", "#FFFFFF", 20)), lambda: s("#FFD35C", kind="flare", hem=740, flare=120, trim="#FFFFFF"), lambda: sh("#FFFFFF", pat=("stripes", "#FF7F6E", 20)), lambda: s("#3CC6D0", kind="pencil", hem=900, flare=62, pat=("flowers", "#FFFFFF", 28)), lambda: tr("#F3D9A4", kind="wide")],
            "cat05": [lambda: f("#FF7F6E", "sandal", "#FFD35C"), lambda: f("#3CC6D0", "sandal", "#FFFFFF"), lambda: f("#FFFFFF", "sneaker", "#3CC6D0"), lambda: f("#FFD35C", "flat", "#FF7F6E"), lambda: f("#F3D9A4", "heel", "#FF5E9A"), lambda: f("#FF5E9A", "maryjane", "#FFFFFF")],
            "cat06": [lambda: n("#FF7F6E", "lei", "#FFD35C"), lambda: n("#FFFFFF", "pearls"), lambda: n("#3CC6D0", "beads", "#FFFFFF"), lambda: n("#F2C94C", "star", "#F2C94C"), lambda: n("#FF5E9A", "choker", "#FFFFFF"), lambda: n("#FFD35C", "pendant", "#5CC8DF")],
            "cat07": [lambda: ht("#F3D9A4", "sunhat", "#FF7F6E"), lambda: ht("#3CC6D0", "cap", "#FFFFFF"), lambda: ht("#FF5E9A", "sunglasses"), lambda: ht("#FF7F6E", "hairbow"), lambda: ht("#FFFFFF", "flowercrown", "#FF7F6E"), lambda: ht("#FFD35C", "bandana")],
            "cat08": [lambda: b("#FF5E9A", "tote", "#FFFFFF"), lambda: b("#3CC6D0", "beachball", "#FF7F6E"), lambda: b("#FFD35C", "bucket", "#FF7F6E"), lambda: b("#FF7F6E", "parasol"), lambda: b("#F3D9A4", "basket", "#FFFFFF"), lambda: b("#FFB3C6", "icecream")],
        },
        outfit={"cat01": 2, "cat02": 1, "cat05": 0, "cat06": 0, "cat07": 0, "cat08": 0},
    ),
    L(
        slug="02-birthday",
        guid="21AF30B2-9A75-4659-B868-9311A5A7629A",
        theme="birthday party",
        intro="今天是她的生日派对，快帮她挑一身最闪亮的派对装吧！",
        scene="party",
        frame=("#FF8FC0", "#B99CF0"),
        cats={
            "cat01": [lambda: h(None, BROWN, bangs="fringe", length="shoulder", extras=("bow",), acc="#FF8FC0"), lambda: h(None, BLONDE, bangs="side", length="long", curls=True), lambda: h(None, "#F59AC0", bangs="fringe", length="tied", extras=("twintails",), acc="#8FE3C8"), lambda: h(None, CHESTNUT, bangs="curtain", length="tied", extras=("bun",), acc="#FFE07A"), lambda: h(None, "#B99CF0", bangs="wispy", length="bob", extras=("clip",), acc="#FFE07A"), lambda: h(None, BLACK, bangs="part", length="long", extras=("headband",), acc="#FF8FC0")],
            "cat02": [lambda: bd("#FF8FC0", neck="round", sleeves="cap", acc="#FFFFFF", sash=True), lambda: d("#B99CF0", neck="sweetheart", skirt="tutu", hem=640, flare=140, sash=False, layers=0, bow=True, acc="#FFE07A"), lambda: d("#8CC8FF", neck="round", sleeves="puff", skirt="flare", hem=690, flare=112, pat=("stars", "#FFFFFF", 26), acc="#FFE07A"), lambda: d("#FFE07A", neck="square", sleeves="short", hem=700, flare=106, pat=("dots", "#FF8FC0", 20), acc="#FF8FC0"), lambda: d("#8FE3C8", neck="halter", skirt="flare", hem=730, flare=120, trim="#FFFFFF", sash=False), lambda: d("#F45B69", neck="off", skirt="a", hem=700, flare=104, bow=True, acc="#FFE6F0")],
            "cat03": [lambda: t("#FFFFFF", neck="round", sleeves="puff", kind="blouse", acc="#FF8FC0"), lambda: t("#FF8FC0", neck="round", sleeves="short", pat=("hearts", "#FFFFFF", 26)), lambda: t("#B99CF0", neck="round", sleeves="long", kind="sweater", acc="#FFE07A"), lambda: t("#FFE07A", neck="round", sleeves="short", kind="cardigan", acc="#FF8FC0"), lambda: t("#8CC8FF", neck="square", sleeves="flutter"), lambda: t("#8FE3C8", neck="strap", sleeves="none", kind="tank", pat=("dots", "#FFFFFF", 18))],
            "cat04": [lambda: s("#B99CF0", kind="tutu", hem=648, flare=140, layers=1), lambda: s("#FF8FC0", kind="a", hem=690, flare=100, pleats=True), lambda: s("#FFE07A", kind="flare", hem=720, flare=116, pat=("stars", "#FFFFFF", 22)), lambda: sh("#8CC8FF", pat=("dots", "#FFFFFF", 18)), lambda: s("#F45B69", kind="a", hem=700, flare=100, pat=("plaid", "#FFFFFF", 26)), lambda: tr("#FFE6F0", kind="wide")],
            "cat05": [lambda: f("#FF8FC0", "maryjane", "#FFE07A"), lambda: f("#FFFFFF", "flat", "#FF8FC0"), lambda: f("#B99CF0", "heel", "#FFFFFF"), lambda: f("#8CC8FF", "sneaker", "#FF8FC0"), lambda: f("#FFE07A", "sandal", "#F45B69"), lambda: f("#F45B69", "boot", "#FFFFFF")],
            "cat06": [lambda: n("#FFFFFF", "pearls"), lambda: n("#FF8FC0", "pendant", "#F45B69"), lambda: n("#B99CF0", "ribbon"), lambda: n("#FFE07A", "star", "#FFE07A"), lambda: n("#8FE3C8", "beads", "#FF8FC0"), lambda: n("#F45B69", "bowtie")],
            "cat07": [lambda: ht("#8CC8FF", "partyhat", "#FFE07A"), lambda: ht("#F2C94C", "tiara", "#FF8FC0"), lambda: ht("#FF8FC0", "headbow"), lambda: ht("#B99CF0", "partyhat", "#FFFFFF"), lambda: ht("#FFE07A", "flowercrown", "#FF8FC0"), lambda: ht("#F45B69", "hairbow")],
            "cat08": [lambda: b("#8CC8FF", "balloon"), lambda: b("#FF8FC0", "gift", "#FFE07A"), lambda: b("#B99CF0", "handbag", "#FFE07A"), lambda: b("#FFE07A", "balloon"), lambda: b("#F45B69", "lollipop", "#FFFFFF"), lambda: b("#FFFFFF", "clutch", "#FF8FC0")],
        },
        outfit={"cat01": 2, "cat02": 2, "cat05": 0, "cat06": 1, "cat07": 0, "cat08": 0},
    ),
    L(
        slug="03-winter",
        guid="F808072C-20F2-4D64-871D-FFF32F3A7E25",
        theme="winter walk",
        intro="雪花飘飘的公园好冷呀，快给她穿上暖暖的冬装去散步吧！",
        scene="winter",
        frame=("#9CC9EA", "#D94A4A"),
        cats={
            "cat01": [lambda: h(None, BROWN, bangs="fringe", length="long"), lambda: h(None, BLACK, bangs="part", length="tied", extras=("braids",), acc="#D94A4A"), lambda: h(None, BLONDE, bangs="curtain", length="shoulder"), lambda: h(None, AUBURN, bangs="side", length="bob"), lambda: h(None, CHESTNUT, bangs="wispy", length="tied", extras=("twintails",), acc="#FFFFFF"), lambda: h(None, HONEY, bangs="fringe", length="long", curls=True)],
            "cat02": [lambda: bd("#3B4E7A", neck="high", sleeves="long", acc="#FFFFFF", pat=("plaid", "#9CC9EA", 30)), lambda: d("#D94A4A", neck="round", sleeves="long", hem=700, flare=100, collar="peter", acc="#FFFFFF"), lambda: d("#C79A6B", neck="high", sleeves="long", skirt="pencil", hem=760, flare=70, sash=False, buttons=True, acc="#6B4530"), lambda: d("#3F8A6B", neck="vneck", sleeves="long", skirt="flare", hem=720, flare=112, acc="#F4F7FB"), lambda: d("#9CC9EA", neck="round", sleeves="long", hem=690, flare=100, pat=("stars", "#FFFFFF", 24), acc="#3B4E7A"), lambda: d("#F4F7FB", neck="high", sleeves="long", hem=700, flare=104, trim="#D94A4A", acc="#D94A4A")],
            "cat03": [lambda: t("#D94A4A", neck="round", sleeves="long", kind="sweater", acc="#FFFFFF"), lambda: t("#C79A6B", neck="round", sleeves="long", kind="coat", hem=720, acc="#6B4530"), lambda: t("#3B4E7A", neck="round", sleeves="long", kind="coat", hem=700, acc="#F2C94C"), lambda: t("#F4F7FB", neck="high", sleeves="long", kind="sweater", acc="#9CC9EA", pat=("dots", "#9CC9EA", 20)), lambda: t("#3F8A6B", neck="round", sleeves="long", kind="hoodie", acc="#FFFFFF"), lambda: t("#9CC9EA", neck="round", sleeves="long", kind="jacket", acc="#FFFFFF")],
            "cat04": [lambda: s("#3B4E7A", kind="a", hem=700, flare=100, pleats=True), lambda: tr("#4A6A9E", kind="jeans"), lambda: s("#D94A4A", kind="a", hem=700, flare=100, pat=("plaid", "#3B4E7A", 30)), lambda: tr("#C79A6B", kind="wide"), lambda: s("#F4F7FB", kind="flare", hem=740, flare=116, trim="#9CC9EA"), lambda: s("#3F8A6B", kind="pencil", hem=820, flare=66)],
            "cat05": [lambda: f("#C79A6B", "snow_boot", "#FFFFFF"), lambda: f("#D94A4A", "rain_boot"), lambda: f("#3B4E7A", "knee_boot", "#9CC9EA"), lambda: f("#6B4530", "boot"), lambda: f("#F4F7FB", "snow_boot", "#D94A4A"), lambda: f("#3F8A6B", "sneaker", "#FFFFFF")],
            "cat06": [lambda: n("#3F8A6B", "scarf", "#FFFFFF"), lambda: n("#D94A4A", "scarf", "#F4F7FB"), lambda: n("#9CC9EA", "scarf", "#3B4E7A"), lambda: n("#F4F7FB", "pearls"), lambda: n("#C79A6B", "scarf", "#D94A4A"), lambda: n("#F2C94C", "star", "#9CC9EA")],
            "cat07": [lambda: ht("#F4F7FB", "beanie", "#D94A4A"), lambda: ht("#D94A4A", "earmuffs", "#F4F7FB"), lambda: ht("#3B4E7A", "beret"), lambda: ht("#9CC9EA", "beanie", "#F4F7FB"), lambda: ht("#FFFFFF", "snowflakes"), lambda: ht("#C79A6B", "earmuffs", "#6B4530")],
            "cat08": [lambda: b("#FFFFFF", "cocoa", "#D94A4A"), lambda: b("#C79A6B", "handbag", "#F2C94C"), lambda: b("#D94A4A", "crossbody", "#FFFFFF"), lambda: b("#F2C94C", "lantern"), lambda: b("#3B4E7A", "tote", "#9CC9EA"), lambda: b("#3F8A6B", "gift", "#D94A4A")],
        },
        outfit={"cat01": 4, "cat03": 0, "cat04": 0, "cat05": 0, "cat06": 0, "cat07": 0, "cat08": 0},
    ),
    L(
        slug="04-school",
        guid="A68CF5E3-EE57-4684-80DD-CF9EB0CB7759",
        theme="school day",
        intro="新学期开始啦，快帮她搭配一身清新可爱的校园装吧！",
        scene="school",
        frame=("#34467A", "#E8B84A"),
        cats={
            "cat01": [lambda: h(None, BROWN, bangs="fringe", length="shoulder", extras=("clip",), acc="#E8B84A"), lambda: h(None, BLACK, bangs="fringe", length="tied", extras=("twintails",), acc="#C74C4C"), lambda: h(None, CHESTNUT, bangs="part", length="tied", extras=("braids",), acc="#34467A"), lambda: h(None, BLONDE, bangs="side", length="tied", extras=("ponytail",), acc="#C74C4C"), lambda: h(None, AUBURN, bangs="wispy", length="bob", extras=("headband",), acc="#34467A"), lambda: h(None, HONEY, bangs="curtain", length="long")],
            "cat02": [lambda: bd("#9AA3AE", neck="round", sleeves="short", collar="peter", acc="#FFFFFF"), lambda: d("#34467A", neck="vneck", sleeves="short", collar="sailor", hem=690, flare=100, acc="#34467A"), lambda: d("#C74C4C", neck="square", sleeves="none", pat=("plaid", "#34467A", 34), hem=690, flare=100, acc="#34467A"), lambda: d("#E8B84A", neck="round", sleeves="short", hem=690, flare=100, buttons=True, acc="#FFFFFF"), lambda: d("#FFF6EC", neck="round", sleeves="puff", collar="peter", hem=700, flare=104, acc="#C74C4C"), lambda: d("#7FB8F0", neck="vneck", sleeves="short", pat=("gingham", "#FFFFFF", 22), hem=690, flare=100)],
            "cat03": [lambda: t("#FFFFFF", neck="round", sleeves="short", kind="blouse", acc="#FFFFFF"), lambda: t("#34467A", neck="round", sleeves="long", kind="jacket", acc="#E8B84A"), lambda: t("#E8B84A", neck="vneck", sleeves="long", kind="sweater", acc="#34467A"), lambda: t("#FFFFFF", neck="vneck", sleeves="short", kind="tee", print_=Wd._collar("sailor", "#34467A")), lambda: t("#9AA3AE", neck="round", sleeves="long", kind="hoodie", acc="#FFFFFF"), lambda: t("#C74C4C", neck="round", sleeves="long", kind="cardigan", acc="#FFFFFF")],
            "cat04": [lambda: s("#34467A", kind="a", hem=690, flare=100, pleats=True), lambda: s("#C74C4C", kind="a", hem=690, flare=100, pleats=True, pat=("plaid", "#34467A", 30)), lambda: tr("#34467A", kind="jeans"), lambda: s("#9AA3AE", kind="a", hem=700, flare=100, pleats=True), lambda: sh("#E8B84A"), lambda: s("#7FB8F0", kind="flare", hem=720, flare=112, pat=("gingham", "#FFFFFF", 22))],
            "cat05": [lambda: f("#3A2A2E", "maryjane", "#FFFFFF"), lambda: f("#FFFFFF", "sneaker", "#34467A"), lambda: f("#6B4530", "flat", "#E8B84A"), lambda: f("#34467A", "sneaker", "#FFFFFF"), lambda: f("#C74C4C", "maryjane", "#FFFFFF"), lambda: f("#9AA3AE", "boot")],
            "cat06": [lambda: n("#C74C4C", "bowtie"), lambda: n("#34467A", "tie", "#E8B84A"), lambda: n("#E8B84A", "ribbon"), lambda: n("#FFFFFF", "pearls"), lambda: n("#C74C4C", "tie", "#34467A"), lambda: n("#7FB8F0", "pendant", "#E8B84A")],
            "cat07": [lambda: ht("#C74C4C", "headbow"), lambda: ht("#34467A", "beret"), lambda: ht("#E8B84A", "cap", "#34467A"), lambda: ht("#FFFFFF", "hairbow"), lambda: ht("#7FB8F0", "headbow"), lambda: ht("#9AA3AE", "beret")],
            "cat08": [lambda: b("#6B4530", "crossbody", "#E8B84A"), lambda: b("#C74C4C", "book", "#FFFFFF"), lambda: b("#34467A", "tote", "#FFFFFF"), lambda: b("#E8B84A", "crossbody", "#34467A"), lambda: b("#7FB8F0", "book", "#FFFFFF"), lambda: b("#9AA3AE", "handbag", "#C74C4C")],
        },
        outfit={"cat01": 1, "cat03": 0, "cat04": 1, "cat05": 0, "cat06": 0, "cat08": 0},
    ),
    L(
        slug="05-picnic",
        guid="A2CE5C5D-C16A-4CD5-9EE7-633C0E3679FE",
        theme="garden picnic",
        intro="花园里的野餐会就要开始了，快帮她打扮得像春天一样吧！",
        scene="garden",
        frame=("#9CCB8C", "#E8707A"),
        cats={
            "cat01": [lambda: h(None, HONEY, bangs="wispy", length="shoulder", extras=("flower",), acc="#FFFFFF"), lambda: h(None, BROWN, bangs="part", length="tied", extras=("braids",), acc="#E8707A"), lambda: h(None, BLONDE, bangs="curtain", length="long", curls=True), lambda: h(None, AUBURN, bangs="fringe", length="bob", extras=("bow",), acc="#9CCB8C"), lambda: h(None, BLACK, bangs="side", length="tied", extras=("sidetail",), acc="#FFE58A"), lambda: h(None, CHESTNUT, bangs="fringe", length="long")],
            "cat02": [lambda: bd("#9CCB8C", neck="square", sleeves="cap", acc="#FFFFFF", sash=True), lambda: d("#FFFFFF", neck="square", sleeves="puff", pat=("gingham", "#E8707A", 22), hem=700, flare=104, acc="#E8707A"), lambda: d("#FFE58A", neck="strap", skirt="flare", hem=720, flare=116, pat=("flowers", "#FFFFFF", 30), acc="#9CCB8C"), lambda: d("#C6A8E8", neck="sweetheart", sleeves="none", hem=700, flare=104, bow="side", acc="#FFFFFF"), lambda: d("#FFC39E", neck="round", sleeves="flutter", skirt="flare", hem=740, flare=120, acc="#9CCB8C"), lambda: d("#E8707A", neck="vneck", sleeves="short", hem=700, flare=100, pat=("dots", "#FFFFFF", 20), acc="#FFFFFF")],
            "cat03": [lambda: t("#FFFFFF", neck="square", sleeves="puff", kind="blouse", acc="#9CCB8C"), lambda: t("#FFE58A", neck="round", sleeves="short", kind="cardigan", acc="#FFFFFF"), lambda: t("#C6A8E8", neck="round", sleeves="long", kind="cardigan", acc="#FFFFFF"), lambda: t("#9CCB8C", neck="strap", sleeves="none", kind="tank", pat=("flowers", "#FFFFFF", 26)), lambda: t("#FFC39E", neck="off", sleeves="puff"), lambda: t("#E8707A", neck="round", sleeves="short", pat=("gingham", "#FFFFFF", 20))],
            "cat04": [lambda: s("#E8707A", kind="a", hem=700, flare=100, pat=("gingham", "#FFFFFF", 22)), lambda: s("#FFE58A", kind="flare", hem=740, flare=120, pat=("flowers", "#FFFFFF", 28)), lambda: sh("#9CCB8C"), lambda: s("#C6A8E8", kind="flare", hem=760, flare=120, trim="#FFFFFF"), lambda: tr("#FFFFFF", kind="wide"), lambda: s("#9CCB8C", kind="pencil", hem=860, flare=64, pat=("dots", "#FFFFFF", 20))],
            "cat05": [lambda: f("#FFFFFF", "maryjane", "#E8707A"), lambda: f("#FFE58A", "sandal", "#9CCB8C"), lambda: f("#9CCB8C", "flat", "#FFFFFF"), lambda: f("#E8707A", "sneaker", "#FFFFFF"), lambda: f("#C6A8E8", "flat", "#FFE58A"), lambda: f("#C98A4A", "boot")],
            "cat06": [lambda: n("#FFFFFF", "lei", "#FFE58A"), lambda: n("#E8707A", "pendant", "#E8707A"), lambda: n("#9CCB8C", "beads", "#FFE58A"), lambda: n("#FFFFFF", "collar_lace"), lambda: n("#C6A8E8", "ribbon"), lambda: n("#FFE58A", "bandana", "#FFFFFF")],
            "cat07": [lambda: ht("#FFB3C6", "flowercrown", "#FFFFFF"), lambda: ht("#F3D9A4", "sunhat", "#9CCB8C"), lambda: ht("#E8707A", "headbow"), lambda: ht("#C6A8E8", "flowercrown", "#FFE58A"), lambda: ht("#9CCB8C", "hairbow"), lambda: ht("#FFE58A", "bandana")],
            "cat08": [lambda: b("#C98A4A", "basket", "#FFFFFF"), lambda: b("#FFB3C6", "bouquet", "#FFFFFF"), lambda: b("#FFE58A", "parasol"), lambda: b("#E8707A", "tote", "#FFFFFF"), lambda: b("#9CCB8C", "icecream"), lambda: b("#C6A8E8", "handbag", "#FFFFFF")],
        },
        outfit={"cat01": 1, "cat02": 1, "cat05": 0, "cat07": 0, "cat08": 0},
    ),
    L(
        slug="06-ballet",
        guid="700F0881-079C-4375-9E73-DDD1A1EAE9BF",
        theme="ballet recital",
        intro="芭蕾舞演出就要开场了，快帮她换上轻盈的舞裙登台吧！",
        scene="ballet",
        frame=("#F08CAB", "#D5C3F0"),
        cats={
            "cat01": [lambda: h(None, BROWN, bangs="part", length="tied", extras=("bun",), acc="#FFC6D3"), lambda: h(None, BLONDE, bangs="wispy", length="tied", extras=("bun",), acc="#D5C3F0"), lambda: h(None, BLACK, bangs="curtain", length="tied", extras=("twinbuns",)), lambda: h(None, AUBURN, bangs="side", length="shoulder", extras=("flower",), acc="#FFFFFF"), lambda: h(None, CHESTNUT, bangs="fringe", length="long", curls=True), lambda: h(None, HONEY, bangs="part", length="tied", extras=("sidetail",), acc="#F08CAB")],
            "cat02": [lambda: bd("#FFC6D3", neck="scoop", acc="#FFFFFF"), lambda: d("#FFC6D3", neck="sweetheart", skirt="tutu", hem=620, flare=150, sash=False, bow=True, acc="#F08CAB"), lambda: d("#FFFFFF", neck="strap", skirt="tutu", hem=630, flare=150, sash=False, acc="#D5C3F0"), lambda: d("#D5C3F0", neck="halter", skirt="flare", hem=760, flare=124, sash=False, trim="#FFFFFF"), lambda: d("#F08CAB", neck="scoop", skirt="tutu", hem=620, flare=144, pat=("stars", "#FFFFFF", 26), sash=False), lambda: d("#D8DCE6", neck="sweetheart", skirt="flare", hem=800, flare=130, acc="#F08CAB", bow="side")],
            "cat03": [lambda: t("#FFC6D3", neck="vneck", sleeves="long", kind="cardigan", acc="#FFFFFF"), lambda: t("#FFFFFF", neck="scoop", sleeves="none", kind="tank"), lambda: t("#D5C3F0", neck="off", sleeves="puff"), lambda: t("#F08CAB", neck="round", sleeves="long", kind="sweater", acc="#FFC6D3"), lambda: t("#D8DCE6", neck="square", sleeves="flutter", pat=("stars", "#FFFFFF", 22)), lambda: t("#FFF6EC", neck="round", sleeves="short", kind="blouse", acc="#F08CAB")],
            "cat04": [lambda: s("#FFC6D3", kind="tutu", hem=648, flare=150, layers=1), lambda: s("#FFFFFF", kind="tutu", hem=648, flare=150, layers=1), lambda: s("#D5C3F0", kind="tutu", hem=648, flare=144), lambda: s("#F08CAB", kind="flare", hem=780, flare=124, trim="#FFFFFF"), lambda: s("#D8DCE6", kind="flare", hem=740, flare=116, pat=("stars", "#FFFFFF", 22)), lambda: tr("#FFC6D3", kind="wide")],
            "cat05": [lambda: f("#FFC6D3", "ballet"), lambda: f("#FFFFFF", "ballet"), lambda: f("#D5C3F0", "ballet"), lambda: f("#F08CAB", "flat", "#FFFFFF"), lambda: f("#D8DCE6", "heel", "#FFC6D3"), lambda: f("#FFF6EC", "maryjane", "#F08CAB")],
            "cat06": [lambda: n("#FFFFFF", "pearls"), lambda: n("#F08CAB", "ribbon"), lambda: n("#D8DCE6", "star", "#D8DCE6"), lambda: n("#D5C3F0", "choker", "#FFFFFF"), lambda: n("#FFC6D3", "pendant", "#F08CAB"), lambda: n("#FFFFFF", "collar_lace")],
            "cat07": [lambda: ht("#D8DCE6", "tiara", "#F08CAB"), lambda: ht("#FFFFFF", "flowercrown", "#FFC6D3"), lambda: ht("#F08CAB", "hairbow"), lambda: ht("#F2C94C", "tiara", "#FFFFFF"), lambda: ht("#D5C3F0", "headbow"), lambda: ht("#FFF2B8", "halo")],
            "cat08": [lambda: b("#FFC6D3", "bouquet", "#FFFFFF"), lambda: b("#F08CAB", "wand", "#FFFFFF"), lambda: b("#D5C3F0", "fan", "#FFFFFF"), lambda: b("#FFFFFF", "handbag", "#F08CAB"), lambda: b("#F2C94C", "wand", "#FFFFFF"), lambda: b("#FFFFFF", "bouquet", "#D5C3F0")],
        },
        outfit={"cat01": 0, "cat02": 1, "cat05": 0, "cat06": 0, "cat07": 0, "cat08": 0},
    ),
    L(
        slug="07-rock",
        guid="D5D8D749-6DCE-4FE7-9E11-1BD7CCB45AAB",
        theme="rock concert",
        intro="摇滚演唱会燃起来了，快帮她换上最酷的舞台造型吧！",
        scene="rock",
        frame=("#2E2A33", "#FF4FA3"),
        cats={
            "cat01": [lambda: h(None, BLACK, bangs="side", length="shoulder"), lambda: h(None, "#7B4BB3", bangs="fringe", length="long"), lambda: h(None, "#D8344A", bangs="wispy", length="tied", extras=("ponytail",), acc="#2E2A33"), lambda: h(None, "#FF4FA3", bangs="fringe", length="tied", extras=("twintails",), acc="#2E2A33"), lambda: h(None, BLONDE, bangs="curtain", length="bob"), lambda: h(None, "#4FC3FF", bangs="side", length="long", curls=True)],
            "cat02": [lambda: bd("#2E2A33", neck="round", sleeves="short", acc="#D8344A"), lambda: d("#D8344A", neck="halter", skirt="pencil", hem=700, flare=70, sash=False, pat=("stars", "#2E2A33", 30)), lambda: d("#7B4BB3", neck="strap", skirt="flare", hem=700, flare=110, trim="#2E2A33", sash=False), lambda: d("#2E2A33", neck="vneck", sleeves="long", skirt="a", hem=690, flare=100, pat=("plaid", "#D8344A", 34), acc="#D8344A"), lambda: d("#B9BEC7", neck="sweetheart", skirt="pencil", hem=690, flare=70, sash=False, pat=("stars", "#FFFFFF", 18)), lambda: d("#FF4FA3", neck="off", skirt="tutu", hem=630, flare=140, sash=False)],
            "cat03": [lambda: t("#2E2A33", neck="round", sleeves="long", kind="jacket", acc="#B9BEC7"), lambda: t("#FFFFFF", neck="round", sleeves="short", print_=Wd.flat(Wd.star_d(240, 400, 38, 16), "#D8344A")), lambda: t("#D8344A", neck="round", sleeves="short", pat=("plaid", "#2E2A33", 30), kind="cardigan"), lambda: t("#4A6A9E", neck="round", sleeves="long", kind="jacket", acc="#B9BEC7"), lambda: t("#7B4BB3", neck="round", sleeves="long", kind="hoodie", acc="#FF4FA3"), lambda: t("#2E2A33", neck="strap", sleeves="none", kind="tank", pat=("stripes", "#FF4FA3", 20))],
            "cat04": [lambda: s("#2E2A33", kind="a", hem=690, flare=100, pleats=True, trim="#D8344A"), lambda: tr("#4A6A9E", kind="jeans"), lambda: s("#D8344A", kind="a", hem=690, flare=100, pat=("plaid", "#2E2A33", 30)), lambda: tr("#2E2A33", kind="jeans"), lambda: sh("#4A6A9E"), lambda: s("#7B4BB3", kind="tutu", hem=648, flare=140, layers=1)],
            "cat05": [lambda: f("#2E2A33", "knee_boot", "#B9BEC7"), lambda: f("#2E2A33", "boot", "#D8344A"), lambda: f("#D8344A", "sneaker", "#FFFFFF"), lambda: f("#FFFFFF", "sneaker", "#2E2A33"), lambda: f("#7B4BB3", "knee_boot", "#FF4FA3"), lambda: f("#B9BEC7", "heel", "#2E2A33")],
            "cat06": [lambda: n("#2E2A33", "spikes", "#B9BEC7"), lambda: n("#D8344A", "bandana", "#FFFFFF"), lambda: n("#B9BEC7", "star", "#B9BEC7"), lambda: n("#2E2A33", "choker", "#D8344A"), lambda: n("#7B4BB3", "spikes", "#FFFFFF"), lambda: n("#B9BEC7", "beads", "#2E2A33")],
            "cat07": [lambda: ht("#2E2A33", "headphones", "#FF4FA3"), lambda: ht("#2E2A33", "sunglasses"), lambda: ht("#D8344A", "bandana"), lambda: ht("#2E2A33", "cap", "#D8344A"), lambda: ht("#B9BEC7", "tophat", "#D8344A"), lambda: ht("#FF4FA3", "catears", "#2E2A33")],
            "cat08": [lambda: b("#D8344A", "guitar"), lambda: b("#B9BEC7", "mic"), lambda: b("#2E2A33", "crossbody", "#B9BEC7"), lambda: b("#7B4BB3", "guitar"), lambda: b("#FF4FA3", "lollipop", "#FFFFFF"), lambda: b("#2E2A33", "handbag", "#FF4FA3")],
        },
        outfit={"cat01": 2, "cat03": 0, "cat04": 0, "cat05": 0, "cat06": 0, "cat07": 0, "cat08": 1},
    ),
    L(
        slug="08-halloween",
        guid="1A933A25-B92F-4491-AB41-6F7288B473DD",
        theme="Halloween night",
        intro="万圣节之夜来啦，快帮她变身成最可爱的小怪物去讨糖吧！",
        scene="halloween",
        frame=("#7C4DB8", "#FF8A2A"),
        cats={
            "cat01": [lambda: h(None, BLACK, bangs="fringe", length="long"), lambda: h(None, "#7C4DB8", bangs="side", length="shoulder", curls=True), lambda: h(None, "#FF8A2A", bangs="wispy", length="tied", extras=("twintails",), acc="#2F2838"), lambda: h(None, "#9FDB4A", bangs="fringe", length="bob"), lambda: h(None, "#F4F7FB", bangs="part", length="long"), lambda: h(None, AUBURN, bangs="curtain", length="tied", extras=("twinbuns",))],
            "cat02": [lambda: bd("#2F2838", neck="round", sleeves="cap", acc="#FF8A2A", sash=True), lambda: d("#7C4DB8", neck="vneck", sleeves="long", skirt="flare", hem=740, flare=124, trim="#9FDB4A", sash=False), lambda: d("#FF8A2A", neck="round", sleeves="puff", skirt="flare", hem=690, flare=116, pat=("stripes", "#2F2838", 26), acc="#2F2838"), lambda: d("#2F2838", neck="sweetheart", skirt="tutu", hem=630, flare=146, sash=False, bow=True, acc="#7C4DB8"), lambda: d("#F4F7FB", neck="high", sleeves="long", skirt="flare", hem=800, flare=130, sash=False, acc="#2F2838"), lambda: d("#A8324A", neck="off", skirt="a", hem=720, flare=110, pat=("stars", "#2F2838", 24), acc="#2F2838")],
            "cat03": [lambda: t("#2F2838", neck="round", sleeves="long", kind="sweater", acc="#FF8A2A", pat=("stripes", "#FF8A2A", 28)), lambda: t("#7C4DB8", neck="round", sleeves="long", kind="hoodie", acc="#9FDB4A"), lambda: t("#FF8A2A", neck="round", sleeves="short", print_=Wd.flat(Wd.ellipse_d(240, 410, 30, 24), "#2F2838")), lambda: t("#F4F7FB", neck="round", sleeves="long", kind="blouse", acc="#2F2838"), lambda: t("#A8324A", neck="round", sleeves="long", kind="jacket", acc="#F2C94C"), lambda: t("#9FDB4A", neck="square", sleeves="puff", pat=("dots", "#2F2838", 20))],
            "cat04": [lambda: s("#2F2838", kind="tutu", hem=648, flare=146, layers=1), lambda: s("#FF8A2A", kind="a", hem=700, flare=100, pat=("stripes", "#2F2838", 24)), lambda: s("#7C4DB8", kind="flare", hem=740, flare=120, trim="#9FDB4A"), lambda: tr("#2F2838", kind="wide"), lambda: sh("#7C4DB8", pat=("stars", "#F2C94C", 20)), lambda: s("#A8324A", kind="flare", hem=700, flare=116, pat=("dots", "#2F2838", 20))],
            "cat05": [lambda: f("#2F2838", "boot", "#FF8A2A"), lambda: f("#7C4DB8", "knee_boot", "#9FDB4A"), lambda: f("#FF8A2A", "maryjane", "#2F2838"), lambda: f("#2F2838", "heel", "#A8324A"), lambda: f("#9FDB4A", "sneaker", "#2F2838"), lambda: f("#A8324A", "maryjane", "#F2C94C")],
            "cat06": [lambda: n("#FF8A2A", "bowtie"), lambda: n("#2F2838", "choker", "#A8324A"), lambda: n("#7C4DB8", "cape", "#A8324A"), lambda: n("#2F2838", "cape", "#A8324A"), lambda: n("#9FDB4A", "beads", "#7C4DB8"), lambda: n("#F2C94C", "star", "#FF8A2A")],
            "cat07": [lambda: ht("#2F2838", "witch", "#FF8A2A"), lambda: ht("#2F2838", "catears", "#FF8FC0"), lambda: ht("#A8324A", "horns"), lambda: ht("#7C4DB8", "witch", "#9FDB4A"), lambda: ht("#F4F7FB", "bunny", "#FF8FC0"), lambda: ht("#FFF2B8", "halo")],
            "cat08": [lambda: b("#FF8A2A", "pumpkin"), lambda: b("#7C4DB8", "candybag", "#F2C94C"), lambda: b("#8A5A3A", "broom"), lambda: b("#2F2838", "lantern"), lambda: b("#9FDB4A", "lollipop", "#7C4DB8"), lambda: b("#F2C94C", "wand", "#FFFFFF")],
        },
        outfit={"cat01": 0, "cat02": 3, "cat05": 0, "cat06": 2, "cat07": 0, "cat08": 0},
    ),
    L(
        slug="09-wedding",
        guid="3CC5F115-CCFD-4039-909B-2A40FCCFB382",
        theme="wedding guest",
        intro="好朋友的婚礼就在花园里举行，快帮她挑一身优雅的礼服吧！",
        scene="wedding",
        frame=("#9DB8D9", "#EAD7B7"),
        cats={
            "cat01": [lambda: h(None, BROWN, bangs="side", length="long", curls=True), lambda: h(None, BLONDE, bangs="part", length="tied", extras=("bun",), acc="#F2C4C4"), lambda: h(None, CHESTNUT, bangs="curtain", length="shoulder", extras=("flower",), acc="#FFFFFF"), lambda: h(None, BLACK, bangs="wispy", length="tied", extras=("sidetail",), acc="#9DB8D9"), lambda: h(None, HONEY, bangs="fringe", length="bob", extras=("clip",), acc="#EAD7B7"), lambda: h(None, AUBURN, bangs="part", length="long")],
            "cat02": [lambda: bd("#9DB8D9", neck="vneck", sleeves="cap", acc="#FFFFFF", sash=True), lambda: d("#F2C4C4", neck="sweetheart", skirt="flare", hem=820, flare=130, sash=True, bow="side", acc="#FFFFFF"), lambda: d("#EAD7B7", neck="off", skirt="mermaid", hem=1000, flare=110, sash=False), lambda: d("#A9C2A3", neck="halter", skirt="flare", hem=860, flare=130, acc="#FFFFFF"), lambda: d("#C8B6E2", neck="square", sleeves="flutter", skirt="a", hem=760, flare=110, pat=("flowers", "#FFFFFF", 34), acc="#FFFFFF"), lambda: d("#3E4E73", neck="vneck", skirt="pencil", hem=800, flare=66, sash=True, acc="#EAD7B7")],
            "cat03": [lambda: t("#FFFFFF", neck="round", sleeves="long", kind="cardigan", acc="#EAD7B7"), lambda: t("#EAD7B7", neck="round", sleeves="elbow", kind="jacket", acc="#FFFFFF"), lambda: t("#F2C4C4", neck="off", sleeves="puff"), lambda: t("#9DB8D9", neck="square", sleeves="flutter"), lambda: t("#3E4E73", neck="round", sleeves="long", kind="jacket", acc="#EAD7B7"), lambda: t("#FFFFFF", neck="round", sleeves="puff", kind="blouse", acc="#F2C4C4")],
            "cat04": [lambda: s("#EAD7B7", kind="pencil", hem=820, flare=66), lambda: s("#9DB8D9", kind="flare", hem=820, flare=126, trim="#FFFFFF"), lambda: s("#F2C4C4", kind="a", hem=740, flare=110, pleats=True), lambda: tr("#FFFFFF", kind="wide"), lambda: s("#C8B6E2", kind="flare", hem=780, flare=120, pat=("flowers", "#FFFFFF", 30)), lambda: s("#A9C2A3", kind="gown", hem=1060, flare=170)],
            "cat05": [lambda: f("#EAD7B7", "heel", "#FFFFFF"), lambda: f("#FFFFFF", "heel", "#F2C4C4"), lambda: f("#9DB8D9", "flat", "#FFFFFF"), lambda: f("#F2C4C4", "sandal", "#FFFFFF"), lambda: f("#3E4E73", "heel", "#EAD7B7"), lambda: f("#C8B6E2", "maryjane", "#FFFFFF")],
            "cat06": [lambda: n("#FFFFFF", "pearls"), lambda: n("#EAD7B7", "pendant", "#9DB8D9"), lambda: n("#F2C4C4", "choker", "#FFFFFF"), lambda: n("#C8B6E2", "beads", "#FFFFFF"), lambda: n("#FFFFFF", "collar_lace"), lambda: n("#F2C94C", "star", "#FFFFFF")],
            "cat07": [lambda: ht("#F2C4C4", "fascinator", "#FFFFFF"), lambda: ht("#FFFFFF", "flowercrown", "#F2C4C4"), lambda: ht("#D8DCE6", "tiara", "#9DB8D9"), lambda: ht("#9DB8D9", "fascinator", "#FFFFFF"), lambda: ht("#EAD7B7", "hairbow"), lambda: ht("#EAD7B7", "sunhat", "#9DB8D9")],
            "cat08": [lambda: b("#FFFFFF", "bouquet", "#F2C4C4"), lambda: b("#EAD7B7", "clutch", "#FFFFFF"), lambda: b("#9DB8D9", "clutch", "#FFFFFF"), lambda: b("#F2C4C4", "fan", "#FFFFFF"), lambda: b("#C8B6E2", "handbag", "#FFFFFF"), lambda: b("#FFFFFF", "parasol")],
        },
        outfit={"cat01": 1, "cat02": 1, "cat05": 1, "cat06": 0, "cat07": 0, "cat08": 1},
    ),
    L(
        slug="10-princess",
        guid="A0300AF5-6BE8-40EC-87E6-60F511654554",
        theme="princess ball",
        intro="王宫的舞会即将开始，快帮她打扮成最美丽的公主吧！",
        scene="ballroom",
        frame=("#4A6CD9", "#F2C94C"),
        cats={
            "cat01": [lambda: h(None, BLONDE, bangs="wispy", length="long", curls=True), lambda: h(None, BROWN, bangs="part", length="tied", extras=("bun",), acc="#F2C94C"), lambda: h(None, BLACK, bangs="curtain", length="long"), lambda: h(None, "#F59AC0", bangs="fringe", length="tied", extras=("twintails",), acc="#F2C94C"), lambda: h(None, HONEY, bangs="side", length="tied", extras=("braids",), acc="#4A6CD9"), lambda: h(None, "#F4F7FB", bangs="part", length="long", curls=True)],
            "cat02": [lambda: bd("#F59AC0", neck="scoop", sleeves="cap", acc="#FFFFFF", sash=True), lambda: d("#4A6CD9", neck="off", skirt="gown", hem=1080, flare=190, layers=1, skirt_col="#7F9BEA", acc="#F2C94C"), lambda: d("#F59AC0", neck="sweetheart", skirt="gown", hem=1080, flare=200, layers=2, skirt_col="#FFFFFF", acc="#F2C94C"), lambda: d("#F2C94C", neck="square", sleeves="puff", skirt="gown", hem=1070, flare=190, trim="#FFFFFF", acc="#FFFFFF"), lambda: d("#9A6BD9", neck="sweetheart", skirt="gown", hem=1080, flare=196, pat=("stars", "#FFFFFF", 30), acc="#F2C94C"), lambda: d("#FFFFFF", neck="off", sleeves="puff", skirt="gown", hem=1080, flare=200, layers=2, skirt_col="#C9D3F5", acc="#4A6CD9")],
            "cat03": [lambda: t("#FFFFFF", neck="sweetheart", sleeves="puff", acc="#F2C94C"), lambda: t("#4A6CD9", neck="square", sleeves="long", kind="blouse", acc="#F2C94C"), lambda: t("#9A6BD9", neck="off", sleeves="puff"), lambda: t("#F59AC0", neck="round", sleeves="elbow", kind="jacket", acc="#F2C94C"), lambda: t("#F2C94C", neck="sweetheart", sleeves="none", pat=("dots", "#FFFFFF", 16)), lambda: t("#C9D3F5", neck="round", sleeves="long", kind="cardigan", acc="#F2C94C")],
            "cat04": [lambda: s("#4A6CD9", kind="gown", hem=1070, flare=190, layers=1), lambda: s("#F59AC0", kind="gown", hem=1070, flare=196, layers=2), lambda: s("#9A6BD9", kind="gown", hem=1070, flare=190, pat=("stars", "#F2C94C", 30)), lambda: s("#F2C94C", kind="flare", hem=860, flare=140, trim="#FFFFFF"), lambda: s("#FFFFFF", kind="gown", hem=1070, flare=196, layers=1), lambda: s("#C9D3F5", kind="tutu", hem=648, flare=150, layers=1)],
            "cat05": [lambda: f("#F2C94C", "heel", "#FFFFFF"), lambda: f("#C9D3F5", "heel", "#FFFFFF"), lambda: f("#F59AC0", "heel", "#F2C94C"), lambda: f("#4A6CD9", "flat", "#F2C94C"), lambda: f("#9A6BD9", "maryjane", "#F2C94C"), lambda: f("#FFFFFF", "ballet")],
            "cat06": [lambda: n("#FFFFFF", "pearls"), lambda: n("#F2C94C", "pendant", "#4A6CD9"), lambda: n("#F2C94C", "star", "#F59AC0"), lambda: n("#4A6CD9", "choker", "#F2C94C"), lambda: n("#9A6BD9", "beads", "#F2C94C"), lambda: n("#F59AC0", "ribbon")],
            "cat07": [lambda: ht("#F2C94C", "crown", "#4A6CD9"), lambda: ht("#F2C94C", "tiara", "#F59AC0"), lambda: ht("#D8DCE6", "tiara", "#9A6BD9"), lambda: ht("#F2C94C", "crown", "#F59AC0"), lambda: ht("#FFFFFF", "flowercrown", "#F59AC0"), lambda: ht("#4A6CD9", "hairbow")],
            "cat08": [lambda: b("#F2C94C", "wand", "#FFFFFF"), lambda: b("#F59AC0", "fan", "#FFFFFF"), lambda: b("#FFFFFF", "bouquet", "#F59AC0"), lambda: b("#4A6CD9", "clutch", "#F2C94C"), lambda: b("#9A6BD9", "wand", "#F2C94C"), lambda: b("#F2C94C", "handbag", "#FFFFFF")],
        },
        outfit={"cat01": 0, "cat02": 2, "cat05": 0, "cat06": 0, "cat07": 0, "cat08": 0},
    ),
]


# ---------------------------------------------------------------- writers


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text)


def worn_svg(markup):
    return K.document(K.W, K.H, markup, K.BODY_TF)


def item_markup(level, separate=True):
    """{slot: [markup, ...]} for a level; ids restart in each picture when the
    pictures are separate files, and stay unique when they share one."""
    out = {}
    for slot, makers in level["cats"].items():
        out[slot] = []
        for make in makers:
            if separate:
                K.reset_ids()
            out[slot].append(make())
    return out


def headmask_svg():
    x, y, w, h = MASK_BOX
    cx, cy = x + w / 2, y + h / 2
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{K.W}" height="{K.H}" viewBox="0 0 {K.W} {K.H}">'
        f'<defs><radialGradient id="m" cx="{cx}" cy="{cy}" r="{w / 2}" gradientTransform="translate({cx},{cy}) scale(1,{h / w}) translate({-cx},{-cy})" gradientUnits="userSpaceOnUse">'
        '<stop offset="0" stop-color="#FFFFFF" stop-opacity="1"/><stop offset="0.78" stop-color="#FFFFFF" stop-opacity="1"/>'
        '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient></defs>'
        f'<ellipse cx="{cx}" cy="{cy}" rx="{w / 2}" ry="{h / 2}" fill="url(#m)"/></svg>\n'
    )


def measure(markup):
    """Bounding box (x, y, w, h) of a worn picture's drawn pixels and their mean lightness (0..1, weighted
    by coverage), measured by rendering it; None when the renderer is not installed."""
    import shutil
    import subprocess
    import tempfile

    if not (shutil.which("rsvg-convert") and shutil.which("convert")):
        return None
    with tempfile.TemporaryDirectory() as tmp:
        src, png = os.path.join(tmp, "i.svg"), os.path.join(tmp, "i.png")
        write(src, worn_svg(markup))
        subprocess.run(["rsvg-convert", src, "-o", png], check=True)
        geo = subprocess.run(["convert", png, "-format", "%@", "info:"], check=True, capture_output=True, text=True).stdout
        raw = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    wh, x, y = geo.split("+")
    w, h = wh.split("x")
    lum = cover = 0
    for i in range(0, len(raw), 16):  # every fourth pixel is plenty for a mean
        a = raw[i + 3]
        if a:
            lum += a * (0.2126 * raw[i] + 0.7152 * raw[i + 1] + 0.0722 * raw[i + 2])
            cover += a
    return int(x), int(y), int(w), int(h), (lum / cover / 255 if cover else 0)


# As the bake's icon cards: samples lighter than this sit on a pale blue disc instead of a white one.
LIGHT_SAMPLE, LIGHT_DISC = 0.84, "#D9E6F5"


def tab_svg(slot, markup, colours):
    """A tab icon: the category's sample garment, fitted and outlined in ink, on a disc."""
    box = measure(markup)
    light = False
    if box:
        x, y, w, h, lightness = box
        light = lightness > LIGHT_SAMPLE
        side = max(w, h) + 12
        x, y, w, h = x + w / 2 - side / 2, y + h / 2 - side / 2, side, side
    else:
        x, y, w, h = TAB_VIEW[slot]
    size = 72
    # The same soft ink contour as the icon cards, so that pale parts keep their shape.
    contour = ('<filter id="contour" x="-10%" y="-10%" width="120%" height="120%"><feMorphology in="SourceAlpha" operator="dilate" radius="1.3"/>'
               '<feColorMatrix type="matrix" values="0 0 0 0 0.29  0 0 0 0 0.23  0 0 0 0 0.28  0 0 0 0.62 0"/>'
               '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
    inner = f'<g filter="url(#contour)"><svg x="10" y="10" width="{size - 20}" height="{size - 20}" viewBox="{x} {y} {w} {h}" preserveAspectRatio="xMidYMid meet"><g transform="{K.BODY_TF}">{markup}</g></svg></g>'
    # A disc smaller than the tab's card, so that the chosen tab's card shows round it, edged in the level's
    # colour: white, or pale blue under a light sample.
    disc = f'<circle cx="{size / 2}" cy="{size / 2}" r="{size / 2 - 6}" fill="{LIGHT_DISC if light else "#FFFFFF"}" stroke="{shade(colours[0], 0.1)}" stroke-width="3"/>'
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}"><defs>{contour}</defs>{disc}{inner}</svg>\n'


def scene_markup(level):
    return scenes.SCENES[level["scene"]]()


def idea_svg(level, hero, items):
    """The hint card: the scene, and the heroine in the level's full outfit."""
    cw, ch = 480, 640
    c1, c2 = level["frame"]
    outfit = [items["cat02"][0]] if "cat02" not in level["outfit"] else []
    order = ["cat02", "cat04", "cat03", "cat05", "cat06", "cat01", "cat07", "cat08"]
    for slot in order:
        if slot in level["outfit"]:
            outfit.append(items[slot][level["outfit"][slot]])
    if "cat01" not in level["outfit"]:
        outfit.insert(1, items["cat01"][0])
    s = 0.52
    fx = (cw - K.W * s) / 2
    fig = f'<g transform="translate({fx:.1f},54) scale({s})"><g transform="{K.BODY_TF}">{hero}{"".join(outfit)}</g></g>'
    bg = f'<svg x="24" y="24" width="{cw - 48}" height="{ch - 48}" viewBox="96 200 576 820" preserveAspectRatio="xMidYMid slice">{scene_markup(level)}</svg>'
    frame = f'<rect x="6" y="6" width="{cw - 12}" height="{ch - 12}" rx="36" fill="{c1}"/><rect x="22" y="22" width="{cw - 44}" height="{ch - 44}" rx="24" fill="#FFF6EC"/>'
    clip = f'<clipPath id="cardclip"><rect x="24" y="24" width="{cw - 48}" height="{ch - 48}" rx="22"/></clipPath>'
    deco = "".join(flat(star_d(x, y, r, r * 0.45), c2, stroke=K.outline(c2), sw=2) for x, y, r in ((50, 50, 22), (430, 56, 16), (440, 590, 22), (44, 596, 14)))
    border = f'<rect x="22" y="22" width="{cw - 44}" height="{ch - 44}" rx="24" fill="none" stroke="{light(c1, 0.5)}" stroke-width="5"/>'
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{cw}" height="{ch}" viewBox="0 0 {cw} {ch}"><defs>{clip}</defs>{frame}<g clip-path="url(#cardclip)">{bg}<rect x="24" y="24" width="{cw - 48}" height="{ch - 48}" fill="#FFFFFF" opacity="0.25"/>{fig}</g>{border}{deco}</svg>\n'


def catalogue(level):
    game = []
    for slot in sorted(level["cats"]):
        data = [{"name": f"{slot}_{i + 1:02d}", "menu": f"icon_{slot}_{i + 1:02d}"} for i in range(len(level["cats"][slot]))]
        game.append({"icon": f"{CATEGORIES[slot]}.png", "threshold": THRESHOLD, "data": data})
    # hair first is the usual tab order; dresses next
    return {
        "avatar": AVATAR,
        "headmask": {"x": MASK_BOX[0], "y": MASK_BOX[1]},
        "defaultc": "cat02_01",
        "defaulth": "cat01_01",
        # A skirt or trousers over a long dress looks broken: tops and bottoms put the dress back to the
        # default one, a base they sit on, and another dress takes them off.
        "exclusive": [["cat02", "cat03"], ["cat02", "cat04"]],
        "game": game,
    }


def write_level(level, hero):
    root = os.path.join(ROOT, "assets", "levels", level["slug"])
    items = item_markup(level)
    for slot, marks in items.items():
        for i, m in enumerate(marks):
            write(os.path.join(root, "items", f"{slot}_{i + 1:02d}.svg"), worn_svg(m))
    # Held things also get a picture without the hand for their icon card.
    Wd.DRAW_GRIP = False
    cards = item_markup(level)
    Wd.DRAW_GRIP = True
    for slot, marks in cards.items():
        for i, m in enumerate(marks):
            path = os.path.join(root, "cards", f"{slot}_{i + 1:02d}.svg")
            if m != items[slot][i]:
                write(path, worn_svg(m))
            elif os.path.exists(path):
                os.remove(path)
        # The tab shows the category's sample as its icon card does: a held thing without the hand.
        write(os.path.join(root, "tabs", f"{CATEGORIES[slot]}.svg"), tab_svg(slot, marks[level.get("tabsample", {}).get(slot, 0)], level["frame"]))
    K.reset_ids()
    write(os.path.join(root, "bg.svg"), K.document(scenes.BW, scenes.BH, scene_markup(level)))
    K.reset_ids()
    shared = item_markup(level, separate=False)
    write(os.path.join(root, "idea.svg"), idea_svg(level, body.hero_body(), shared))
    write(os.path.join(root, "headmask.svg"), headmask_svg())
    doc = {
        "guid": level["guid"],
        "theme": level["theme"],
        "intro": level["intro"],
        "layout": "avatar: top-left of the 480 x 1104 hero canvas on the 480 x 800 screen (units); "
        "headmask: top-left of the face area in canvas pixels (the bake re-derives it from headmask.svg)",
        "catalogue": catalogue(level),
    }
    write(os.path.join(root, "level.json"), json.dumps(doc, ensure_ascii=False, indent=2) + "\n")


def main(argv):
    only = set(argv[1:])
    K.reset_ids()
    hero = body.hero_body()
    write(os.path.join(ROOT, "assets", "hero", "hero.svg"), K.document(K.W, K.H, hero, K.BODY_TF))
    for level in LEVELS:
        if only and level["slug"][:2] not in only:
            continue
        write_level(level, hero)
        print("wrote", level["slug"])


if __name__ == "__main__":
    main(sys.argv)
