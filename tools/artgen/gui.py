#!/usr/bin/env python3
"""Generates the GUI package sources: assets/gui/pictures/*.svg, assets/gui/gui_lumo.json, assets/gui/atlas.json.

Run from the repository root: python3 tools/artgen/gui.py
The package is laid out for the 480 x 800 design; its pictures are drawn at 1.6 pixels per unit (the package's
"textureScale"), so a 50-unit button is a 80-pixel picture.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gui_kit import (CORAL, CREAM, GOLD, INK, LILAC, MINT, ROSE, SKY, WHITE, Svg, caption_width, card, circle,
                     darker, ellipse, f, group, lighter, path, pill_button, poly, rect, round_button, rounded_star,
                     star, text, translation_tables)
import gui_icons as icon

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
GUI = os.path.join(ROOT, "assets", "gui")
PICTURES = os.path.join(GUI, "pictures")
SCALE = 1.6

# The share button's picture and the one that replaces it on Chinese-language devices: the replacement must sit
# at this pixel position of the atlas page that holds the share button's picture.
SHARE_PICTURE = "img_btn_share"
SHARE_PICTURE_CN = "img_btn_share_cn"
SHARE_CN_AT = [895, 352]

sizes = {}


def picture(name, w, h, per_language=False):
    """Decorator: registers a drawing function as the picture NAME of w x h units. per_language: the function
    also draws each language twin itself, called as fn(svg, code, table) (fn(svg) for the Chinese picture)."""
    def wrap(fn):
        svg = Svg(w, h, SCALE)
        fn(svg)
        twins = None
        if per_language:
            twins = {}
            for code, table in translation_tables().items():
                twins[code] = Svg(w, h, SCALE)
                fn(twins[code], code, table)
        svg.save(os.path.join(PICTURES, name + ".svg"), twins)
        sizes[name] = (w, h)
        return fn
    return wrap


def rrect_path(x, y, w, h, r):
    return ("M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s Z"
            % (f(x + r), f(y), f(x + w - r), f(r), f(r), f(x + w), f(y + r), f(y + h - r), f(r), f(r),
               f(x + w - r), f(y + h), f(x + r), f(r), f(r), f(x), f(y + h - r), f(y + r), f(r), f(r), f(x + r),
               f(y)))


# ---------------------------------------------------------------------------------------------------------------
# Game screen pictures

# The frame's rims run 5 units inside the picture's edges (its inner right edge at x = 475). The game keeps the
# picture's height and fits its width to the stage (GameScreen::fitFrame): on narrower stages it moves left
# under the tab column, on wider ones it is stretched a little, so the right rim always lies at the stage's
# edge, outside the worn-items column.
FRAME_RIGHT = 480


@picture("img_window", 480, 800)
def _window(s):
    inner = (5, 5, FRAME_RIGHT - 10, 684, 22)
    frame_d = "M0 0 H480 V800 H0 Z " + rrect_path(*inner)
    s.add(path(frame_d, fill=CREAM, extra='fill-rule="evenodd"'))
    s.add(path(rrect_path(*inner), fill="none", stroke=ROSE, sw=3))
    s.add(path(rrect_path(8.5, 8.5, FRAME_RIGHT - 17, 677, 19), fill="none", stroke=lighter(ROSE, 0.55), sw=1.2,
               extra='stroke-dasharray="5 4"'))
    # Bunting across the top between the tab column and the frame's right border.
    cols = [ROSE, MINT, GOLD, SKY, CORAL]
    x0, x1 = 100, 460
    s.add(path("M%s 9 Q%s 22 %s 9" % (f(x0), f((x0 + x1) / 2), f(x1)), fill="none", stroke=darker(CREAM, 0.35),
               sw=1.2))
    n = 12
    for i in range(n):
        t = (i + 0.5) / n
        x = x0 + (x1 - x0) * t
        y = 9 + 2 * 13 * t * (1 - t) * 1.0
        c = cols[i % len(cols)]
        s.add(poly([(x - 9, y), (x + 9, y), (x, y + 17)], fill=c, stroke=darker(c, 0.25), sw=1))
    # The icon tray along the bottom.
    s.add(rect(0, 689, 480, 111, 0, fill=s.linear([(0, "#FFEFF4"), (1, "#FFE1EA")])))
    s.add(rect(0, 689, 480, 4, 0, fill=ROSE))
    s.add(rect(0, 693, 480, 3, 0, fill=lighter(ROSE, 0.6)))
    for i in range(24):
        for j in range(5):
            if (i + j) % 2 == 0:
                s.add(circle(10 + i * 20, 710 + j * 20, 2.2, fill=WHITE, opacity=0.9))
    # Little scallops under the tray's edge.
    for i in range(24):
        s.add(circle(10 + i * 20, 696, 6, fill=lighter(ROSE, 0.6)))


@picture("img_panelBg", 84, 740)
def _panel(s):
    s.add(rect(2, 4, 78, 684, 20, fill="#3A2038", opacity=0.12))
    s.add(rect(0, 0, 78, 682, 20, fill="#FFE8EF", stroke=ROSE, sw=2.5))
    s.add(rect(6, 6, 66, 670, 15, fill="none", stroke=lighter(ROSE, 0.5), sw=1.2, extra='stroke-dasharray="5 4"'))
    # No slot is drawn for the camera toggle: without a camera the top of the column stays plain.
    for i in range(8):
        s.add(circle(39, 112 + i * 75, 2, fill=lighter(ROSE, 0.45)))


@picture("img_btn_camera", 64, 64)
def _camera(s):
    s.add(round_button(s, 32, 32, 31, SKY))
    s.add(icon.camera(32, 33, 15, WHITE, darker(SKY, 0.35)))


@picture("img_btn_snap", 64, 64)
def _snap(s):
    s.add(round_button(s, 32, 32, 31, ROSE))
    s.add(icon.shutter(32, 31, 17, WHITE, ROSE))


def tab(s, body, edge, glow=False):
    s.add(rect(6, 7, 64, 64, 16, fill="#3A2038", opacity=0.16))
    if glow:
        s.add(rect(0, 0, 66, 66, 18, fill=lighter(GOLD, 0.2)))
        s.add(rect(3, 3, 60, 60, 15, fill=body, stroke=edge, sw=2))
    else:
        s.add(rect(1, 1, 64, 64, 16, fill=body, stroke=edge, sw=2.2))
    s.add(rect(7, 6, 52, 16, 8, fill=WHITE, opacity=0.35))


@picture("img_tab_off", 72, 72)
def _tab_off(s):
    tab(s, WHITE, CORAL)


@picture("img_tab_on", 72, 72)
def _tab_on(s):
    # The chosen tab must stand out from the others whatever its icon: a gold halo, a deep rose card and
    # a heart badge, where the others are white with a thin coral edge.
    s.add(rect(6, 7, 64, 64, 16, fill="#3A2038", opacity=0.22))
    s.add(rect(0, 0, 70, 70, 19, fill=GOLD))
    s.add(rect(4, 4, 62, 62, 15, fill="#FF8FB5", stroke=darker(ROSE, 0.25), sw=3.2))
    s.add(rect(9, 8, 52, 14, 7, fill=WHITE, opacity=0.35))
    s.add(icon.heart(58, 12, 7, fill=ROSE, stroke=WHITE, sw=1.8))


# The worn-items column: its background, the scroll window inside it and the show button below.
COLUMN_H = 340
SCROLL_H = COLUMN_H - 16
SHOW_BUTTON_Y = COLUMN_H + 6
INVENTORY_H = SHOW_BUTTON_Y + 80


@picture("img_invBg", 70, INVENTORY_H)
def _inv_bg(s):
    s.add(rect(2, 3, 68, COLUMN_H + 2, 18, fill="#3A2038", opacity=0.12))
    s.add(rect(1, 0, 67, COLUMN_H, 18, fill="#EFFBF7", stroke=darker(MINT, 0.15), sw=2.5))
    s.add(rect(6, 5, 57, COLUMN_H - 10, 13, fill="none", stroke=lighter(MINT, 0.2), sw=1.2,
               extra='stroke-dasharray="5 4"'))


@picture("img_scrollTrack", 4, SCROLL_H)
def _track(s):
    s.add(rect(0, 0, 4, SCROLL_H, 2, fill=lighter(MINT, 0.4)))


@picture("img_scrollThumb", 4, 60)
def _thumb(s):
    s.add(rect(0, 0, 4, 60, 2, fill=darker(MINT, 0.2)))


@picture("img_btn_show", 70, 80)
def _show(s):
    s.add(round_button(s, 35, 32, 31, ROSE))
    s.add(icon.sparkle_star(35, 32, 14, WHITE))
    s.add(rect(3, 58, 64, 22, 11, fill=WHITE, stroke=ROSE, sw=2))
    s.add(text(35, 74.5, "秀一秀", 15, ROSE))


@picture("img_inventoryFrame", 64, 60)
def _inv_frame(s):
    s.add(rect(1, 2, 62, 57, 12, fill="#3A2038", opacity=0.1))
    # A mid-tone mint, not white: white and pale items (a parasol, white trousers) keep their shape on it.
    s.add(rect(1, 1, 61, 56, 12, fill="#C9E9DF", stroke=darker(MINT, 0.1), sw=2))
    s.add(rect(5, 5, 53, 48, 9, fill="none", stroke=WHITE, sw=1, opacity=0.8, extra='stroke-dasharray="3 3"'))


ROUND = 44  # the four small round buttons, drawn on a 50-unit grid and scaled to this size


def small_round(s, colour, draw):
    s.add(group([round_button(s, 25, 25, 24, colour), draw], transform="scale(%s)" % f(ROUND / 50)))


@picture("img_btn_settings", ROUND, ROUND)
def _settings(s):
    small_round(s, MINT, icon.gear(25, 24, 13, WHITE, darker(MINT, 0.3)))


@picture("img_btn_settingsOn", ROUND, ROUND)
def _settings_on(s):
    small_round(s, ROSE, icon.gear(25, 24, 13, WHITE, darker(ROSE, 0.3)))


@picture("img_btn_soundOn", ROUND, ROUND)
def _sound_on(s):
    small_round(s, SKY, icon.speaker(22, 24, 12, WHITE))


@picture("img_btn_soundOff", ROUND, ROUND)
def _sound_off(s):
    small_round(s, "#B9AEB8", icon.speaker(21, 24, 12, WHITE, muted=True, mark=ROSE))


@picture("img_btn_idea", ROUND, ROUND)
def _idea(s):
    small_round(s, "#FFB938", icon.bulb(25, 25, 14, WHITE, darker("#FFB938", 0.35)))


@picture("img_btn_reset", ROUND, ROUND)
def _reset(s):
    small_round(s, CORAL, icon.reset_arrow(25, 25, 14, WHITE))


# Outfit tools: undo, redo, dress me up and the closet, in a column right of the heroine's legs; each a round
# button over a caption pill whose text the game writes in the device's language.
TOOL_W, TOOL_H = 56, 64
TOOL_GAP = 4


def tool_button(s, colour, draw):
    s.add(group([round_button(s, 25, 25, 24, colour), draw],
                transform="translate(%s 0) scale(%s)" % (f((TOOL_W - ROUND) / 2), f(ROUND / 50))))


@picture("img_btn_undo", TOOL_W, ROUND)
def _undo(s):
    tool_button(s, SKY, icon.turn_arrow(25, 26, 13, WHITE, clockwise=False))


@picture("img_btn_redo", TOOL_W, ROUND)
def _redo(s):
    tool_button(s, SKY, icon.turn_arrow(25, 26, 13, WHITE, clockwise=True))


@picture("img_btn_dressMeUp", TOOL_W, ROUND)
def _dress_me_up(s):
    tool_button(s, LILAC, icon.die(25, 25, 13, WHITE, darker(LILAC, 0.35)))


@picture("img_btn_closet", TOOL_W, ROUND)
def _closet(s):
    tool_button(s, ROSE, icon.hanger_dress(25, 28, 15, WHITE, ROSE))


@picture("img_toolCaption", TOOL_W, 20)
def _tool_caption(s):
    s.add(rect(1, 1, TOOL_W - 2, 18, 9, fill=WHITE, stroke=ROSE, sw=1.5))


@picture("img_lockMark", 26, 30)
def _lock_mark(s):
    s.add(icon.padlock(13, 17, 11, GOLD, darker(GOLD, 0.45)))


@picture("img_swatchRing", 48, 48)
def _swatch_ring(s):
    """The ring around the palette's chosen swatch."""
    s.add(circle(24, 24, 21.5, fill="none", stroke=INK, sw=3))
    s.add(circle(24, 24, 18.5, fill="none", stroke=WHITE, sw=2))


