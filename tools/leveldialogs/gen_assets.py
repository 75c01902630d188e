#!/usr/bin/env python3
"""Writes the level dialogs' asset descriptions: layouts under assets/720p, their sheets, digit
fonts and language pictures under assets/art, and the daily bonus's and reward bag's item pictures
(the reward sheet's, drawn smaller). Run it after changing it or the reward sheet's items; the JSON
it writes is what the build reads, and the `tools` tests fail when the tree is not what it writes."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
LANGS = ["english", "french", "german", "spanish"]


def write(path, doc):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


# --- pictures -----------------------------------------------------------------------------------
def lin(top, bottom, h):
    return {"linear": {"from": [0, 0], "to": [0, h], "stops": [[0, top], [1, bottom]]}}


def panel(w, h, top="#fffaf0", bottom="#f1dfb8", edge="#9a6a32", radius=30):
    return {"size": [w, h], "layers": [
        {"shape": "rect", "at": [6, 10], "size": [w - 12, h - 10], "radius": radius, "fill": "#00000050"},
        {"shape": "rect", "at": [0, 0], "size": [w, h - 8], "radius": radius, "fill": lin(top, bottom, h), "outline": {"width": 7, "paint": edge}},
        {"shape": "rect", "at": [22, 20], "size": [w - 44, h - 50], "radius": radius - 10, "fill": "#ffffff38", "outline": {"width": 3, "paint": "#e0c48a"}},
        {"shape": "rect", "at": [18, 14], "size": [w - 36, 60], "radius": 24, "fill": "#ffffff40"}]}


def button(w, h, top, bottom, edge):
    r = min(h / 2 - 4, 34)
    return {"size": [w, h], "layers": [
        {"shape": "rect", "at": [4, 8], "size": [w - 8, h - 8], "radius": r, "fill": "#00000050"},
        {"shape": "rect", "at": [0, 0], "size": [w, h - 6], "radius": r, "fill": lin(top, bottom, h), "outline": {"width": 5, "paint": edge}},
        {"shape": "rect", "at": [14, 9], "size": [w - 28, h * 0.22], "radius": r * 0.6, "fill": "#ffffff50"}]}


GREEN = ("#9cff6a", "#2f9a1a", "#1a5a0a")
ORANGE = ("#ffd36a", "#f07a10", "#8a3a00")
BLUE = ("#8ad8ff", "#2a7ae0", "#0a2a7a")
RED = ("#ff8a7a", "#d0302a", "#6a1010")
PURPLE = ("#e0a0ff", "#8a3ad0", "#3a1060")


def circle_button(d, top, bottom, edge):
    c = d / 2
    return {"size": [d, d], "layers": [
        {"shape": "circle", "center": [c + 2, c + 4], "radius": c - 4, "fill": "#00000050"},
        {"shape": "circle", "center": [c, c], "radius": c - 4, "fill": lin(top, bottom, d), "outline": {"width": 4, "paint": edge}},
        {"shape": "ellipse", "center": [c, c * 0.55], "radii": [c * 0.55, c * 0.25], "fill": "#ffffff50"}]}


def bubble(cx, cy, r, light, mid, dark):
    return [
        {"shape": "circle", "center": [cx, cy], "radius": r, "fill": {"radial": {"center": [cx - r * 0.35, cy - r * 0.35], "radius": r * 1.5, "stops": [[0, light], [0.5, mid], [1, dark]]}}, "outline": {"width": max(1.5, r * 0.06), "paint": dark + "c0"}},
        {"shape": "ellipse", "center": [cx - r * 0.32, cy - r * 0.4], "radii": [r * 0.34, r * 0.2], "fill": "#ffffffb0"}]


def star(size, top, bottom, edge):
    c = size / 2
    return {"size": [size, size], "layers": [
        {"shape": "star", "center": [c, c + 2], "outer": c - 2, "inner": (c - 2) * 0.46, "points": 5, "fill": lin(top, bottom, size), "outline": {"width": size * 0.05, "paint": edge}}]}


def coin(size):
    c = size / 2
    return {"size": [size, size], "layers": [
        {"shape": "circle", "center": [c, c], "radius": c - 2, "fill": lin("#fff3a0", "#e09010", size), "outline": {"width": size * 0.07, "paint": "#8a5000"}},
        {"shape": "circle", "center": [c, c], "radius": c * 0.62, "fill": "#00000000", "outline": {"width": size * 0.06, "paint": "#c07a00"}},
        {"shape": "text", "text": "$", "size": size * 0.5, "center": [c, c], "fill": "#a06000"}]}


def glow(size, colour):
    c = size / 2
    return {"size": [size, size], "layers": [
        {"shape": "circle", "center": [c, c], "radius": c - 1, "fill": {"radial": {"center": [c, c], "radius": c, "stops": [[0, colour + "d0"], [0.6, colour + "60"], [1, colour + "00"]]}}}]}


def booster(pid, size):
    """The three start boosters: 106 extra ring place, 107 energy, 108 light ball."""
    c = size / 2
    s = size / 120.0
    if pid == 106:  # a shooter ring with an extra ball slot
        layers = [{"shape": "ring", "center": [c, c + 4 * s], "radius": 44 * s, "width": 12 * s, "fill": lin("#8ad8ff", "#1a5ab0", size)}]
        for (x, y, col) in [(-30, -20, ("#ff9a8a", "#e02a2a", "#6a0a0a")), (30, -20, ("#b0ff8a", "#3aaa2a", "#0a4a0a")), (0, 36, ("#fff08a", "#f0b020", "#7a4a00"))]:
            layers += bubble(c + x * s, c + y * s + 4 * s, 17 * s, *col)
        layers += [{"shape": "circle", "center": [c + 36 * s, c + 30 * s], "radius": 17 * s, "fill": "#2f9a1a", "outline": {"width": 3 * s, "paint": "#ffffff"}},
                   {"shape": "text", "text": "+", "size": 30 * s, "center": [c + 36 * s, c + 29 * s], "fill": "#ffffff"}]
    elif pid == 107:  # an energy bottle with a bolt
        layers = [{"shape": "rect", "at": [c - 30 * s, c - 30 * s], "size": [60 * s, 78 * s], "radius": 18 * s, "fill": lin("#b0ff8a", "#2a9a1a", size), "outline": {"width": 5 * s, "paint": "#0a4a0a"}},
                  {"shape": "rect", "at": [c - 14 * s, c - 46 * s], "size": [28 * s, 20 * s], "radius": 5 * s, "fill": "#c08a4a", "outline": {"width": 3 * s, "paint": "#5a3a1a"}},
                  {"shape": "polygon", "points": [[c + 6 * s, c - 18 * s], [c - 14 * s, c + 10 * s], [c, c + 10 * s], [c - 6 * s, c + 38 * s], [c + 16 * s, c + 4 * s], [c + 2 * s, c + 4 * s]], "fill": "#fff06a", "outline": {"width": 2 * s, "paint": "#a07a00"}},
                  {"shape": "ellipse", "center": [c - 14 * s, c - 14 * s], "radii": [6 * s, 14 * s], "fill": "#ffffff70"}]
    else:  # a glowing light ball
        layers = [{"shape": "circle", "center": [c, c], "radius": 54 * s, "fill": {"radial": {"center": [c, c], "radius": 56 * s, "stops": [[0, "#fff6b0e0"], [0.6, "#ffd04060"], [1, "#ffd04000"]]}}}]
        layers += bubble(c, c, 36 * s, "#ffffff", "#ffe060", "#c07a00")
        layers += [{"shape": "star", "center": [c, c + 2 * s], "outer": 20 * s, "inner": 9 * s, "points": 5, "fill": "#ffffff"}]
    return {"size": [size, size], "layers": layers}


def digits(prefix, chars, size, fill, outline, face="DejaVuSans-Bold", glyphs=None):
    # glyphs: what a character's picture shows when it is not the character itself (the odds font
    # draws its "*" as the times sign every count uses, so "*2" reads "×2").
    glyphs = glyphs or {}
    out = {}
    for ch in chars:
        w = int(size * (0.72 if ch not in "1:.-" else 0.5)) + 6
        if ch in "%Lx*" and ch not in glyphs: w = int(size * 0.9) + 6
        out["%s%d.png" % (prefix, ord(ch))] = {"size": [w, size + 8], "layers": [
            {"shape": "text", "text": glyphs.get(ch, ch), "font": face, "size": size, "center": [w / 2, (size + 8) / 2], "fill": fill, "outline": {"width": max(2, size // 10), "paint": outline}}]}
    return out


def lan_picture(text, size, fill="#ffffff", outline="#7a3a00"):
    w = max(60, int(len(text) * size * 0.62) + 24)
    h = int(size * 1.5)
    return {"size": [w, h], "layers": [
        {"shape": "text", "text": text, "size": size, "center": [w / 2, h / 2], "fill": fill, "outline": {"width": max(3, size // 12), "paint": outline}}]}


# --- layout helpers -------------------------------------------------------------------------------
def N(kind, name=None, **kw):
    n = {"kind": kind}
    if name: n["name"] = name
    for k, v in kw.items():
        if v is not None: n[k] = v
    return n


def layout(name, children, timeline=None):
    doc = {"format": "plombaro-layout", "version": 1, "root": N("Node", name, children=children)}
    if timeline: doc["timeline"] = timeline
    return doc


NL = "res/dialog/nextlevel/img/"
FONT = "fonts/arialbd.ttf"


def text(name, value, size, pos, colour="#7a3a10", area=None, align="center"):
    return N("Text", name, text=value, font=FONT, fontSize=size, textColor=colour, pos=pos, areaSize=area, hAlign=align, vAlign="center")


# --- the level-start and fail dialogs (sheet "res/dialog/nextlevel/plist/next", also "plist/next")
def next_frames():
    f = {}
    f[NL + "panel.png"] = panel(640, 860)
    f[NL + "ribbon.png"] = json.load(open(os.path.join(ROOT, "art/sheets/over.json")))["frames"]["res/game/img/over/ribbon.png"]
    f[NL + "star_empty.png"] = star(96, "#f4ead8", "#c8b48a", "#8a6a3a")
    f[NL + "star_full.png"] = star(96, "#fff3a0", "#f0a010", "#8a5000")
    f[NL + "btn_play.png"] = button(320, 112, *GREEN)
    f[NL + "btn_ads.png"] = button(170, 112, *PURPLE)
    f[NL + "btn_help.png"] = {"size": [72, 72], "layers": circle_button(72, *BLUE)["layers"] + [
        {"shape": "text", "text": "?", "size": 44, "center": [36, 34], "fill": "#ffffff", "outline": {"width": 3, "paint": "#0a2a7a"}}]}
    f[NL + "btn_close.png"] = {"size": [76, 76], "layers": circle_button(76, *RED)["layers"] + [
        {"shape": "line", "from": [24, 22], "to": [52, 50], "width": 9, "fill": "#ffffff"},
        {"shape": "line", "from": [52, 22], "to": [24, 50], "width": 9, "fill": "#ffffff"}]}
    f[NL + "slot_bg.png"] = {"size": [168, 168], "layers": [
        {"shape": "rect", "at": [4, 8], "size": [160, 160], "radius": 30, "fill": "#00000040"},
        {"shape": "rect", "at": [0, 0], "size": [164, 160], "radius": 30, "fill": lin("#fff6e0", "#f0d49a", 168), "outline": {"width": 5, "paint": "#b07a3a"}},
        {"shape": "circle", "center": [82, 78], "radius": 58, "fill": "#ffffff60"}]}
    f[NL + "slot_lock.png"] = {"size": [164, 160], "layers": [
        {"shape": "rect", "at": [0, 0], "size": [164, 160], "radius": 30, "fill": "#3a2a1ab0"},
        {"shape": "rect", "at": [56, 62], "size": [52, 44], "radius": 8, "fill": lin("#ffe08a", "#c08a20", 160), "outline": {"width": 3, "paint": "#6a4a10"}},
        {"shape": "ring", "center": [82, 62], "radius": 20, "width": 8, "fill": "#d0d0d0"},
        {"shape": "circle", "center": [82, 82], "radius": 6, "fill": "#6a4a10"}]}
    f[NL + "slot_invalid.png"] = {"size": [90, 90], "layers": [
        {"shape": "circle", "center": [45, 45], "radius": 40, "fill": "#ffffffc0", "outline": {"width": 8, "paint": "#e02a2a"}},
        {"shape": "line", "from": [20, 70], "to": [70, 20], "width": 9, "fill": "#e02a2a"}]}
    f[NL + "slot_light.png"] = glow(200, "#fff060")
    f[NL + "slot_select.png"] = {"size": [60, 60], "layers": [
        {"shape": "circle", "center": [30, 30], "radius": 27, "fill": lin("#9cff6a", "#2f9a1a", 60), "outline": {"width": 4, "paint": "#ffffff"}},
        {"shape": "polygon", "points": [[14, 30], [26, 42], [46, 18], [50, 24], [26, 50], [10, 34]], "fill": "#ffffff"}]}
    f[NL + "time_bg.png"] = {"size": [120, 44], "layers": [
        {"shape": "rect", "at": [0, 0], "size": [120, 44], "radius": 20, "fill": "#3a7ae0", "outline": {"width": 3, "paint": "#ffffff"}}]}
    f[NL + "dpr_prop_quantuty.png"] = {"size": [56, 56], "layers": [
        {"shape": "circle", "center": [28, 28], "radius": 25, "fill": lin("#ff8a7a", "#d0302a", 56), "outline": {"width": 4, "paint": "#ffffff"}}]}
    f[NL + "badge_mask.png"] = {"size": [56, 56], "layers": [{"shape": "circle", "center": [28, 28], "radius": 26, "fill": "#40404090"}]}
    f[NL + "tip_bg.png"] = {"size": [300, 96], "layers": [
        {"shape": "rect", "at": [0, 0], "size": [300, 80], "radius": 18, "fill": "#4a2a10e8", "outline": {"width": 3, "paint": "#ffd070"}},
        {"shape": "polygon", "points": [[136, 78], [164, 78], [150, 96]], "fill": "#4a2a10e8"}]}
    f[NL + "hand.png"] = {"size": [96, 110], "layers": [
        {"shape": "rect", "at": [30, 4], "size": [26, 64], "radius": 13, "fill": "#ffe0c0", "outline": {"width": 4, "paint": "#6a3a1a"}},
        {"shape": "rect", "at": [14, 44], "size": [70, 60], "radius": 24, "fill": "#ffe0c0", "outline": {"width": 4, "paint": "#6a3a1a"}},
        {"shape": "rect", "at": [30, 40], "size": [26, 26], "radius": 8, "fill": "#ffe0c0"}]}
    f[NL + "video.png"] = {"size": [64, 48], "layers": [
        {"shape": "rect", "at": [2, 4], "size": [44, 40], "radius": 8, "fill": "#ffffff", "outline": {"width": 3, "paint": "#3a1060"}},
        {"shape": "polygon", "points": [[46, 24], [62, 10], [62, 38]], "fill": "#ffffff", "outline": {"width": 3, "paint": "#3a1060"}}]}
    for pid in (106, 107, 108):
        f[NL + "dpr_prop_%d.png" % pid] = booster(pid, 120)
        f[NL + "dpr_prop_tips_%d.png" % pid] = booster(pid, 100)
        f[NL + "top_prop_%d.png" % pid] = booster(pid, 150)
        f[NL + "dpr_shop_prop_%d.png" % pid] = booster(pid, 96)
    f.update(digits(NL + "lv_fnt/", "L0123456789", 30, "#ffffff", "#3a2a1a"))
    f.update(digits(NL + "time_fnt/", "0123456789:", 26, "#ffffff", "#0a2a7a"))
    f.update(digits(NL + "prop_fnt/", "0123456789", 28, "#ffffff", "#6a1010"))
    return f


def slot(name, x, pid):
    root = N("Node", "root", pos=[82, 82], children=[
        N("Sprite", "light", frame=NL + "slot_light.png", visible=False, z=-1),
        N("Sprite", "prop", frame=NL + "dpr_prop_%d.png" % pid),
        N("Sprite", "select", frame=NL + "slot_select.png", pos=[52, -52], visible=False),
        N("Sprite", "invalid", frame=NL + "slot_invalid.png", visible=False),
        N("Sprite", "lock", frame=NL + "slot_lock.png", visible=False, children=[
            N("Text", "lv", text="L1", pos=[82, 30])]),
        N("Sprite", "time", frame=NL + "time_bg.png", pos=[0, -70], visible=False, children=[
            N("Text", "txt", text="00:00", pos=[60, 22])]),
        N("Button", "add", normal=NL + "dpr_prop_quantuty.png", pos=[58, 58], children=[
            N("Sprite", "mask", frame=NL + "badge_mask.png", pos=[28, 28], visible=False),
            N("Text", "txt", text="0", pos=[28, 28])])])
    return N("Node", name, pos=[x, 0], children=[N("Button", "btn", normal=NL + "slot_bg.png", children=[root])])


def start_layout(name, play_key, fail):
    base = [
        N("Sprite", "bg", frame=NL + "panel.png"),
        N("Sprite", "ribbon", frame=NL + "ribbon.png", pos=[0, 395]),
        N("Sprite", "title", frame=NL + "star_full.png", pos=[0, 400], visible=False),
        N("BitmapText", "ntitle", text="Lv", fnt="font/level.fnt", pos=[-40, 408]),
        N("BitmapText", "level", text="1", fnt="font/level.fnt", pos=[40, 408]),
        N("Button", "btn_close", tag=10001, normal=NL + "btn_close.png", pos=[285, 395]),
        N("Node", "stars", pos=[0, 270], children=[
            N("Sprite", "star%d" % i, frame=NL + "star_empty.png", pos=[x, y], scale=s, children=[
                N("Sprite", "sel", frame=NL + "star_full.png", pos=[48, 48], visible=False)])
            for i, (x, y, s) in enumerate([(-110, -6, 0.9), (0, 14, 1.1), (110, -6, 0.9)], 1)]),
        N("Sprite", "goal", pos=[0, 160]),
        N("Sprite", "sub_title", pos=[-20, 62]),
        N("Button", "btn_help", tag=20003, normal=NL + "btn_help.png", pos=[250, 62]),
        N("Node", "items", pos=[0, -70], children=[slot("item1", -190, 107), slot("item2", 0, 108), slot("item3", 190, 106)]),
        N("Button", "btnPlay", tag=20001, normal=NL + "btn_play.png", pos=[-75, -275], children=[
            N("Sprite", "txt", pos=[160, 56])]),
        N("Button", "btnAds", tag=20002, normal=NL + "btn_ads.png", pos=[180, -275], children=[
            N("Node", "n", pos=[85, 58], children=[
                N("Sprite", "ball5", frame=NL + "dpr_btn_addbub.png", scale=0.62, pos=[-28, 0]),
                N("Sprite", "video", frame=NL + "video.png", pos=[40, 0], scale=0.8)])]),
    ]
    return layout(name, [N("Node", "base", children=base)])


def tip_layout(name, text_path_bg):
    children = [N("Node", "root", pos=[0, 130], children=[N("Sprite", "bg", frame=NL + "tip_bg.png", children=[
        N("Text", "txt", text="", font=FONT, fontSize=22, textColor="#ffffff", pos=[150, 42], areaSize=[280, 70], hAlign="center", vAlign="center")])])]
    if not text_path_bg:  # "root/txt"
        children = [N("Node", "root", pos=[0, 130], children=[
            N("Sprite", "bg", frame=NL + "tip_bg.png"),
            N("Text", "txt", text="", font=FONT, fontSize=22, textColor="#ffffff", pos=[0, 6], areaSize=[280, 70], hAlign="center", vAlign="center")])]
    anims = [{"name": "show", "start": 0, "end": 12}]
    keys = [{"frame": 0, "value": [0.2, 0.2], "ease": "backOut"}, {"frame": 12, "value": [1, 1]}]
    events = []
    if not text_path_bg:
        anims.append({"name": "hide", "start": 14, "end": 24})
        keys += [{"frame": 14, "value": [1, 1], "ease": "in"}, {"frame": 24, "value": [0.1, 0.1]}]
        # The booster bar removes its tip when the "hide" event arrives, so each animation ends in one.
        events = [{"frame": 12, "text": "show"}, {"frame": 24, "text": "hide"}]
    return layout(name, children, {"fps": 60, "duration": 24 if not text_path_bg else 12, "animations": anims,
                                   "tracks": [{"node": "root", "property": "scale", "keys": keys}], "events": events})


def hand_layout():
    return layout("anim79_Hand", [N("Node", "root", children=[N("Sprite", "hand", frame=NL + "hand.png", pos=[40, -60], rotation=-20)])],
                  {"fps": 60, "duration": 48, "animations": [{"name": "tap", "start": 0, "end": 48}],
                   "tracks": [{"node": "root/hand", "property": "position", "keys": [
                       {"frame": 0, "value": [40, -60], "ease": "sineInOut"}, {"frame": 24, "value": [22, -30], "ease": "sineInOut"}, {"frame": 48, "value": [40, -60]}]}],
                   "events": []})


def help_layout():
    rows = []
    for i, pid in enumerate((107, 108, 106)):
        y = 150 - i * 170
        rows.append(N("Node", "item%d" % (i + 1), pos=[0, y], children=[
            N("Sprite", "ico", frame=NL + "dpr_prop_tips_%d.png" % pid, pos=[-200, 0]),
            text("title", "", 30, [60, 40], area=[380, 40], align="left"),
            text("txt", "", 22, [60, -20], colour="#8a5a2a", area=[380, 80], align="left")]))
    return layout("HelpDialog", [N("Node", "root", children=[
        N("Sprite", "bg", frame=NL + "panel.png", scale=[1.0, 0.82]),
        N("Sprite", "ribbon", frame=NL + "ribbon.png", pos=[0, 330]),
        N("Sprite", "title", pos=[0, 338]),
        N("Button", "btn_close", tag=10001, normal=NL + "btn_close.png", pos=[285, 330]),
        N("Node", "items", pos=[0, 40], children=rows)])])


# --- booster shop (sheet "res/dialog/nextlevel/plist/nextshop") ----------------------------------
SH = "res/dialog/nextlevel/img/shop/"
PR = "res/dialog/prop/img/"


def shop_frames():
    f = {SH + "card.png": panel(196, 300, "#ffffff", "#ffe8c0", "#c08a4a", 24),
         SH + "btn_buy.png": button(170, 76, *GREEN),
         SH + "btn_free.png": button(170, 76, *PURPLE),
         SH + "del_line.png": {"size": [90, 10], "layers": [{"shape": "line", "from": [2, 8], "to": [88, 2], "width": 4, "fill": "#e02a2a"}]},
         SH + "odds_bg.png": {"size": [92, 50], "layers": [{"shape": "rect", "at": [0, 0], "size": [92, 50], "radius": 14, "fill": lin("#ff8a7a", "#d0302a", 50), "outline": {"width": 3, "paint": "#ffffff"}}]},
         SH + "coin.png": coin(36), SH + "video.png": next_frames()[NL + "video.png"]}
    f.update(digits(PR + "fnt_price/", "0123456789", 24, "#9a7a5a", "#ffffff"))
    f.update(digits(PR + "fnt_discount/", "-0123456789%", 24, "#ffffff", "#7a1010"))
    f.update(digits(PR + "fnt_combo/", "x0123456789", 34, "#ffffff", "#7a3a10", glyphs={"x": "×"}))
    f.update(digits(PR + "fnt_gold/", "0123456789", 28, "#ffffff", "#1a5a0a"))
    f.update(digits(PR + "fnt_gold_gray/", "0123456789", 28, "#d0d0d0", "#505050"))
    return f


def shop_layout():
    cards = []
    for i, x in enumerate((-205, 0, 205)):
        free = i == 2
        cards.append(N("Node", "item_%d" % i, pos=[x, -110], children=[
            N("Sprite", "bg", frame=SH + "card.png"),
            N("Sprite", "ico", frame=NL + "dpr_shop_prop_107.png", pos=[0, 60]),
            N("Text", "cnt", text="x1", pos=[0, 0]),
            N("Text", "old_sale", text="0", pos=[0, -40]),
            N("Sprite", "del_line", frame=SH + "del_line.png", pos=[0, -40], visible=not free),
            N("Sprite", "odds", frame=SH + "odds_bg.png", pos=[58, 128], visible=not free),
            N("Text", "rebate_odds", text="-0%", pos=[58, 128], visible=not free),
            N("Button", "btn_buy", tag=10003 if free else 10002, normal=SH + ("btn_free.png" if free else "btn_buy.png"), pos=[0, -108], children=(
                [N("Sprite", "video", frame=SH + "video.png", pos=[85, 40], scale=0.8)] if free else
                [N("Sprite", "coin", frame=SH + "coin.png", pos=[34, 40]), N("Text", "sale", text="0", pos=[100, 40])]))]))
    return layout("NextShopDialog", [N("Node", "root", children=[
        N("Sprite", "bg", frame=NL + "panel.png", scale=[1.08, 0.84]),
        N("Sprite", "ribbon", frame=NL + "ribbon.png", pos=[0, 335]),
        N("Sprite", "title", pos=[0, 343]),
        N("Button", "btn_close", tag=10001, normal=NL + "btn_close.png", pos=[300, 335]),
        N("Sprite", "ico", frame=NL + "top_prop_107.png", pos=[0, 200]),
        text("tip", "", 24, [0, 90], area=[560, 70]),
    ] + cards)])


# --- win dialog and claim bar (sheet "res/game/plist/over", also "plist/over") -------------------
OV = "res/game/img/over/"


def over_frames():
    f = {OV + "panel.png": panel(640, 760),
         OV + "btn_next.png": button(300, 110, *GREEN),
         OV + "btn_claim.png": button(250, 104, *GREEN),
         OV + "btn_double.png": button(250, 104, *ORANGE),
         OV + "coin.png": coin(64),
         OV + "coin_light.png": glow(160, "#ffe060"),
         OV + "gold_bar.png": {"size": [240, 64], "layers": [{"shape": "rect", "at": [0, 0], "size": [240, 64], "radius": 30, "fill": "#4a2a10c0", "outline": {"width": 4, "paint": "#ffd070"}}]},
         OV + "video.png": next_frames()[NL + "video.png"],
         OV + "number_bg.png": {"size": [260, 80], "layers": [{"shape": "rect", "at": [0, 0], "size": [260, 80], "radius": 36, "fill": "#ffffffa0", "outline": {"width": 3, "paint": "#e0c48a"}}]}}
    f.update(digits("res/dialog/stars/img/fnt_odds/", "*0123456789", 36, "#ffffff", "#8a3a00", glyphs={"*": "×"}))
    return f


def win_layout():
    stars = []
    for i, (x, y, s) in enumerate([(-130, -10, 0.95), (0, 20, 1.2), (130, -10, 0.95)], 1):
        stars.append(N("Sprite", "bg_%d" % i, frame=OV + "star_grey.png", pos=[x, y], scale=s))
    for i, (x, y, s) in enumerate([(-130, -10, 0.95), (0, 20, 1.2), (130, -10, 0.95)], 1):
        stars.append(N("Sprite", "star_%d" % i, frame=OV + "star.png", pos=[x, y], scale=0))
    node6 = N("Node", "Node_6", children=[
        N("Sprite", "bg", frame=OV + "panel.png"),
        N("Sprite", "ribbon", frame=OV + "ribbon.png", pos=[0, 345]),
        N("BitmapText", "title", text="Lv", fnt="font/level.fnt", pos=[-40, 360]),
        N("BitmapText", "level", text="1", fnt="font/level.fnt", pos=[40, 360]),
        N("Node", "success_node", children=[
            N("Node", "stars", pos=[0, 170], children=stars),
            N("Sprite", "number_bg", frame=OV + "number_bg.png", pos=[0, -40]),
            N("Sprite", "lb_name", pos=[0, 40]),
            N("Button", "btn_next", normal=OV + "btn_next.png", pos=[0, -230], children=[N("Sprite", "sel", pos=[150, 56])])])])
    flies = [N("Sprite", "flyGold%d" % i, frame=OV + "coin.png", pos=[x, 180], visible=False)
             for i, x in ((1, -130), (2, 0), (3, 130))]
    flies.append(N("Sprite", "flyGold4", frame=OV + "coin.png", pos=[-70, -40], scale=0.7, visible=False))
    children = [node6,
                N("Node", "gold", pos=[0, 520], children=[
                    N("Sprite", "bg", frame=OV + "gold_bar.png"),
                    N("Sprite", "ico", frame=OV + "coin.png", pos=[-100, 0], scale=0.8),
                    N("BitmapText", "num", text="0", fnt="font/dlg_num.fnt", pos=[20, 0])]),
                N("Node", "number", pos=[20, -40], children=[N("BitmapText", "txt", text="0", fnt="font/dlg_num.fnt")]),
                N("BitmapText", "score", text="0", fnt="font/dlg_num.fnt", pos=[0, -40]),
                N("Node", "flyGoldlight", children=[N("Sprite", "flyGold2", frame=OV + "coin_light.png", pos=[0, 190], visible=False, z=-1)])] + flies
    # One timeline: the three stars land one after another (the "starN" animations share its start),
    # then the coins fly to the wallet ("fly"), or the number shakes and doubles ("shake").
    tracks, events = [], []
    for i, start in ((1, 0), (2, 28), (3, 56)):
        s = 1.2 if i == 2 else 0.95
        tracks.append({"node": "Node_6/success_node/stars/star_%d" % i, "property": "scale", "keys": [
            {"frame": start, "value": [0, 0], "ease": "backOut"}, {"frame": start + 18, "value": [s * 1.25, s * 1.25], "ease": "out"}, {"frame": start + 26, "value": [s, s]}]})
        tracks.append({"node": "flyGold%d" % i, "property": "position", "keys": [
            {"frame": start + 16, "value": [(-130, 0, 130)[i - 1], 180], "ease": "in"}, {"frame": start + 26, "value": [-70, -40]}]})
        events += [{"frame": start + 18, "text": "shake%d" % i}, {"frame": start + 26, "text": "add_gold_%d" % i}]
        if i < 3: events.append({"frame": start + 27, "text": "star%d" % i})
        if i > 1: events.append({"frame": start + 1, "text": "light%d" % (i - 1)})
    tracks.append({"node": "number", "property": "position", "keys": [
        {"frame": 100, "value": [20, -40], "ease": "in"}, {"frame": 130, "value": [20, 520]}]})
    tracks.append({"node": "number", "property": "opacity", "keys": [
        {"frame": 100, "value": 255}, {"frame": 124, "value": 255}, {"frame": 132, "value": 0}]})
    tracks.append({"node": "number", "property": "scale", "keys": [
        {"frame": 150, "value": [1, 1], "ease": "out"}, {"frame": 160, "value": [1.5, 1.5], "ease": "in"}, {"frame": 170, "value": [1, 1], "ease": "out"}, {"frame": 180, "value": [1.3, 1.3], "ease": "in"}, {"frame": 190, "value": [1, 1]}]})
    events += [{"frame": 128, "text": "add_score"}, {"frame": 140, "text": "finish"}, {"frame": 165, "text": "change"}, {"frame": 190, "text": "finish"}]
    anims = [{"name": "star1", "start": 0, "end": 30}, {"name": "star2", "start": 0, "end": 58}, {"name": "star3", "start": 0, "end": 86},
             {"name": "fly", "start": 100, "end": 140}, {"name": "shake", "start": 150, "end": 190}]
    return layout("anim14_FlyGold", children, {"fps": 60, "duration": 190, "animations": anims, "tracks": tracks, "events": events})


def getx_layout():
    return layout("getx", [
        N("Button", "btn1", tag=20001, normal=OV + "btn_claim.png", pos=[-135, 0], children=[N("Sprite", "sig", pos=[125, 54])]),
        N("Button", "btnx", tag=20002, normal=OV + "btn_double.png", pos=[135, 0], children=[
            N("Sprite", "video", frame=OV + "video.png", pos=[70, 52], scale=0.8),
            N("Text", "txt", text="*2", pos=[160, 52])])],
        {"fps": 60, "duration": 50, "animations": [{"name": "show", "start": 0, "end": 20}, {"name": "hide", "start": 30, "end": 45}],
         "tracks": [{"node": n, "property": "scale", "keys": [
             {"frame": 0, "value": [0.1, 0.1], "ease": "backOut"}, {"frame": 20, "value": [1, 1]},
             {"frame": 30, "value": [1, 1], "ease": "in"}, {"frame": 45, "value": [0.1, 0.1]}]} for n in ("btn1", "btnx")],
         "events": [{"frame": 20, "text": "finish"}, {"frame": 45, "text": "finish"}]})


# --- revive (sheet "res/game/plist/revive", loaded with the play screen) ------------------------
RV = "res/game/img/revive/"


def revive_frames():
    return {RV + "panel.png": panel(620, 700, "#fff4f0", "#f8d0c0", "#a04a3a"),
            RV + "ribbon.png": json.load(open(os.path.join(ROOT, "art/sheets/over.json")))["frames"]["res/game/img/over/ribbon.png"],
            RV + "btn_gold.png": button(250, 130, *GREEN),
            RV + "btn_ads.png": button(250, 130, *ORANGE),
            RV + "btn_close.png": next_frames()[NL + "btn_close.png"],
            RV + "coin.png": coin(48),
            RV + "video.png": next_frames()[NL + "video.png"],
            RV + "count.png": {"size": [48, 48], "layers": [{"shape": "circle", "center": [24, 24], "radius": 21, "fill": lin("#ff8a7a", "#d0302a", 48), "outline": {"width": 3, "paint": "#ffffff"}}]},
            RV + "gold_bar.png": over_frames()[OV + "gold_bar.png"],
            RV + "balls.png": revive_balls()}


def revive_balls():
    # What a revive gives: balls for the shooter, a small heap of them.
    layers = []
    for cx, cy, colours in ((50, 88, ("#8ad0ff", "#2a7ae0", "#0a2a7a")), (130, 88, ("#a0ff9a", "#30c030", "#0a5a0a")),
                            (90, 40, ("#ff9a8a", "#e02a2a", "#6a0a0a"))):
        layers += bubble(cx, cy, 38, *colours)
    return {"size": [180, 130], "layers": layers}


def revive_layout():
    return layout("ReviveDialog", [
        N("Node", "Node_4", children=[
            N("Sprite", "bg", frame=RV + "panel.png"),
            N("Sprite", "ribbon", frame=RV + "ribbon.png", pos=[0, 300]),
            N("Sprite", "title", pos=[0, 308]),
            N("Sprite", "balls", frame=RV + "balls.png", pos=[-50, 110]),
            N("Sprite", "plus5", frame=RV + "plus5.png", pos=[100, 100], scale=1.3)]),
        # The player's gold, inside the panel under the offers: the play screen's score bar keeps the
        # top of the screen.
        N("Node", "gold", pos=[0, -290], children=[
            N("Sprite", "bg", frame=RV + "gold_bar.png"),
            N("Sprite", "ico", frame=RV + "coin.png", pos=[-100, 0]),
            N("BitmapText", "num", text="0", fnt="font/dlg_num.fnt", pos=[20, 0])]),
        N("Button", "btn_gold", normal=RV + "btn_gold.png", pos=[-140, -170], children=[
            N("Sprite", "ico", pos=[125, 88]),
            N("Node", "gold", pos=[125, 40], children=[
                N("Sprite", "coin", frame=RV + "coin.png", pos=[-50, 0], scale=0.8),
                N("BitmapText", "num", text="200", fnt="font/dlg_num.fnt", pos=[20, 0], scale=0.8)]),
            N("Node", "retain", pos=[230, 118], children=[
                N("Sprite", "bg", frame=RV + "count.png"),
                N("BitmapText", "value", text="3", fnt="font/dlg_num.fnt", scale=0.6)])]),
        N("Button", "btn_ads", normal=RV + "btn_ads.png", pos=[140, -170], children=[
            N("Node", "sel", pos=[125, 64], children=[
                N("Sprite", "ico", frame=RV + "video.png", pos=[-70, 0], scale=0.8),
                N("Sprite", "txt", pos=[30, 0])]),
            N("Node", "retain", pos=[230, 118], children=[
                N("Sprite", "bg", frame=RV + "count.png"),
                N("BitmapText", "value", text="1", fnt="font/dlg_num.fnt", scale=0.6)])]),
        N("Button", "btn_close", tag=10001, normal=RV + "btn_close.png", pos=[280, 300])],
        {"fps": 60, "duration": 30, "animations": [{"name": "enter", "start": 0, "end": 30}],
         "tracks": [{"node": n, "property": "scale", "keys": [{"frame": f0, "value": [0.3, 0.3], "ease": "backOut"}, {"frame": f0 + 18, "value": [1, 1]}]}
                    for n, f0 in (("Node_4", 0), ("btn_gold", 8), ("btn_ads", 12))],
         "events": [{"frame": 30, "text": "finish"}]})


# --- pause, quit and restart ------------------------------------------------------------------
PA = "res/dialog/pause/img/"
SET = "res/dialog/set/img/"


def toggle(kind, on):
    col = GREEN if on else ("#e0e0e0", "#9a9a9a", "#4a4a4a")
    f = circle_button(120, *col)
    c = 60
    if kind == "sound":
        f["layers"] += [{"shape": "rect", "at": [32, 48], "size": [18, 26], "fill": "#ffffff"},
                        {"shape": "polygon", "points": [[48, 48], [70, 32], [70, 90], [48, 74]], "fill": "#ffffff"},
                        {"shape": "ring", "center": [72, 61], "radius": 22, "width": 5, "fill": "#ffffff"}]
    elif kind == "music":
        f["layers"] += [{"shape": "circle", "center": [46, 80], "radius": 12, "fill": "#ffffff"},
                        {"shape": "circle", "center": [78, 72], "radius": 12, "fill": "#ffffff"},
                        {"shape": "polygon", "points": [[54, 80], [54, 34], [90, 26], [90, 72], [84, 72], [84, 36], [60, 42], [60, 80]], "fill": "#ffffff"}]
    else:
        f["layers"] += bubble(c - 16, c - 10, 16, "#ff9a8a", "#e02a2a", "#6a0a0a") + bubble(c + 16, c - 10, 16, "#8ad0ff", "#2a7ae0", "#0a2a7a") + \
            [{"shape": "star", "center": [c, c + 20], "outer": 16, "inner": 7, "points": 5, "fill": "#ffffff"}]
    if not on:
        f["layers"].append({"shape": "line", "from": [24, 96], "to": [96, 24], "width": 8, "fill": "#d0302a"})
    return f


def pause_frames():
    f = {PA + "panel.png": panel(620, 760), PA + "ribbon.png": json.load(open(os.path.join(ROOT, "art/sheets/over.json")))["frames"]["res/game/img/over/ribbon.png"],
         PA + "btn_close.png": next_frames()[NL + "btn_close.png"],
         PA + "btn_home.png": button(250, 96, *BLUE), PA + "btn_retry.png": button(250, 96, *ORANGE), PA + "btn_resume.png": button(420, 110, *GREEN)}
    f.update(toggle_frames())
    return f


def toggle_frames():
    # The sound, music and colour-blind toggles, the same in the pause and the settings dialogs.
    f = {}
    for kind in ("sound", "music", "pattern"):
        f[SET + "btn_%s_on.png" % kind] = toggle(kind, True)
        f[SET + "btn_%s_off.png" % kind] = toggle(kind, False)
    return f


def pause_layout():
    rows = []
    for name, tag, x, key in (("music", 20001, -180, "music"), ("sound", 20002, 0, "sound"), ("color", 20003, 180, "pattern")):
        rows.append(N("Node", name, pos=[x, 170], children=[
            N("Button", "btn", tag=tag, normal=SET + "btn_%s_on.png" % key),
            text("txt", "", 24, [0, -90], area=[170, 60])]))
    return layout("PauseDialog", [N("Node", "base", children=[
        N("Sprite", "bg", frame=PA + "panel.png"),
        N("Sprite", "ribbon", frame=PA + "ribbon.png", pos=[0, 335]),
        N("Sprite", "title", pos=[0, 343]),
        N("Button", "btn_close", tag=10001, normal=PA + "btn_close.png", pos=[280, 335])] + rows + [
        N("Button", "home", tag=20004, normal=PA + "btn_home.png", pos=[-140, -60], children=[N("Sprite", "sig", pos=[125, 50])]),
        N("Button", "retry", tag=20005, normal=PA + "btn_retry.png", pos=[140, -60], children=[N("Sprite", "sig", pos=[125, 50])]),
        N("Button", "resume", tag=20006, normal=PA + "btn_resume.png", pos=[0, -220], children=[N("Sprite", "sig", pos=[210, 56])])])])


def confirm_frames(folder):
    return {folder + "panel.png": panel(600, 520), folder + "ribbon.png": json.load(open(os.path.join(ROOT, "art/sheets/over.json")))["frames"]["res/game/img/over/ribbon.png"],
            folder + "btn_yes.png": button(230, 100, *GREEN), folder + "btn_no.png": button(230, 100, *RED)}


def confirm_layout(name, folder, yes, yes_tag, no, no_tag):
    return layout(name, [N("Node", "root", children=[
        N("Sprite", "bg", frame=folder + "panel.png"),
        N("Sprite", "ribbon", frame=folder + "ribbon.png", pos=[0, 230]),
        N("Sprite", "title", pos=[0, 238]),
        text("txt", "", 30, [0, 40], area=[500, 200]),
        N("Button", yes, tag=yes_tag, normal=folder + "btn_yes.png", pos=[-130, -160], children=[N("Sprite", "icon", pos=[115, 52])]),
        N("Button", no, tag=no_tag, normal=folder + "btn_no.png", pos=[130, -160], children=[N("Sprite", "icon", pos=[115, 52])])])])


# --- tutorial card (sheet "plist/course") --------------------------------------------------------
CO = "res/dialog/Course/img/"
COURSES = [  # name, bubble colours, glyph of the thing the card teaches
    ("anim02_Shooter", BLUE, "↑"), ("anim03_RotateBub", PURPLE, "⟳"), ("anim04_Energy", GREEN, "⚡"),
    ("anim05_Salong", ORANGE, "☺"), ("anim06_Airbub", ("#e0f8ff", "#8ad8ff", "#2a6a9a"), "○"),
    ("anim07_Spirit", ("#fff0ff", "#f0a0e0", "#8a2a7a"), "✦"), ("anim08_Cloud", ("#ffffff", "#c8d8e8", "#5a6a7a"), "☁"),
    ("anim09_Lightning", ("#fff8a0", "#f0c020", "#7a5a00"), "⚡"), ("anim10_Dyeing", ("#ffd0f0", "#ff60c0", "#7a1a5a"), "✎"),
    ("anim11_Stone", ("#d8d8d8", "#8a8a8a", "#3a3a3a"), "■"), ("anim12_Ice", ("#e8ffff", "#8af0ff", "#2a8aa0"), "❄"),
    ("anim13_Blackhole", ("#a08ad0", "#3a2a6a", "#0a0a2a"), "◎"), ("anim14_Thornbub", ("#c0ff9a", "#4aa02a", "#1a4a0a"), "✶"),
    ("anim15_WoodBub", ("#f0d0a0", "#b07a3a", "#5a3a10"), "▦"), ("anim16_Random", ("#ffffff", "#d0a0ff", "#5a2a8a"), "?"),
    ("anim17_Intervalbub", ("#fff0c0", "#f0a040", "#7a4a10"), "◐"), ("anim18_Bomb", ("#ffb0a0", "#d03a2a", "#5a0a0a"), "✹"),
    ("anim19_addbub", GREEN, "+"), ("anim20_halfcolor", ("#ffe0a0", "#f07ab0", "#6a2a4a"), "◑"),
    ("anim21_RangeBub", ORANGE, "◇"), ("anim22_Rope", ("#f8e0b0", "#c09a5a", "#5a4a2a"), "∞"),
    ("anim23_rebound", BLUE, "↯"), ("anim24_Flyspirit", ("#ffe8ff", "#f0a0ff", "#6a2a8a"), "✧"),
    ("anim25_Propblast", RED, "✸"), ("anim26_Propcolour", PURPLE, "✺"), ("anim27_Proplightning", ("#fff8a0", "#f0c020", "#7a5a00"), "ϟ"),
    ("anim28_Proplaser", ("#b0f0ff", "#2ab0e0", "#0a4a7a"), "✚"),
]
BALLS = [("#ff9a8a", "#e02a2a", "#6a0a0a"), ("#8ad0ff", "#2a7ae0", "#0a2a7a"), ("#b0ff8a", "#3aaa2a", "#0a4a0a"), ("#fff08a", "#f0b020", "#7a4a00")]


def course_frames():
    f = {CO + "card.png": panel(620, 900, "#f0fbff", "#c8e8f8", "#3a6a9a"),
         CO + "ribbon.png": json.load(open(os.path.join(ROOT, "art/sheets/over.json")))["frames"]["res/game/img/over/ribbon.png"],
         CO + "btn_play.png": button(320, 110, *GREEN),
         CO + "board.png": {"size": [440, 420], "layers": [{"shape": "rect", "at": [0, 0], "size": [440, 420], "radius": 26, "fill": lin("#2a3a7a", "#5a3a8a", 420), "outline": {"width": 5, "paint": "#ffffff80"}}]},
         CO + "arrow.png": {"size": [40, 90], "layers": [{"shape": "polygon", "points": [[20, 0], [40, 30], [28, 30], [28, 90], [12, 90], [12, 30], [0, 30]], "fill": "#ffffffc0"}]}}
    for i, col in enumerate(BALLS):
        f[CO + "ball%d.png" % i] = {"size": [64, 64], "layers": bubble(32, 32, 29, *col)}
    for name, col, glyph in COURSES:
        f[CO + name + ".png"] = {"size": [96, 96], "layers": bubble(48, 48, 44, col[0], col[1], col[2]) + [
            {"shape": "text", "text": glyph, "font": "DejaVuSans-Bold", "size": 44, "center": [48, 50], "fill": "#ffffff", "outline": {"width": 3, "paint": col[2]}}]}
    return f


def course_anim_layout(name):
    balls = []
    for row in range(3):
        for col in range(6 - (row % 2)):
            x = -160 + col * 64 + (32 if row % 2 else 0)
            balls.append(N("Sprite", "b%d_%d" % (row, col), frame=CO + "ball%d.png" % ((row * 3 + col) % 4), pos=[x, 150 - row * 56]))
    children = [N("Sprite", "board", frame=CO + "board.png", pos=[0, 60])] + balls + [
        N("Sprite", "feature", frame=CO + name + ".png", pos=[0, 94]),
        N("Sprite", "arrow", frame=CO + "arrow.png", pos=[0, -70]),
        N("Sprite", "shot", frame=CO + "ball1.png", pos=[0, -120])]
    tl = {"fps": 60, "duration": 90, "animations": [{"name": "loop", "start": 0, "end": 90}],
          "tracks": [{"node": "root/shot", "property": "position", "keys": [
              {"frame": 0, "value": [0, -120], "ease": "in"}, {"frame": 36, "value": [0, 40]}, {"frame": 60, "value": [0, 40], "ease": "instant"}, {"frame": 61, "value": [0, -120]}]},
              {"node": "root/shot", "property": "opacity", "keys": [{"frame": 0, "value": 255}, {"frame": 36, "value": 255}, {"frame": 48, "value": 0}, {"frame": 60, "value": 0}, {"frame": 80, "value": 255}]},
              {"node": "root/feature", "property": "scale", "keys": [
                  {"frame": 36, "value": [1, 1], "ease": "out"}, {"frame": 46, "value": [1.35, 1.35], "ease": "in"}, {"frame": 58, "value": [1, 1]}]},
              {"node": "root/arrow", "property": "opacity", "keys": [{"frame": 0, "value": 220}, {"frame": 45, "value": 90}, {"frame": 90, "value": 220}]}],
          "events": []}
    return layout(name, [N("Node", "root", children=children)], tl)


def course_card_layout():
    return layout("CourseDialog", [
        N("Sprite", "bg", frame=CO + "card.png", pos=[0, -20]),
        N("Sprite", "ribbon", frame=CO + "ribbon.png", pos=[0, 400]),
        N("Sprite", "title", pos=[0, 408]),
        text("tip", "", 28, [0, -330], colour="#1a3a6a", area=[540, 110]),
        N("Button", "btn", normal=CO + "btn_play.png", pos=[0, -440], children=[N("Sprite", "title", pos=[160, 56])])])


# --- language pictures and texts -----------------------------------------------------------------
# key: (picture size, english, french, german, spanish)
PICTURES = {
    "label_btn_play": (44, "Play", "Jouer", "Spielen", "Jugar"),
    "label_popallbubbles_title": (38, "Pop all the bubbles!", "Éclate toutes les bulles !", "Platze alle Blasen!", "¡Revienta todas las burbujas!"),
    "label_savedragon_title": (38, "Save the dragons!", "Sauve les dragons !", "Rette die Drachen!", "¡Salva a los dragones!"),
    "label_leadnya_title": (38, "Lead the cat to the top!", "Guide le chat en haut !", "Führe die Katze nach oben!", "¡Lleva al gato arriba!"),
    "label_hitcoin_title": (38, "Hit the coins!", "Touche les pièces !", "Triff die Münzen!", "¡Golpea las monedas!"),
    "dov_la_play": (48, "Play", "Jouer", "Spielen", "Jugar"),
    "dpr_la_boosters": (34, "Pick your boosters", "Choisis tes bonus", "Wähle deine Booster", "Elige tus potenciadores"),
    "dpr_ti_boosts": (52, "Boosters", "Bonus", "Booster", "Potenciadores"),
    "label_shop_title": (52, "Booster Shop", "Boutique", "Booster-Laden", "Tienda"),
    "score": (40, "Score", "Score", "Punkte", "Puntos"),
    "rewards": (40, "Rewards", "Récompenses", "Belohnung", "Premios"),
    "label_btn_next": (46, "Next", "Suivant", "Weiter", "Siguiente"),
    "label_btn_claim": (44, "Claim", "Prendre", "Nehmen", "Recoger"),
    "label_revive_title": (52, "Continue?", "Continuer ?", "Weiter?", "¿Continuar?"),
    "label_btn_play_2": (34, "+5 balls", "+5 bulles", "+5 Kugeln", "+5 bolas"),
    "label_btn_continue": (32, "Free", "Gratuit", "Gratis", "Gratis"),
    "label_outofbubbles_title": (40, "Out of bubbles!", "Plus de bulles !", "Keine Blasen mehr!", "¡Sin burbujas!"),
    "dov_la_retry": (48, "Retry", "Rejouer", "Nochmal", "Reintentar"),
    "label_pause_title": (52, "Paused", "Pause", "Pause", "Pausa"),
    "back": (40, "Home", "Accueil", "Start", "Inicio"),
    "retry": (40, "Restart", "Recommencer", "Neustart", "Reiniciar"),
    "resume": (46, "Resume", "Reprendre", "Weiter", "Continuar"),
    "label_quit_title": (52, "Quit level?", "Quitter ?", "Beenden?", "¿Salir?"),
    "label_retry_title": (52, "Restart?", "Recommencer ?", "Neustart?", "¿Reiniciar?"),
}
TEXTS = {
    "item_energy": ("Energy", "Énergie", "Energie", "Energía"),
    "item_tip_energy": ("The energy slot starts full: your first shot is an energy ball.", "La jauge d'énergie commence pleine : ton premier tir est une bulle d'énergie.", "Die Energieleiste startet voll: dein erster Schuss ist eine Energiekugel.", "La barra de energía empieza llena: tu primer disparo es una bola de energía."),
    "item_lightball": ("Light ball", "Bulle de lumière", "Lichtkugel", "Bola de luz"),
    "item_tip_lightball": ("Starts the level with a light ball that clears every ball it touches.", "Commence le niveau avec une bulle de lumière qui efface tout ce qu'elle touche.", "Startet das Level mit einer Lichtkugel, die alles löscht, was sie berührt.", "Empieza el nivel con una bola de luz que borra todo lo que toca."),
    "item_slot": ("Extra slot", "Place en plus", "Extra-Platz", "Hueco extra"),
    "item_tip_superlaunch": ("Adds a place to the shooter's ring: more balls to choose from.", "Ajoute une place à l'anneau du lanceur : plus de bulles au choix.", "Fügt dem Werferring einen Platz hinzu: mehr Kugeln zur Wahl.", "Añade un hueco al anillo del lanzador: más bolas para elegir."),
    "quit_dialog_desc": ("Leave the level? This attempt will be lost.", "Quitter le niveau ? Cette partie sera perdue.", "Level verlassen? Dieser Versuch geht verloren.", "¿Salir del nivel? Perderás este intento."),
    "challenge_restart_tip": ("Start this level again from the beginning?", "Recommencer ce niveau depuis le début ?", "Dieses Level von vorn beginnen?", "¿Empezar este nivel desde el principio?"),
    "settings_sound": ("Sound", "Son", "Ton", "Sonido"),
    "settings_bgm": ("Music", "Musique", "Musik", "Música"),
    "color_blind": ("Colour-blind", "Daltonien", "Farbenblind", "Daltónico"),
    "anim02_Shooter": ("Tap where you want to shoot. Match 3 of a colour to pop them!", "Touche où tu veux tirer. Aligne 3 bulles de même couleur !", "Tippe dorthin, wo du schießen willst. Triff 3 gleiche Farben!", "Toca donde quieras disparar. ¡Junta 3 del mismo color!"),
    "anim03_RotateBub": ("Tap the ring to swap the next ball.", "Touche l'anneau pour changer de bulle.", "Tippe auf den Ring, um die nächste Kugel zu tauschen.", "Toca el anillo para cambiar la siguiente bola."),
    "anim04_Energy": ("Pop balls to fill the energy slot, then tap it for an energy ball.", "Éclate des bulles pour remplir la jauge, puis touche-la.", "Platze Kugeln, um die Energie zu füllen, dann tippe darauf.", "Revienta bolas para llenar la energía y tócala."),
    "anim05_Salong": ("Free the dragons by popping the balls around them.", "Libère les dragons en éclatant les bulles autour.", "Befreie die Drachen, indem du die Kugeln um sie platzt.", "Libera a los dragones reventando las bolas de alrededor."),
    "anim06_Airbub": ("Air bubbles float away when you hit them.", "Les bulles d'air s'envolent quand tu les touches.", "Luftblasen fliegen davon, wenn du sie triffst.", "Las burbujas de aire se van volando al tocarlas."),
    "anim07_Spirit": ("Hit the spirit to collect it.", "Touche l'esprit pour le récolter.", "Triff den Geist, um ihn einzusammeln.", "Golpea al espíritu para recogerlo."),
    "anim08_Cloud": ("Clouds hide the balls behind them until you pop a neighbour.", "Les nuages cachent les bulles jusqu'à ce qu'une voisine éclate.", "Wolken verbergen Kugeln, bis ein Nachbar platzt.", "Las nubes ocultan bolas hasta que revientes una vecina."),
    "anim09_Lightning": ("A lightning ball clears its whole row.", "Une bulle éclair efface toute sa ligne.", "Eine Blitzkugel löscht ihre ganze Reihe.", "Una bola rayo borra toda su fila."),
    "anim10_Dyeing": ("The paint ball colours the balls around it.", "La bulle peinture colore les bulles autour.", "Die Farbkugel färbt die Kugeln um sie herum.", "La bola de pintura colorea las bolas de alrededor."),
    "anim11_Stone": ("Stones cannot be popped: drop them by clearing what holds them.", "Les pierres ne s'éclatent pas : fais-les tomber.", "Steine platzen nicht: lass sie fallen.", "Las piedras no revientan: hazlas caer."),
    "anim12_Ice": ("Ice breaks when a ball next to it pops.", "La glace casse quand une bulle voisine éclate.", "Eis bricht, wenn eine Nachbarkugel platzt.", "El hielo se rompe cuando revienta una bola vecina."),
    "anim13_Blackhole": ("The black hole swallows every ball you shoot into it.", "Le trou noir avale chaque bulle que tu y lances.", "Das schwarze Loch schluckt jede Kugel.", "El agujero negro se traga cada bola."),
    "anim14_Thornbub": ("Thorn balls pop the ball that hits them.", "Les bulles épines éclatent la bulle qui les touche.", "Dornkugeln zerplatzen die Kugel, die sie trifft.", "Las bolas de espinas revientan la bola que las toca."),
    "anim15_WoodBub": ("Wood needs two hits to break.", "Le bois doit être touché deux fois.", "Holz braucht zwei Treffer.", "La madera necesita dos golpes."),
    "anim16_Random": ("The mystery ball turns into a colour when you shoot.", "La bulle mystère prend une couleur quand tu tires.", "Die Rätselkugel nimmt beim Schuss eine Farbe an.", "La bola misteriosa toma un color al disparar."),
    "anim17_Intervalbub": ("These balls change colour after every shot.", "Ces bulles changent de couleur à chaque tir.", "Diese Kugeln wechseln nach jedem Schuss die Farbe.", "Estas bolas cambian de color tras cada disparo."),
    "anim18_Bomb": ("A bomb blows up every ball around it.", "Une bombe fait exploser les bulles autour.", "Eine Bombe sprengt alle Kugeln um sie herum.", "Una bomba hace estallar las bolas de alrededor."),
    "anim19_addbub": ("Hit this ball to get more shots.", "Touche cette bulle pour gagner des tirs.", "Triff diese Kugel für mehr Schüsse.", "Golpea esta bola para tener más disparos."),
    "anim20_halfcolor": ("Two-colour balls match either of their colours.", "Les bulles bicolores vont avec leurs deux couleurs.", "Zweifarbige Kugeln passen zu beiden Farben.", "Las bolas bicolores valen por sus dos colores."),
    "anim21_RangeBub": ("This ball pops everything in its range.", "Cette bulle éclate tout dans sa zone.", "Diese Kugel platzt alles in ihrer Reichweite.", "Esta bola revienta todo en su alcance."),
    "anim22_Rope": ("Cut the rope to drop what hangs on it.", "Coupe la corde pour faire tomber ce qui y pend.", "Zerschneide das Seil, damit alles fällt.", "Corta la cuerda para que caiga lo que cuelga."),
    "anim23_rebound": ("Bounce your shot off the walls to reach hidden balls.", "Fais rebondir ton tir sur les murs.", "Lass den Schuss von den Wänden abprallen.", "Haz rebotar el disparo en las paredes."),
    "anim24_Flyspirit": ("Flying spirits move: hit them as they pass.", "Les esprits volants bougent : touche-les au passage.", "Fliegende Geister bewegen sich: triff sie im Flug.", "Los espíritus voladores se mueven: dales al pasar."),
    "anim25_Propblast": ("The bomb booster blasts a wide area.", "Le bonus bombe fait exploser une grande zone.", "Der Bomben-Booster sprengt einen großen Bereich.", "El potenciador bomba arrasa una gran zona."),
    "anim26_Propcolour": ("The colour booster clears every ball of one colour.", "Le bonus couleur efface toutes les bulles d'une couleur.", "Der Farb-Booster löscht alle Kugeln einer Farbe.", "El potenciador de color borra todas las bolas de un color."),
    "anim27_Proplightning": ("The lightning booster strikes a whole line.", "Le bonus éclair frappe toute une ligne.", "Der Blitz-Booster trifft eine ganze Linie.", "El potenciador rayo golpea toda una línea."),
    "anim28_Proplaser": ("The laser booster aims far and straight.", "Le bonus laser vise loin et droit.", "Der Laser-Booster zielt weit und gerade.", "El potenciador láser apunta lejos y recto."),
}


def lan_sheets():
    for i, lang in enumerate(LANGS):
        path = os.path.join(ROOT, "art/sheets/lan_%s.json" % lang)
        sheet = json.load(open(path))
        sheet["fitText"] = True  # the asset tool grows a picture its text would overflow
        for key, row in PICTURES.items():
            name = "res/common/img/lan/%s/%s.png" % (lang, key)
            if name not in sheet["frames"]:  # a picture another screen drew first is kept
                sheet["frames"][name] = lan_picture(row[1 + i], row[0])
        with open(path, "w") as f:
            json.dump(sheet, f, indent=1, ensure_ascii=False)
            f.write("\n")


def string_tables():
    for i, lang in enumerate(LANGS):
        path = os.path.join(ROOT, "db/language/%s.xml" % lang)
        xml = open(path, encoding="utf-8").read()
        lines = []
        for key, row in TEXTS.items():
            if 'key="%s"' % key in xml: continue
            value = row[i].replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")
            lines.append('    <item key="%s" value="%s"/>\n' % (key, value))
        xml = xml.replace("</string>", "".join(lines) + "</string>")
        open(path, "w", encoding="utf-8").write(xml)


# --- the daily bonus's items ----------------------------------------------------------------------
REWARD_ITEMS = "res/common/img/reward/"
BONUS_ITEMS = "res/dialog/bonus/img/items/"


def scaled(picture, factor):
    """A picture description drawn `factor` times its size: every length scales (kept to three
    decimals), colour stops, rotations and a star's point count do not."""
    if isinstance(picture, dict):
        return {k: (v if k in ("stops", "rotation") or (k == "points" and isinstance(v, int)) else scaled(v, factor))
                for k, v in picture.items()}
    if isinstance(picture, list):
        return [scaled(v, factor) for v in picture]
    if isinstance(picture, (bool, str)):
        return picture
    return round(picture * factor, 3)


