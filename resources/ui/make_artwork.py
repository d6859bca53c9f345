#!/usr/bin/env python3
"""Draws the pictures of the Mac model families as SVG files.

    python3 resources/ui/make_artwork.py      (writes the files next to it)

Start-card pictures (a stylised Mac of the family on a transparent ground,
560 x 466): HeroScan (iMac, also the general picture), HeroScanLaptop,
HeroScanMacMini, HeroScanMacStudio, HeroScanMacPro.

Idle application icons (the same Mac on the program's rounded tile in the
brand gradient, 1024 x 1024): DockIconIMac, DockIconMacBook,
DockIconMacMini, DockIconMacStudio, DockIconMacPro.

Only what Qt SVG (SVG Tiny 1.2) draws is used: paths, rectangles,
ellipses, linear and radial gradients, group transforms and opacity; no
filters and no clip paths.
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Brand colours (the theme's accent and secondary accent) and the metals.
ACCENT = "#6b45c2"
ACCENT_2 = "#ed6ba1"
INK = "#3d245c"
DEEP = "#29124d"


def linear(gid, stops, x1=0, y1=0, x2=0, y2=1):
    parts = [f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">']
    for offset, colour, *opacity in stops:
        o = f' stop-opacity="{opacity[0]}"' if opacity else ""
        parts.append(f'<stop offset="{offset}" stop-color="{colour}"{o}/>')
    parts.append("</linearGradient>")
    return "".join(parts)


def radial(gid, stops, cx=0.5, cy=0.5, r=0.5):
    parts = [f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}" fx="{cx}" fy="{cy}">']
    for offset, colour, *opacity in stops:
        o = f' stop-opacity="{opacity[0]}"' if opacity else ""
        parts.append(f'<stop offset="{offset}" stop-color="{colour}"{o}/>')
    parts.append("</radialGradient>")
    return "".join(parts)


def rrect(x, y, w, h, r, fill, extra=""):
    return f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" rx="{r:.2f}" ry="{r:.2f}" fill="{fill}" {extra}/>'


def floor_shadow(cx, cy, rx, ry, prefix, strength=0.35):
    return (
        "<defs>" + radial(f"{prefix}shadow", [(0, "#000000", strength), (0.6, "#000000", strength * 0.35), (1, "#000000", 0)]) + "</defs>"
        f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="url(#{prefix}shadow)"/>'
    )


def wallpaper(x, y, w, h, prefix):
    """The screen's picture: the brand gradient with soft waves, a menu bar
    and a small dock, kept inside the rectangle."""
    defs = (
        linear(f"{prefix}wall", [(0, DEEP), (0.55, ACCENT), (1, ACCENT_2)], 0, 0, 1, 1)
        + linear(f"{prefix}wave1", [(0, "#ffffff", 0.28), (1, "#ffffff", 0.02)], 0, 0, 1, 0)
        + linear(f"{prefix}wave2", [(0, ACCENT_2, 0.0), (1, "#ffb3d0", 0.45)], 0, 0, 1, 1)
        + linear(f"{prefix}gloss", [(0, "#ffffff", 0.18), (0.45, "#ffffff", 0.0)], 0, 0, 1, 1)
    )
    out = [f"<defs>{defs}</defs>", f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#{prefix}wall)"/>']

    def wave(y_left, y_right, c1, c2, fill):
        x2 = x + w
        return (
            f'<path d="M{x},{y_left:.1f} C{x + w * 0.35:.1f},{c1:.1f} {x + w * 0.65:.1f},{c2:.1f} {x2},{y_right:.1f} '
            f'L{x2},{y + h} L{x},{y + h} Z" fill="{fill}"/>'
        )

    out.append(wave(y + h * 0.55, y + h * 0.35, y + h * 0.30, y + h * 0.75, f"url(#{prefix}wave1)"))
    out.append(wave(y + h * 0.72, y + h * 0.58, y + h * 0.92, y + h * 0.45, f"url(#{prefix}wave2)"))
    # Menu bar.
    bar = max(4.0, h * 0.045)
    out.append(f'<rect x="{x}" y="{y}" width="{w}" height="{bar:.1f}" fill="#ffffff" fill-opacity="0.22"/>')
    # Dock with a few tiles.
    tile = h * 0.075
    count = 6
    gap = tile * 0.3
    dock_w = count * tile + (count + 1) * gap
    dock_h = tile + 2 * gap * 0.8
    dx = x + (w - dock_w) / 2
    dy = y + h - dock_h - h * 0.035
    out.append(rrect(dx, dy, dock_w, dock_h, dock_h * 0.3, "#ffffff", 'fill-opacity="0.28"'))
    colours = ["#8fd3ff", "#ffd36b", "#7ee0a1", "#ff8f8f", "#c7a6ff", "#ffffff"]
    for i in range(count):
        tx = dx + gap + i * (tile + gap)
        out.append(rrect(tx, dy + gap * 0.8, tile, tile, tile * 0.24, colours[i], 'fill-opacity="0.95"'))
    out.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#{prefix}gloss)"/>')
    return "".join(out)


# ---------------------------------------------------------------------------
# The families, each drawn in a 560 x 466 box.


def imac(p):
    defs = (
        linear(f"{p}body", [(0, "#c6b5f0"), (1, "#9b84dc")], 0, 0, 0, 1)
        + linear(f"{p}chin", [(0, "#b7a2ec"), (1, "#8f76d6")], 0, 0, 0, 1)
        + linear(f"{p}stand", [(0, "#a48ee2"), (0.5, "#8a70d2"), (1, "#6e55b8")], 0, 0, 0, 1)
        + linear(f"{p}foot", [(0, "#b9a6ee"), (1, "#7a61c4")], 0, 0, 0, 1)
        + linear(f"{p}edge", [(0, "#ffffff", 0.8), (1, "#ffffff", 0.1)], 0, 0, 0, 1)
    )
    out = [f"<defs>{defs}</defs>", floor_shadow(280, 430, 150, 16, p)]
    # Stand: a slanted plate behind the chin, then the flat foot.
    out.append(f'<path d="M228,300 L332,300 L350,418 L210,418 Z" fill="url(#{p}stand)"/>')
    out.append(rrect(196, 412, 168, 12, 6, f"url(#{p}foot)"))
    # Panel: white bezel on top, coloured chin below.
    out.append(rrect(48, 26, 464, 318, 16, f"url(#{p}body)"))
    out.append(f'<path d="M48,270 L512,270 L512,328 Q512,344 496,344 L64,344 Q48,344 48,328 Z" fill="url(#{p}chin)"/>')
    out.append(rrect(56, 34, 448, 236, 9, "#f4f2f8"))
    out.append(wallpaper(68, 46, 424, 214, p))
    out.append(rrect(48, 26, 464, 318, 16, "none", f'stroke="url(#{p}edge)" stroke-width="2"'))
    return "".join(out)


def laptop(p):
    defs = (
        linear(f"{p}lid", [(0, "#dfe2e8"), (1, "#b7bcc6")], 0, 0, 0, 1)
        + linear(f"{p}base", [(0, "#eef0f4"), (0.45, "#cfd3da"), (1, "#9aa0ab")], 0, 0, 0, 1)
        + linear(f"{p}lip", [(0, "#8c929d"), (1, "#c3c7cf")], 0, 0, 0, 1)
    )
    out = [f"<defs>{defs}</defs>", floor_shadow(280, 404, 240, 18, p)]
    # Lid: aluminium edge, black bezel, the screen and the camera housing.
    out.append(f'<path d="M92,58 Q92,36 114,36 L446,36 Q468,36 468,58 L468,356 L92,356 Z" fill="url(#{p}lid)"/>')
    out.append(f'<path d="M97,60 Q97,41 116,41 L444,41 Q463,41 463,60 L463,354 L97,354 Z" fill="#16171b"/>')
    out.append(wallpaper(108, 52, 344, 294, p))
    out.append(f'<path d="M256,52 L304,52 L304,58 Q304,63 299,63 L261,63 Q256,63 256,58 Z" fill="#16171b"/>')
    out.append('<circle cx="280" cy="57" r="2.2" fill="#2c3340"/>')
    # Base: the deck seen edge-on, wider than the lid, with the opening lip.
    out.append(f'<path d="M44,356 L516,356 L522,370 Q522,382 508,384 L52,384 Q38,382 38,370 Z" fill="url(#{p}base)"/>')
    out.append(f'<path d="M236,356 L324,356 L320,363 Q318,366 314,366 L246,366 Q242,366 240,363 Z" fill="url(#{p}lip)"/>')
    out.append('<path d="M44,356 L516,356" stroke="#ffffff" stroke-opacity="0.7" stroke-width="1.5"/>')
    return "".join(out)


def box(p, cx, top_y, width, depth, height, radius, top_stops, side_stops, front_details):
    """A rounded box seen from the front and a little above: its top face
    (a rounded rectangle foreshortened to `depth`) over its front side."""
    defs = linear(f"{p}top", top_stops, 0, 0, 0, 1) + linear(f"{p}side", side_stops, 0, 0, 0, 1)
    x = cx - width / 2
    ry = radius * depth / width
    out = [f"<defs>{defs}</defs>"]
    # Side: the top face moved down by the height, joined to the top face.
    out.append(
        f'<rect x="{x:.1f}" y="{top_y + height:.1f}" width="{width:.1f}" height="{depth:.1f}" rx="{radius:.1f}" ry="{ry:.1f}" fill="url(#{p}side)"/>'
    )
    out.append(
        f'<rect x="{x:.1f}" y="{top_y + depth / 2:.1f}" width="{width:.1f}" height="{height:.1f}" fill="url(#{p}side)"/>'
    )
    out.append(front_details(x, top_y + depth, width, height))
    # Top face, with a light rim along its front edge.
    out.append(
        f'<rect x="{x:.1f}" y="{top_y:.1f}" width="{width:.1f}" height="{depth:.1f}" rx="{radius:.1f}" ry="{ry:.1f}" fill="url(#{p}top)"/>'
    )
    out.append(
        f'<rect x="{x + 1:.1f}" y="{top_y + 1:.1f}" width="{width - 2:.1f}" height="{depth - 2:.1f}" rx="{radius:.1f}" ry="{ry:.1f}" '
        'fill="none" stroke="#ffffff" stroke-opacity="0.65" stroke-width="2"/>'
    )
    return "".join(out)


def port(x, y, w, h):
    return rrect(x, y, w, h, h / 2, "#2a2d33") + rrect(x + 1.5, y + 1.5, w - 3, h - 3, (h - 3) / 2, "#4a4f58")


def mac_mini(p):
    def front(x, y, w, h):
        out = [port(x + 40, y + h * 0.42, 20, 8), port(x + 68, y + h * 0.42, 20, 8)]
        out.append('<circle cx="%.1f" cy="%.1f" r="4.5" fill="#2a2d33"/>' % (x + 104, y + h * 0.42 + 4))
        out.append('<circle cx="%.1f" cy="%.1f" r="2.6" fill="#ffffff" fill-opacity="0.95"/>' % (x + w - 40, y + h * 0.45))
        return "".join(out)

    out = [floor_shadow(280, 352, 230, 24, p)]
    out.append(
        box(
            p, 280, 170, 400, 120, 64, 46,
            [(0, "#f4f5f8"), (1, "#cfd3da")],
            [(0, "#c9cdd4"), (0.4, "#b0b5be"), (1, "#7f858f")],
            front,
        )
    )
    return "".join(out)


def mac_studio(p):
    def front(x, y, w, h):
        out = [port(x + 34, y + h * 0.36, 18, 8), port(x + 60, y + h * 0.36, 18, 8)]
        out.append(rrect(x + 88, y + h * 0.36 + 1, 34, 6, 3, "#2a2d33"))
        out.append('<circle cx="%.1f" cy="%.1f" r="2.6" fill="#ffffff" fill-opacity="0.95"/>' % (x + w - 34, y + h * 0.40))
        # Ventilation holes along the bottom.
        holes = []
        n = 26
        for i in range(n):
            hx = x + 30 + i * (w - 60) / (n - 1)
            holes.append(f'<circle cx="{hx:.1f}" cy="{y + h - 12:.1f}" r="2.4" fill="#4b5058" fill-opacity="0.9"/>')
        out.extend(holes)
        return "".join(out)

    out = [floor_shadow(280, 402, 200, 24, p)]
    out.append(
        box(
            p, 280, 96, 320, 130, 168, 40,
            [(0, "#f4f5f8"), (1, "#ccd0d7")],
            [(0, "#d0d4da"), (0.5, "#b3b8c1"), (1, "#858b95")],
            front,
        )
    )
    return "".join(out)


def mac_pro(p):
    defs = (
        linear(f"{p}front", [(0, "#e6e8ec"), (1, "#b5bac3")], 0, 0, 0, 1)
        + linear(f"{p}side", [(0, "#c4c8cf"), (1, "#8a909a")], 0, 0, 1, 0)
        + linear(f"{p}handle", [(0, "#f7f8fa"), (0.5, "#c2c6cd"), (1, "#8d939c")], 0, 0, 1, 0)
        + radial(f"{p}hole", [(0, "#2a2d33"), (0.7, "#40454d"), (1, "#9aa0a9")])
    )
    out = [f"<defs>{defs}</defs>", floor_shadow(290, 440, 160, 18, p)]
    x, y, w, h = 170, 58, 220, 364
    depth = 46
    # Right side face in perspective.
    out.append(
        f'<path d="M{x + w},{y + 10} L{x + w + depth},{y - 8} L{x + w + depth},{y + h - 24} L{x + w},{y + h - 6} Z" fill="url(#{p}side)"/>'
    )
    # Handles: steel loops over the top, from the front edge to the back.
    for hx in (x + 24, x + w - 24):
        back_x = hx + depth * 0.75
        back_y = y - depth * 0.35
        out.append(
            f'<path d="M{hx},{y + 6} L{hx},{y - 22} Q{hx},{y - 40} {hx + 16},{y - 42} '
            f'L{back_x - 8},{back_y - 40} Q{back_x + 4},{back_y - 40} {back_x + 4},{back_y - 26} L{back_x + 4},{back_y + 4}" '
            f'fill="none" stroke="url(#{p}handle)" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>'
        )
    # Front with its lattice of holes.
    out.append(rrect(x, y, w, h, 18, f"url(#{p}front)"))
    r = 7.2
    dx = 2 * r + 4.6
    dy = dx * math.sqrt(3) / 2
    row = 0
    yy = y + 20
    while yy < y + h - 18:
        offset = (dx / 2) if row % 2 else 0
        xx = x + 20 + offset
        while xx < x + w - 18:
            out.append(f'<circle cx="{xx:.1f}" cy="{yy:.1f}" r="{r}" fill="url(#{p}hole)"/>')
            xx += dx
        yy += dy
        row += 1
    out.append(rrect(x + 1, y + 1, w - 2, h - 2, 17, "none", 'stroke="#ffffff" stroke-opacity="0.7" stroke-width="2"'))
    # Feet.
    for fx in (x + 18, x + w - 46):
        out.append(rrect(fx, y + h - 4, 28, 14, 5, "#9ba1aa"))
    return "".join(out)


FAMILIES = {
    "IMac": ("HeroScan", imac),
    "MacBook": ("HeroScanLaptop", laptop),
    "MacMini": ("HeroScanMacMini", mac_mini),
    "MacStudio": ("HeroScanMacStudio", mac_studio),
    "MacPro": ("HeroScanMacPro", mac_pro),
}


def svg(width, height, body):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n'
    )


def dock_icon(draw):
    """The program's rounded tile in the brand gradient with the Mac on it."""
    defs = (
        linear("tile", [(0, "#8a5ae0"), (0.55, ACCENT), (1, ACCENT_2)], 0, 0, 1, 1)
        + linear("tilegloss", [(0, "#ffffff", 0.35), (0.5, "#ffffff", 0.0)], 0, 0, 0, 1)
        + radial("tileglow", [(0, "#ffffff", 0.28), (1, "#ffffff", 0.0)], 0.5, 0.35, 0.55)
    )
    out = [f"<defs>{defs}</defs>"]
    # Soft drop shadow of the tile, in layers.
    for i, opacity in enumerate((0.05, 0.05, 0.06, 0.07)):
        grow = 14 - i * 4
        out.append(rrect(100 - grow, 112 - grow, 824 + 2 * grow, 824 + 2 * grow, 185 + grow, "#000000", f'fill-opacity="{opacity}"'))
    out.append(rrect(100, 100, 824, 824, 185, "url(#tile)"))
    out.append('<ellipse cx="512" cy="430" rx="400" ry="330" fill="url(#tileglow)"/>')
    out.append(rrect(100, 100, 824, 824, 185, "url(#tilegloss)"))
    out.append(rrect(102, 102, 820, 820, 183, "none", 'stroke="#ffffff" stroke-opacity="0.35" stroke-width="4"'))
    # The Mac, 560 x 466 scaled into the tile.
    scale = 1.18
    tx = 512 - 280 * scale
    ty = 530 - 233 * scale
    out.append(f'<g transform="translate({tx:.1f},{ty:.1f}) scale({scale})">{draw("i")}</g>')
    return "".join(out)


def main():
    for family, (hero_name, draw) in FAMILIES.items():
        with open(os.path.join(HERE, f"{hero_name}.svg"), "w") as f:
            f.write(svg(560, 466, draw("h")))
        with open(os.path.join(HERE, f"DockIcon{family}.svg"), "w") as f:
            f.write(svg(1024, 1024, dock_icon(draw)))
    print("wrote", len(FAMILIES) * 2, "pictures to", HERE)


if __name__ == "__main__":
    main()