@picture("img_swatch", 40, 40)
def _swatch(s):
    """A white disc with a soft edge; the game tints it with each swatch's colour."""
    s.add(circle(20, 21, 18, fill="#000000", opacity=0.15))
    s.add(circle(20, 20, 18, fill=WHITE))
    s.add(ellipse(20, 12, 10, 5, fill=WHITE, opacity=0.5))


@picture("img_btn_copy", 120, 44)
def _copy(s):
    s.add(pill_button(s, 0, 0, 120, 44, "#4CC2A6", r=20))


@picture("img_closetSlot", 112, 150)
def _closet_slot(s):
    s.add(rect(2, 4, 108, 144, 14, fill="#3A2038", opacity=0.1))
    s.add(rect(1, 1, 108, 144, 14, fill=WHITE, stroke=MINT, sw=2))
    s.add(rect(6, 6, 98, 134, 10, fill="none", stroke=lighter(MINT, 0.35), sw=1, extra='stroke-dasharray="4 3"'))


@picture("img_closetEmpty", 40, 40)
def _closet_empty(s):
    s.add(circle(20, 20, 18, fill=lighter(MINT, 0.5)))
    s.add(rect(17, 9, 6, 22, 3, fill=WHITE))
    s.add(rect(9, 17, 22, 6, 3, fill=WHITE))