def bonus_item_frames(size=96):
    """The daily bonus and the reward bag show each item as the reward sheet draws it, at `size`."""
    rewards = json.load(open(os.path.join(ROOT, "art/sheets/reward.json")))["frames"]
    out = {}
    for item in [2, 101, 102, 103, 104, 105, 106, 107, 108, 1001, 1002]:
        source = rewards[REWARD_ITEMS + "item%d.png" % item]
        picture = scaled(source, size / source["size"][0])
        picture["size"] = [size, size]
        out[BONUS_ITEMS + "item%d.png" % item] = picture
    return out


# --- everything -----------------------------------------------------------------------------------
def merge_sheet(file, sheet, frames, also=None):
    path = os.path.join(ROOT, "art/sheets", file)
    doc = json.load(open(path)) if os.path.exists(path) else {"sheet": sheet, "frames": {}}
    doc["frames"].update(frames)
    if also:
        doc["also"] = sorted(set(doc.get("also", []) + also))
    write("art/sheets/" + file, doc)


def main():
    merge_sheet("next.json", "res/dialog/nextlevel/plist/next", next_frames(), ["plist/next"])
    write("art/sheets/nextshop.json", {"sheet": "res/dialog/nextlevel/plist/nextshop", "frames": shop_frames()})
    merge_sheet("over.json", "res/game/plist/over", over_frames(), ["plist/over"])
    merge_sheet("revive.json", "res/game/plist/revive", revive_frames())
    write("art/sheets/pause.json", {"sheet": "plist/pause", "frames": pause_frames()})
    merge_sheet("setting.json", "res/home/plist/setting", toggle_frames())
    merge_sheet("common.json", "res/common/plist/common", bonus_item_frames())
    write("art/sheets/quit.json", {"sheet": "plist/quit", "frames": confirm_frames("res/dialog/quit/img/")})
    write("art/sheets/restar.json", {"sheet": "plist/restar", "frames": confirm_frames("res/dialog/restart/img/")})
    write("art/sheets/course_card.json", {"sheet": "plist/course", "frames": course_frames()})
    write("art/fonts/level.json", {"fnt": "font/level.fnt", "face": "DejaVuSans-Bold", "size": 56, "chars": "0123456789Lv.",
                                   "color": "#ffffff", "outlineWidth": 4, "outlineColor": "#7a1010"})
    write("art/fonts/dlg_num.json", {"fnt": "font/dlg_num.fnt", "face": "DejaVuSans-Bold", "size": 48, "chars": "0123456789+x*",
                                     "color": "#fff3a0", "outlineWidth": 4, "outlineColor": "#7a3a00"})
    write("art/fonts/score_relive.json", {"fnt": "font/score_relive.fnt", "face": "DejaVuSans-Bold", "size": 48, "chars": "0123456789",
                                          "color": "#c8c8c8", "outlineWidth": 4, "outlineColor": "#4a4a4a"})
    write("720p/res/dialog/nextlevel/ui/NextLevelDialog.csb", start_layout("NextLevelDialog", "dov_la_play", False))
    write("720p/res/dialog/over/ui/GameFailDialogN.csb", start_layout("GameFailDialogN", "dov_la_retry", True))
    write("720p/res/dialog/nextlevel/ui/HelpDialog.csb", help_layout())
    write("720p/res/dialog/nextlevel/ui/NextShopDialog.csb", shop_layout())
    write("720p/res/game/ui/prop/tip.csb", tip_layout("tip", False))
    for i in range(3):
        write("720p/res/dialog/nextlevel/ui/tip%d.csb" % i, tip_layout("tip%d" % i, True))
    write("720p/res/game/ui/Animation/anim79_Hand.csb", hand_layout())
    write("720p/res/game/ui/Animation/anim14_FlyGold.csb", win_layout())
    write("720p/res/common/ui/getx.csb", getx_layout())
    write("720p/res/dialog/revive/ui/ReviveDialog.csb", revive_layout())
    write("720p/res/dialog/pause/ui/PauseDialog.csb", pause_layout())
    write("720p/res/dialog/quit/ui/quitDialog.csb", confirm_layout("quitDialog", "res/dialog/quit/img/", "btn_yes", 26, "btn_no", 27))
    write("720p/res/dialog/restart/ui/restartDialog.csb", confirm_layout("restartDialog", "res/dialog/restart/img/", "btn_ryes", 1316, "btn_playon", 1317))
    write("720p/res/dialog/Course/ui/CourseDialog.csb", course_card_layout())
    for name, _, _ in COURSES:
        write("720p/res/dialog/Course/ui/%s.csb" % name, course_anim_layout(name))
    lan_sheets()
    string_tables()


if __name__ == "__main__":
    main()
