#!/usr/bin/env python3
"""Draws Quillpad's pixel art and writes it into res/.

    tools/make_art.py [--preview DIR]

Writes res/Toolbar.bmp, res/Quillpad.ico, res/Document.ico,
res/Magnifier.cur and the desktop icons res/Quillpad-<size>.png. The icons
hold 16x16 and 32x32 images in 16 colours and 48x48 and 256x256 images in
32-bit colour. With --preview, enlarged PNG copies go to DIR as well.
Only the standard library is used, so the art can be rebuilt anywhere.
"""

import argparse
import math
import struct
import zlib
from pathlib import Path

RES_DIR = Path(__file__).resolve().parent.parent / "res"

# The 16-colour VGA palette as (red, green, blue). The toolbar recolours
# black, dark grey, light grey and white to the current 3-D colours, so
# button backgrounds must be light grey (index 7).
VGA = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]

BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, GREY = range(8)
DARK_GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)

# Letters used by the hand-drawn maps; '.' is the background.
MAP_COLOURS = {
    "k": BLACK, "r": MAROON, "o": OLIVE, "n": NAVY, "c": TEAL, "g": GREY,
    "d": DARK_GREY, "R": RED, "G": LIME, "y": YELLOW, "b": BLUE, "C": CYAN, "w": WHITE,
}

BUTTON_W, BUTTON_H = 16, 15


class Canvas:
    """A grid of palette indices; None marks a transparent pixel."""

    def __init__(self, width, height, fill=None):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.pixels[y][x]
        return None

    def fill_rect(self, left, top, right, bottom, colour):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.put(x, y, colour)

    def frame_rect(self, left, top, right, bottom, colour):
        for x in range(left, right + 1):
            self.put(x, top, colour)
            self.put(x, bottom, colour)
        for y in range(top, bottom + 1):
            self.put(left, y, colour)
            self.put(right, y, colour)

    def hline(self, left, right, y, colour):
        for x in range(left, right + 1):
            self.put(x, y, colour)

    def stamp(self, rows, left=0, top=0):
        assert len({len(row) for row in rows}) == 1, "ragged pixel map"
        for dy, row in enumerate(rows):
            for dx, letter in enumerate(row):
                if letter != ".":
                    self.put(left + dx, top + dy, MAP_COLOURS[letter])

    def paste(self, other, left, top):
        for y in range(other.height):
            for x in range(other.width):
                self.put(left + x, top + y, other.pixels[y][x])


def draw_page(canvas, left, top, right, bottom, fold, line_step=2, ink=DARK_GREY):
    """A white sheet with a folded top-right corner and lines of text."""
    corner = {(x, y): canvas.get(x, y)
              for y in range(top, top + fold + 1) for x in range(right - fold, right + 1)}
    canvas.fill_rect(left, top, right, bottom, WHITE)
    canvas.frame_rect(left, top, right, bottom, BLACK)
    for (x, y), old in corner.items():
        if x - (right - fold) > y - top:
            canvas.put(x, y, old)
    for i in range(fold + 1):
        canvas.put(right - fold + i, top + i, BLACK)
        canvas.put(right - fold, top + i, BLACK)
    canvas.hline(right - fold, right, top + fold, BLACK)
    for y in range(top + fold + 2, bottom - 1, line_step):
        canvas.hline(left + 2, right - 2, y, ink)


def drop_shadow(canvas, left, top, right, bottom, colour=DARK_GREY):
    """A one-pixel shadow below and right of a rectangle."""
    canvas.hline(left + 1, right + 1, bottom + 1, colour)
    for y in range(top + 1, bottom + 2):
        canvas.put(right + 1, y, colour)


# --- toolbar buttons ---------------------------------------------------------

def button_new():
    c = Canvas(BUTTON_W, BUTTON_H, GREY)
    c.stamp(["................",
             "...kkkkkkk......",
             "...kwwwwwkk.....",
             "...kwwwwwkwk....",
             "...kwwwwwkkkk...",
             "...kwwwwwwwwk...",
             "...kwwwwwwwwk...",
             "...kwwwwwwwwk...",
             "...kwwwwwwwwk...",
             "...kwwwwwwwwk...",
             "...kwwwwwwwwk...",
             "...kwwwwwwwwk...",
             "...kwwwwwwwwk...",
             "...kkkkkkkkkk...",
             "................"])
    return c