@picture("img_btn_delete", 32, 32)
def _delete(s):
    s.add(round_button(s, 16, 16, 15, CORAL))
    s.add(icon.cross(16, 15, 5, WHITE, 3))


@picture("img_btn_help", ROUND, ROUND)
def _help(s):
    small_round(s, LILAC, text(25, 33, "?", 26, WHITE, weight="bold", family="DejaVu Sans, sans-serif",
                               stroke=darker(LILAC, 0.35), sw=3))


# The first visit's hint: a hand that carries an item from the strip onto the heroine. Its fingertip is at
# (30, 8) of the picture, where the game puts the point it moves along.
@picture("img_hint_hand", 60, 76)
def _hint_hand(s):
    s.add(group([icon.finger(30, 40, 34, "#FFE3D2", darker(ROSE, 0.45))], transform="rotate(-12 30 40)"))
    s.add(circle(30, 8, 5, fill=WHITE, stroke=ROSE, sw=2, opacity=0.9))


# Landing screen -------------------------------------------------------------------------------------------------

def captioned(s, w, h, colour, caption, size, draw_icon):
    s.add(pill_button(s, 0, 0, w, h, colour))
    s.add(draw_icon)
    s.add(text(w / 2 + h * 0.32, h * 0.5 + size * 0.32, caption, size, WHITE, stroke=darker(colour, 0.3),
               sw=size * 0.14))


@picture("img_btn_play", 220, 76)
def _play(s):
    captioned(s, 220, 76, ROSE, "开始游戏", 32, icon.hanger_dress(42, 36, 22, WHITE, ROSE))


@picture("img_btn_landMore", 200, 64)
def _land_more(s):
    captioned(s, 200, 64, SKY, "更多游戏", 26, icon.grid4(38, 30, 14, WHITE))


@picture("img_btn_tips", 200, 64)
def _tips(s):
    captioned(s, 200, 64, "#4CC2A6", "游戏介绍", 26, icon.bulb(38, 31, 16, WHITE, darker("#4CC2A6", 0.3)))


# Show screen ----------------------------------------------------------------------------------------------------

# The photo's caption runs under the picture. Outside Chinese the show screen puts the maker's logo over the
# frame's lower left corner (at half size, ending about here in frame units): there the caption is centred in
# the room right of it.
PHOTO_CAPTION = "♥ 今日时尚大片 ♥"
PHOTO_LOGO_RIGHT = 142
PHOTO_WINDOW_RIGHT = 378


@picture("img_photoFrame", 392, 644, per_language=True)
def _photo_frame(s, code=None, table=None):
    outer = rrect_path(0, 0, 392, 640, 10)
    window = "M14 12 H378 V609 H14 Z"
    s.add(path(rrect_path(4, 6, 388, 638, 10) + " " + window, fill="#3A2038", opacity=0.22,
               extra='fill-rule="evenodd"'))
    s.add(path(outer + " " + window, fill=WHITE, extra='fill-rule="evenodd"'))
    s.add(path(outer, fill="none", stroke="#E9DCE3", sw=1.5))
    s.add(rect(14, 12, 364, 597, 0, fill="none", stroke="#E9DCE3", sw=1))
    if table is None:
        s.add(text(196, 630, PHOTO_CAPTION, 15, ROSE))
    else:
        words = table[PHOTO_CAPTION]
        room = PHOTO_WINDOW_RIGHT - PHOTO_LOGO_RIGHT - 8
        size = 15 * min(1.0, room / caption_width(words, 15))
        s.add(text((PHOTO_LOGO_RIGHT + PHOTO_WINDOW_RIGHT) / 2, 630, words, size, ROSE))
    for x, rot in ((28, -32), (364, 32)):
        s.add(group([rect(-32, -10, 64, 20, 2, fill=CORAL, opacity=0.75),
                     rect(-32, -4, 64, 3, 0, fill=WHITE, opacity=0.5)],
                    transform="translate(%s 14) rotate(%s)" % (f(x), f(rot))))