def button_open():
    c = Canvas(BUTTON_W, BUTTON_H, GREY)
    c.stamp(["..........kkk...",
             ".........k...k.k",
             "..............kk",
             ".kkkk........kkk",
             "kyoyok..........",
             "kooooykkkkkkk...",
             "koooooooooook...",
             "kooookkkkkkkkkkk",
             "koookyyyyyyyyyyk",
             "kookyyyyyyyyyyk.",
             "kokyyyyyyyyyyk..",
             "kkyyyyyyyyyyk...",
             "kkkkkkkkkkkk....",
             "................",
             "................"])
    return c


def button_save():
    c = Canvas(BUTTON_W, BUTTON_H, GREY)
    c.stamp(["................",
             ".kkkkkkkkkkkkkk.",
             ".knkwwwwwwwwknk.",
             ".knkwwwwwwwwknk.",
             ".knkwddddddwknk.",
             ".knkwwwwwwwwknk.",
             ".knkwddddddwknk.",
             ".knkwwwwwwwwknk.",
             ".knnkkkkkkkknnk.",
             ".knnnnnnnnnnnnk.",
             ".knnkkkkkkkknnk.",
             ".knnkggkkggknnk.",
             ".knnkggkkggknnk.",
             ".knnkggkkggknnk.",
             ".kkkkkkkkkkkkkk."])
    return c


def button_cut():
    c = Canvas(BUTTON_W, BUTTON_H, GREY)
    c.stamp(["....k.....k.....",
             "....k.....k.....",
             "....kk...kk.....",
             ".....k...k......",
             ".....kk.kk......",
             "......k.k.......",
             "......kkk.......",
             ".......k........",
             "......ndn.......",
             ".....n...n......",
             "..nnn.....nnn...",
             ".n...n...n...n..",
             ".n...n...n...n..",
             ".n...n...n...n..",
             "..nnn.....nnn..."])
    return c

def button_copy():
    c = Canvas(BUTTON_W, BUTTON_H, GREY)
    draw_page(c, 0, 0, 8, 10, 2)
    draw_page(c, 6, 4, 15, 14, 2)
    return c


def button_paste():
    c = Canvas(BUTTON_W, BUTTON_H, GREY)
    c.fill_rect(1, 2, 11, 13, OLIVE)
    c.frame_rect(1, 2, 11, 13, BLACK)
    c.fill_rect(4, 0, 8, 3, DARK_GREY)
    c.frame_rect(4, 0, 8, 3, BLACK)
    c.hline(5, 7, 1, WHITE)
    draw_page(c, 6, 5, 15, 14, 2)
    return c


def button_print():
    c = Canvas(BUTTON_W, BUTTON_H, GREY)
    c.stamp(["................",
             "....kkkkkkkk....",
             "....kwwwwwwk....",
             "....kwddddwk....",
             "....kwwwwwwk....",
             "..kkkkkkkkkkkk..",
             ".kwwwwwwwwwwwwk.",
             "kkkkkkkkkkkkkkkk",
             "k..............k",
             "k...........GG.k",
             "kddddddddddddddk",
             "kkkkkkkkkkkkkkkk",
             "..kwwwwwwwwwwk..",
             "..kwddddddddwk..",
             "..kkkkkkkkkkkk.."])
    return c

def button_about():
    c = Canvas(BUTTON_W, BUTTON_H, GREY)
    cx, cy, radius = 7.5, 7.0, 6.9
    for y in range(BUTTON_H):
        for x in range(BUTTON_W):
            d = math.hypot(x - cx, y - cy)
            if d <= radius - 1.0:
                c.put(x, y, BLUE)
            elif d <= radius:
                c.put(x, y, NAVY)
    c.stamp(["ww",
             "ww",
             "..",
             "ww",
             "ww",
             "ww",
             "ww",
             "ww"], 7, 3)
    c.put(6, 6, WHITE)
    c.hline(6, 9, 10, WHITE)
    return c


TOOLBAR_BUTTONS = [button_new, button_open, button_save, button_cut,
                   button_copy, button_paste, button_print, button_about]


def toolbar_strip():
    strip = Canvas(BUTTON_W * len(TOOLBAR_BUTTONS), BUTTON_H, GREY)
    for i, draw in enumerate(TOOLBAR_BUTTONS):
        strip.paste(draw(), i * BUTTON_W, 0)
    return strip