# Where an action button's caption sits right of its icon (x, width, height from the top): the save button's
# label field, and the middle of that box for a caption drawn into the picture.
ACTION_CAPTION = (44, 70, 56)


def action(s, colour, draw_icon, caption=None):
    s.add(pill_button(s, 0, 0, 120, 60, colour, r=22))
    s.add(draw_icon)
    if caption:
        x, w, h = ACTION_CAPTION
        # The baseline lies about a third of the type size below the middle of the letters.
        s.add(text(x + w / 2, h / 2 + 22 * 0.36, caption, 22, WHITE, stroke=darker(colour, 0.3), sw=3))


@picture("img_btn_save", 120, 60)
def _save(s):
    action(s, "#4CC2A6", icon.download(28, 27, 14, WHITE))


@picture(SHARE_PICTURE, 120, 60)
def _share(s):
    action(s, SKY, icon.share_nodes(30, 28, 15, WHITE), "分享")


@picture(SHARE_PICTURE_CN, 120, 60)
def _share_cn(s):
    action(s, "#49B86B", icon.chat_bubbles(30, 25, 17, WHITE, "#2E7D47"), "分享")


@picture("img_btn_more", 120, 60)
def _more(s):
    action(s, CORAL, icon.grid4(27, 28, 13, WHITE))


@picture("img_btn_close", 56, 56)
def _close(s):
    s.add(round_button(s, 28, 28, 26, CORAL))
    s.add(icon.cross(28, 26, 9, WHITE, 5))


# How-to-play dialog ---------------------------------------------------------------------------------------------

@picture("img_dialogCard", 400, 560)
def _dialog(s):
    s.add(card(s, 0, 10, 400, 550, CREAM, ROSE, 28))
    # Title ribbon.
    s.add(poly([(40, 4), (360, 4), (376, 30), (360, 56), (40, 56), (24, 30)], fill=ROSE,
               stroke=darker(ROSE, 0.3), sw=2))
    s.add(rect(48, 10, 304, 6, 3, fill=WHITE, opacity=0.3))
    for x in (14, 386):
        s.add(rounded_star(x, 60, 9, fill=GOLD))


def tip_tile(s, colour, draw):
    s.add(rect(2, 4, 60, 60, 16, fill="#3A2038", opacity=0.14))
    s.add(rect(1, 1, 60, 60, 16, fill=colour, stroke=darker(colour, 0.25), sw=2))
    s.add(draw)


@picture("img_tip_drag", 64, 64)
def _tip_drag(s):
    # A dress carried up out of the strip by a finger.
    tip_tile(s, SKY, "".join([
        rect(6, 44, 52, 14, 5, fill=lighter(SKY, 0.55)),
        icon.hanger_dress(40, 22, 13, WHITE, SKY),
        path("M14 50 Q18 30 30 24", fill="none", stroke=WHITE, sw=2.4, extra='stroke-dasharray="3 3"'),
        icon.finger(20, 52, 13, "#FFE3D2", darker(SKY, 0.4))]))


@picture("img_tip_tap", 64, 64)
def _tip_tap(s):
    # A tap on an item: the ripple around the fingertip.
    tip_tile(s, ROSE, "".join([
        circle(31, 24, 15, fill="none", stroke=WHITE, sw=2, opacity=0.7),
        circle(31, 24, 9, fill="none", stroke=WHITE, sw=2),
        icon.hanger_dress(31, 24, 9, WHITE, ROSE),
        icon.finger(36, 54, 13, "#FFE3D2", darker(ROSE, 0.4))]))


@picture("img_tip_show", 64, 64)
def _tip_show(s):
    # The show button, then the saved photo.
    tip_tile(s, "#4CC2A6", "".join([
        circle(21, 24, 13, fill=ROSE, stroke=WHITE, sw=2), icon.sparkle_star(21, 24, 7, WHITE),
        icon.download(44, 40, 11, WHITE)]))


@picture("img_tip_remove", 64, 64)
def _tip_remove(s):
    tip_tile(s, CORAL, icon.hanger_dress(38, 30, 15, WHITE, CORAL) + icon.arrow(17, 46, 11, "left", WHITE))


@picture("img_tip_layer", 64, 64)
def _tip_layer(s):
    tip_tile(s, LILAC, "".join([
        rect(14, 14, 26, 22, 5, fill=lighter(LILAC, 0.6), stroke=WHITE, sw=2),
        rect(20, 24, 26, 22, 5, fill=WHITE, stroke=darker(LILAC, 0.3), sw=2),
        icon.arrow(52, 20, 8, "up", WHITE), icon.arrow(52, 44, 8, "down", WHITE)]))


@picture("img_btn_ok", 160, 56)
def _ok(s):
    s.add(pill_button(s, 0, 0, 160, 56, ROSE))
    s.add(text(80, 37, "知道啦", 26, WHITE, stroke=darker(ROSE, 0.3), sw=3.5))


# Confirm dialog -------------------------------------------------------------------------------------------------

@picture("img_alertCard", 360, 260)
def _alert(s):
    s.add(card(s, 0, 0, 360, 260, CREAM, ROSE, 26))
    s.add(rect(22, 64, 316, 2, 1, fill=lighter(ROSE, 0.55)))
    for x in (26, 334):
        s.add(icon.heart(x, 34, 7, fill=CORAL))


@picture("img_btn_alertOk", 140, 56)
def _alert_ok(s):
    s.add(pill_button(s, 0, 0, 140, 56, ROSE))


@picture("img_btn_alertCancel", 140, 56)
def _alert_cancel(s):
    s.add(pill_button(s, 0, 0, 140, 56, "#5A9FE0"))


# ---------------------------------------------------------------------------------------------------------------
# The package description

def image(name, tex, x=0, y=0, **extra):
    node = {"type": "image", "name": name, "texture": tex, "x": x, "y": y}
    node.update(extra)
    return node


def sprite(name, x, y, children, **extra):
    node = {"type": "sprite", "name": name, "x": x, "y": y, "children": children}
    node.update(extra)
    return node


def label(name, txt, x, y, w, h, size, colour=INK, h_align="center", v_align="center", **extra):
    node = {"type": "text", "name": name, "text": txt, "x": x, "y": y, "width": w, "height": h, "size": size,
            "color": colour, "hAlign": h_align, "vAlign": v_align}
    node.update(extra)
    return node


def button(name, x, y, tex):
    return sprite(name, x, y, [image("", tex)])


def toggle(name, x, y, tex_selected, tex_unselected):
    return sprite(name, x, y, [image("selected", tex_selected), image("unselected", tex_unselected)])


def backdrop():
    return {"type": "quad", "name": "closeButton2", "x": 0, "y": 0, "width": 480, "height": 800,
            "color": "#2A1628", "alpha": 0.55}


def strip_names(node):
    """Unnamed nodes carry no "name" key at all."""
    if node.get("name") == "":
        del node["name"]
    for child in node.get("children", []):
        strip_names(child)
    return node


ICON_STRIP_Y = 690
# The column ends on the icon strip. Its x is set by the game to the stage width - 70; its parts are drawn 12
# units left of the sprite's origin so that it keeps a margin at the right, also when a 3:4 screen shrinks it
# (the shrunk column moves right by a share of its measured width, which includes the gift box at x = -70).
INVENTORY_Y = ICON_STRIP_Y - INVENTORY_H
INVENTORY_SHIFT = -12
# The four round buttons: a 2 x 2 block at the upper right, between the heroine's head and the worn-items
# column. On a 3:4 screen they move up by 160 with the frame, so the block starts below y = 160.
ROUND_GAP = 4
ROUND_X = (438 - 2 * ROUND - ROUND_GAP, 438 - ROUND)
ROUND_Y = (INVENTORY_Y - 6 - 2 * ROUND - ROUND_GAP, INVENTORY_Y - 6 - ROUND)