# --- icons ---------------------------------------------------------------------

def outline(canvas, colour=BLACK):
    """Gives every opaque shape a one-pixel rim on its transparent side."""
    rim = []
    for y in range(canvas.height):
        for x in range(canvas.width):
            if canvas.get(x, y) is None:
                continue
            if any(canvas.get(x + dx, y + dy) is None
                   for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                rim.append((x, y))
    for x, y in rim:
        canvas.put(x, y, colour)


def draw_quill(canvas, nib, tip, vane, scale):
    """A white feather from nib to tip with a dark shaft and black rim."""
    feather = Canvas(canvas.width, canvas.height)
    (nx, ny), (tx, ty) = nib, tip
    length = math.hypot(tx - nx, ty - ny)
    ux, uy = (tx - nx) / length, (ty - ny) / length
    for y in range(canvas.height):
        for x in range(canvas.width):
            px, py = x + 0.5 - nx, y + 0.5 - ny
            t = (px * ux + py * uy) / length
            side = px * -uy + py * ux
            if not 0.0 <= t <= 1.0:
                continue
            half = vane * math.sin(math.pi * (t - 0.22) / 0.78) if t > 0.22 else 0.0
            if abs(side) <= max(half, 0.75 * scale):
                feather.put(x, y, GREY if side < 0 else WHITE)
    outline(feather)
    for i in range(int(length * 2)):
        t = i / (length * 2)
        x, y = nx + ux * length * t, ny + uy * length * t
        if feather.get(int(x), int(y)) is not None and t < 0.95:
            feather.put(int(x), int(y), DARK_GREY if t > 0.2 else BLACK)
    for y in range(canvas.height):
        for x in range(canvas.width):
            if feather.pixels[y][x] is not None:
                canvas.put(x, y, feather.pixels[y][x])


QUILLPAD_16_PAD = [
    "................",
    "................",
    "kkkkkkkkkkkk....",
    "krrrrrrrrrrk....",
    "krrrrrrrrrrk....",
    "kkkkkkkkkkkk....",
    "kyRyyyyyyyyk....",
    "kcRcccccccck....",
    "kyRyyyyyyyyk....",
    "kcRcccccccck....",
    "kyRyyyyyyyyk....",
    "kcRcccccccck....",
    "kyRyyyyyyyyk....",
    "kcRcccccccck....",
    "kyRyyyyyyyyk....",
    "kkkkkkkkkkkk....",
]

QUILLPAD_16_QUILL = [
    "..............kk",
    ".............kwk",
    "............kwwk",
    "...........kwwgk",
    "..........kwwgk.",
    ".........kwwgk..",
    "........kwwgk...",
    ".......kwwgk....",
    "......kwgkk.....",
    "......kdk.......",
    ".....kdk........",
    ".....kk.........",
    "....k...........",
]

DOCUMENT_16 = [
    "..kkkkkkkk......",
    "..kwwwwwwkk.....",
    "..kwwwwwwkwk....",
    "..kwwwwwwkwwk...",
    "..kwwwwwwkkkkk..",
    "..kwwwwwwwwwwkd.",
    "..kwnnnnnnnnwkd.",
    "..kwwwwwwwwwwkd.",
    "..kwnnnnnnnnwkd.",
    "..kwwwwwwwwwwkd.",
    "..kwnnnnnnnnwkd.",
    "..kwwwwwwwwwwkd.",
    "..kwnnnnnwwwwkd.",
    "..kwwwwwwwwwwkd.",
    "..kkkkkkkkkkkkd.",
    "...dddddddddddd.",
]


def quillpad_icon(size):
    if size == 16:
        c = Canvas(16, 16)
        c.stamp(QUILLPAD_16_PAD)
        c.stamp(QUILLPAD_16_QUILL)
        return c
    s = size / 32
    c = Canvas(size, size)
    left, top, right, bottom = round(3 * s), round(6 * s), round(22 * s), round(30 * s)
    drop_shadow(c, left, top, right, bottom)
    c.fill_rect(left, top, right, bottom, YELLOW)
    c.frame_rect(left, top, right, bottom, BLACK)
    binding = max(2, round(4 * s))
    c.fill_rect(left + 1, top + 1, right - 1, top + binding, MAROON)
    c.hline(left, right, top + binding + 1, BLACK)
    step = max(2, round(3 * s))
    for y in range(top + binding + 1 + step, bottom, step):
        c.hline(left + 1, right - 1, y, TEAL)
    margin = left + max(2, round(4 * s))
    for y in range(top + binding + 2, bottom):
        c.put(margin, y, RED)
    draw_quill(c, nib=(14.5 * s, 25.5 * s), tip=(31.0 * s, 0.5 * s),
               vane=5.2 * s, scale=s)
    return c


def document_icon(size):
    if size == 16:
        c = Canvas(16, 16)
        c.stamp(DOCUMENT_16)
        return c
    s = size / 32
    c = Canvas(size, size)
    left, top, right, bottom = round(5 * s), round(1 * s), round(26 * s), round(30 * s)
    fold = max(3, round(7 * s))
    draw_page(c, left, top, right, bottom, fold, line_step=max(2, round(3 * s)), ink=NAVY)
    drop_shadow(c, left, top + fold, right, bottom)
    return c


# The large icon is drawn at half its size and enlarged, so that its lines
# keep the weight of the small ones.
LARGE_ICON_DRAWN_AT = 128


def icon_sizes(draw):
    """(canvas, bits per pixel) for every size an icon file holds."""
    large = enlarged(draw(LARGE_ICON_DRAWN_AT), PNG_ICON_SIZE // LARGE_ICON_DRAWN_AT)
    return [(draw(32), 4), (draw(16), 4), (draw(48), 32), (large, 32)]


# --- magnifier cursor ----------------------------------------------------------

CURSOR_SIZE = 32
LENS_CENTRE = (10, 10)


def magnifier_cursor():
    """Returns (pixels, hotspot): pixels hold 'k', 'w' or None per cell."""
    c = Canvas(CURSOR_SIZE, CURSOR_SIZE)
    cx, cy = LENS_CENTRE
    for y in range(CURSOR_SIZE):
        for x in range(CURSOR_SIZE):
            d = math.hypot(x - cx, y - cy)
            along = (x - cx + y - cy) / math.sqrt(2)
            across = abs(x - cx - (y - cy)) / math.sqrt(2)
            if 6.0 <= d <= 8.2:
                c.put(x, y, BLACK)
            elif 7.8 < along < 19.5 and across <= 1.9:
                c.put(x, y, BLACK)
    halo = Canvas(CURSOR_SIZE, CURSOR_SIZE)
    for y in range(CURSOR_SIZE):
        for x in range(CURSOR_SIZE):
            if c.get(x, y) is None and any(
                    c.get(x + dx, y + dy) == BLACK
                    for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                halo.put(x, y, WHITE)
    for y in range(CURSOR_SIZE):
        for x in range(CURSOR_SIZE):
            if halo.get(x, y) is not None:
                c.put(x, y, WHITE)
    return c, LENS_CENTRE


# --- file formats --------------------------------------------------------------

def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in VGA)


def info_header(width, height, bits, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0,
                       image_size, 0, 0, colours, 0)


def packed_rows(canvas, bits, value):
    """Bottom-up rows padded to 32 bits; value maps a pixel to its bits."""
    stride = (canvas.width * bits + 31) // 32 * 4
    data = bytearray()
    for y in reversed(range(canvas.height)):
        row = bytearray(stride)
        for x in range(canvas.width):
            v = value(canvas.pixels[y][x])
            bit = x * bits
            row[bit // 8] |= v << (8 - bits - bit % 8)
        data += row
    return bytes(data)


def bmp_file(canvas):
    bits = packed_rows(canvas, 4, lambda p: p)
    header = info_header(canvas.width, canvas.height, 4, len(bits), 16) + palette_bytes()
    offset = 14 + len(header)
    return struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset) + header + bits


def rgba(pixel):
    """A palette index as (red, green, blue, alpha); None is transparent."""
    return (0, 0, 0, 0) if pixel is None else VGA[pixel] + (0xFF,)


def enlarged(canvas, zoom):
    """The canvas with every pixel repeated zoom times in both directions."""
    big = Canvas(canvas.width * zoom, canvas.height * zoom)
    for y in range(big.height):
        for x in range(big.width):
            big.pixels[y][x] = canvas.pixels[y // zoom][x // zoom]
    return big


def icon_image_16_colours(canvas):
    xor = packed_rows(canvas, 4, lambda p: 0 if p is None else p)
    mask = packed_rows(canvas, 1, lambda p: 1 if p is None else 0)
    header = info_header(canvas.width, canvas.height * 2, 4, len(xor) + len(mask), 16)
    return header + palette_bytes() + xor + mask


def icon_image_32_bits(canvas):
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(canvas.pixels)
                   for r, g, b, a in map(rgba, row))
    mask = packed_rows(canvas, 1, lambda p: 1 if p is None else 0)
    header = info_header(canvas.width, canvas.height * 2, 32, len(xor) + len(mask), 0)
    return header + xor + mask


# Images from 256 pixels on are stored as PNG, as the platform expects.
PNG_ICON_SIZE = 256


def ico_file(images):
    """images: 16-colour canvases first, then 32-bit ones, as (canvas, bits)."""
    blobs = []
    for image, bits in images:
        if image.width >= PNG_ICON_SIZE:
            blobs.append(png_rgba_file(image))
        elif bits == 32:
            blobs.append(icon_image_32_bits(image))
        else:
            blobs.append(icon_image_16_colours(image))
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (image, bits), blob in zip(images, blobs):
        colours = 16 if bits == 4 else 0
        data += struct.pack("<BBBBHHII", image.width % 256, image.height % 256, colours, 0,
                            1, bits, len(blob), offset)
        offset += len(blob)
    return data + b"".join(blobs)


def cur_file(canvas, hotspot):
    xor = packed_rows(canvas, 1, lambda p: 1 if p == WHITE else 0)
    mask = packed_rows(canvas, 1, lambda p: 1 if p is None else 0)
    mono = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    blob = info_header(canvas.width, canvas.height * 2, 1, len(xor) + len(mask), 2) \
        + mono + xor + mask
    entry = struct.pack("<BBBBHHII", canvas.width, canvas.height, 2, 0,
                        hotspot[0], hotspot[1], len(blob), 22)
    return struct.pack("<HHH", 0, 2, 1) + entry + blob


def png_bytes(width, height, colour_type, rows):
    """A PNG of 8-bit samples; colour_type 2 is RGB, 6 is RGBA."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + \
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + \
        chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def png_file(canvas, zoom, backdrop=(0xFF, 0x00, 0xFF)):
    rows = []
    for row in canvas.pixels:
        line = b"".join(bytes(backdrop if p is None else VGA[p]) * zoom for p in row)
        rows += [line] * zoom
    return png_bytes(canvas.width * zoom, canvas.height * zoom, 2, rows)


def png_rgba_file(canvas):
    rows = [b"".join(bytes(rgba(p)) for p in row) for row in canvas.pixels]
    return png_bytes(canvas.width, canvas.height, 6, rows)


def main():
    parser = argparse.ArgumentParser(description="Writes Quillpad's bitmaps, icons and cursor.")
    parser.add_argument("--preview", type=Path, help="also write enlarged PNG copies here")
    args = parser.parse_args()

    toolbar = toolbar_strip()
    app_icons = icon_sizes(quillpad_icon)
    doc_icons = icon_sizes(document_icon)
    cursor, hotspot = magnifier_cursor()

    (RES_DIR / "Toolbar.bmp").write_bytes(bmp_file(toolbar))
    (RES_DIR / "Quillpad.ico").write_bytes(ico_file(app_icons))
    (RES_DIR / "Document.ico").write_bytes(ico_file(doc_icons))
    (RES_DIR / "Magnifier.cur").write_bytes(cur_file(cursor, hotspot))
    for image, _ in app_icons:
        (RES_DIR / f"Quillpad-{image.width}.png").write_bytes(png_rgba_file(image))

    if args.preview:
        args.preview.mkdir(parents=True, exist_ok=True)
        previews = {"Toolbar": (toolbar, 12), "Magnifier": (cursor, 12)}
        for name, icons in (("Quillpad", app_icons), ("Document", doc_icons)):
            for image, _ in icons:
                previews[f"{name}{image.width}"] = (image, max(1, 512 // image.width))
        for name, (canvas, zoom) in previews.items():
            (args.preview / f"{name}.png").write_bytes(png_file(canvas, zoom))


if __name__ == "__main__":
    main()