def spr_game():
    panel = sprite("itemPanel", 0, 0, [
        image("", "img_panelBg"),
        button("faceToggle", 7, 6, "img_btn_camera"),
        button("snapButton", 86, 6, "img_btn_snap"),
        sprite("buttonPlaceHolder", 4, 0, []),
    ])
    inventory = sprite("inventory", 410, INVENTORY_Y, [
        image("", "img_invBg", INVENTORY_SHIFT, 0),
        sprite("scrollPane", INVENTORY_SHIFT + 3, 8, [
            {"type": "quad", "name": "content", "x": 0, "y": 0, "width": 64, "height": SCROLL_H,
             "color": "#FFFFFF", "alpha": 0, "touchable": False},
            sprite("scrollBar", 62, 0, [image("track", "img_scrollTrack"), image("thumb", "img_scrollThumb")]),
        ]),
        button("showButton", INVENTORY_SHIFT, SHOW_BUTTON_Y, "img_btn_show"),
    ])
    landing = sprite("landingScreen", 0, 0, [
        button("playButton", 130, 520, "img_btn_play"),
        button("moreButton", 140, 612, "img_btn_landMore"),
        button("tipsButton", 140, 692, "img_btn_tips"),
    ])
    show = sprite("showScreen", 0, 0, [
        image("", "img_photoFrame", 44, 0),
        sprite("contentPlaceHolder", 58, 12, []),
        sprite("saveButton", 44, 656, [image("", "img_btn_save"),
                                       label("labelField", "保存", ACTION_CAPTION[0], 0,
                                                             *ACTION_CAPTION[1:], 22, WHITE)]),
        button("shareButton", 180, 656, SHARE_PICTURE),
        sprite("moreGamesButton", 316, 656, [image("", "img_btn_more"),
                                             label("labelField", "更多游戏", 40, 0, 78, 56, 18, WHITE)]),
        button("closeButton", 406, -16, "img_btn_close"),
    ])
    return {"type": "sprite", "children": [
        sprite("model", 0, 0, []),
        # The frame lies over the heroine: it must let touches through to her worn items.
        image("window", "img_window", touchable=False),
        panel,
        inventory,
        sprite("itemList", 0, ICON_STRIP_Y, []),
        landing,
        show,
        # Settings at the block's top right, the sound toggle below it, idea and reset in the left column.
        button("ideaButton", ROUND_X[0], ROUND_Y[0], "img_btn_idea"),
        button("resetButton", ROUND_X[0], ROUND_Y[1], "img_btn_reset"),
        toggle("soundToggle", ROUND_X[1], ROUND_Y[1], "img_btn_soundOff", "img_btn_soundOn"),
        toggle("settingsButton", ROUND_X[1], ROUND_Y[0], "img_btn_settingsOn", "img_btn_settings"),
        # How to play, opened with the others, left of the idea button.
        button("helpButton", ROUND_X[0] - ROUND - ROUND_GAP, ROUND_Y[0], "img_btn_help"),
        image("dragHint", "img_hint_hand", 0, 0, touchable=False, visible=False),
    ]}


def spr_intro():
    # What to do, in playing order: dress by dragging or tapping, re-layer and take off in the worn-items
    # column, then show and save. The field names are the dialog's skin parts.
    rows = [("cameraIntroField", "把衣服拖到她身上", "img_tip_drag"),
            ("facesnapIntroField", "点一下衣服也能穿上", "img_tip_tap"),
            ("layerIntroField", "上下拖动改变层级", "img_tip_layer"),
            ("removeIntroField", "向左拖动脱下装饰", "img_tip_remove"),
            ("showIntroField", "点秀一秀拍照，再保存", "img_tip_show")]
    children = [backdrop(), image("", "img_dialogCard", 40, 110),
                label("titleField", "玩法说明", 80, 114, 320, 52, 30, WHITE)]
    for i, (field, caption, tex) in enumerate(rows):
        y = 190 + i * 80
        children.append(image("", tex, 78, y))
        children.append(label(field, caption, 156, y, 250, 64, 22, INK, h_align="left", wordWrap=True))
    children.append(button("closeButton", 160, 596, "img_btn_ok"))
    return {"type": "sprite", "children": children}


def spr_alert():
    return {"type": "sprite", "children": [
        backdrop(),
        image("", "img_alertCard", 60, 270),
        label("titleField", "退出游戏", 60, 278, 360, 56, 28, ROSE),
        label("contentField", "你确认要退出游戏么？", 84, 344, 312, 92, 23, INK, wordWrap=True),
        button("okButton", 90, 448, "img_btn_alertOk"),
        button("cancelButton", 250, 448, "img_btn_alertCancel"),
    ]}


def tool(name, y, tex, caption):
    return sprite(name, 0, y, [image("", tex), image("", "img_toolCaption", 0, ROUND),
                               label("labelField", caption, 0, ROUND, TOOL_W, 20, 14, ROSE)])


def spr_outfit_tools():
    """The outfit tools' column; the game places it right of the heroine, ending on the icon strip."""
    names = [("undoButton", "img_btn_undo", "撤销"), ("redoButton", "img_btn_redo", "重做"),
             ("dressMeUpButton", "img_btn_dressMeUp", "随机"), ("closetButton", "img_btn_closet", "衣橱")]
    return {"type": "sprite", "children": [tool(n, i * (TOOL_H + TOOL_GAP), t, c)
                                           for i, (n, t, c) in enumerate(names)]}


CLOSET_SLOT_X = (54, 184, 314)
CLOSET_SLOT_Y = (220, 390)


def spr_closet():
    """The closet: six saved outfits in a 3 x 2 grid on a card, a paste-a-code button and a close button."""
    children = [backdrop(), image("", "img_dialogCard", 40, 130),
                label("titleField", "我的衣橱", 80, 134, 320, 52, 30, WHITE),
                label("hintField", "点空格子保存当前搭配", 60, 190, 360, 28, 18, INK)]
    for i in range(6):
        x, y = CLOSET_SLOT_X[i % 3], CLOSET_SLOT_Y[i // 3]
        children.append(sprite("slot%d" % i, x, y, [
            image("", "img_closetSlot"),
            image("empty", "img_closetEmpty", 36, 55),
            sprite("thumbnail", 6, 6, []),
            button("deleteButton", 84, -8, "img_btn_delete"),
        ]))
    children.append(sprite("pasteButton", 70, 570, [image("", "img_btn_copy"),
                                                    label("labelField", "粘贴搭配码", 12, 0, 96, 44, 18, WHITE)]))
    children.append(sprite("closeButton", 290, 570, [image("", "img_btn_copy"),
                                                    label("labelField", "关闭", 0, 0, 120, 44, 18, WHITE)]))
    return {"type": "sprite", "children": children}


def spr_code_bar():
    """The show screen's outfit code: the code in a white band and a copy button."""
    return {"type": "sprite", "children": [
        {"type": "quad", "name": "band", "x": 0, "y": 0, "width": 236, "height": 44, "color": "#FFFFFF",
         "alpha": 0.92},
        label("codeField", "", 8, 0, 220, 44, 18, INK),
        sprite("copyButton", 244, 0, [image("", "img_btn_copy"), label("labelField", "复制", 0, 0, 120, 44, 20,
                                                                      WHITE)]),
    ]}


def package():
    objects = {
        "spr_outfitTools": spr_outfit_tools(),
        "spr_closet": spr_closet(),
        "spr_codeBar": spr_code_bar(),
        "img_lockMark": {"type": "image", "texture": "img_lockMark"},
        "img_swatch": {"type": "image", "texture": "img_swatch"},
        "img_swatchRing": {"type": "image", "texture": "img_swatchRing"},
        "spr_game": spr_game(),
        "spr_intro": spr_intro(),
        "spr_AlertAsset": spr_alert(),
        "spr_catbutton": {"type": "sprite", "children": [image("selected", "img_tab_on"),
                                                         image("unselected", "img_tab_off")]},
        "img_inventoryFrame": {"type": "image", "texture": "img_inventoryFrame"},
    }
    for node in objects.values():
        strip_names(node)
    return {"format": "gui-package", "version": 1, "textureScale": SCALE, "objects": objects}


def main():
    pkg = package()
    with open(os.path.join(GUI, "gui_lumo.json"), "w", encoding="utf-8") as out:
        json.dump(pkg, out, ensure_ascii=False, indent=1)
        out.write("\n")
    with open(os.path.join(GUI, "atlas.json"), "w", encoding="utf-8") as out:
        json.dump({"pin": {SHARE_PICTURE_CN: SHARE_CN_AT}, "keepWith": [SHARE_PICTURE]}, out, indent=1)
        out.write("\n")
    # A language twin (NAME@CODE) stays while its picture does; language_twins keeps it current.
    stale = {n[:-4] for n in os.listdir(PICTURES) if n.endswith(".svg") and n[:-4].split("@")[0] not in sizes}
    for name in sorted(stale):
        os.remove(os.path.join(PICTURES, name + ".svg"))
    print("gui: %d pictures, %d objects" % (len(sizes), len(pkg["objects"])))


if __name__ == "__main__":
    main()
