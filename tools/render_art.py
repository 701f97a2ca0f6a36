#!/usr/bin/env python3
"""Renders Quillpad's art from the SVG sources in res/art/ into the files the
program and its packages use.

    tools/render_art.py OUT_DIR

Writes into OUT_DIR:
  Quillpad.ico, Document.ico  16 and 32 px in 16 colours for old shells, then
                              16, 20, 24, 32, 40, 48, 64 and 256 px in 32-bit
                              colour with alpha (256 stored as PNG)
  Toolbar-<n>.bmp             the eight toolbar images, n x (n - 1) each, side
                              by side in 16 colours, for n = 16, 20, 24 and 32
  Magnifier.cur               the print-preview zoom cursor
  quillpad-<n>.png            the application icon for the Linux hicolor theme

rsvg-convert draws every image; the rest is the standard library, so the same
sources give the same bytes on every machine with the same rsvg-convert.
"""

import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

ART_DIR = Path(__file__).resolve().parent.parent / "res" / "art"

# The 16-colour palette of the 4-bit images. The toolbar recolours black, dark
# grey, light grey and white to the current 3-D colours, so its backgrounds are
# light grey.
VGA = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, LIGHT_GREY, WHITE = 0, 7, 15

ICON_SIZES_TRUE_COLOUR = [16, 20, 24, 32, 40, 48, 64, 256]
ICON_SIZES_16_COLOURS = [32, 16]
PNG_ICON_SIZE = 256  # icon images from this size on are stored as PNG
HICOLOR_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]

TOOLBAR_BUTTONS = ["new", "open", "save", "cut", "copy", "paste", "print", "about"]
TOOLBAR_SIZES = [16, 20, 24, 32]  # image n x (n - 1) at 96, 120, 144, 192 DPI
TOOLBAR_DESIGN_SIZE = 16

CURSOR_SIZE = 32
CURSOR_HOTSPOT = (10, 10)

# Alpha at or above which a pixel counts as opaque in the images without alpha.
OPAQUE = 128

# The 16-colour images are drawn without smoothing and with an opaque shadow.
HARD_EDGES_CSS = "* { shape-rendering: crispEdges } .shadow { fill: #808080; fill-opacity: 1 }\n"


class Image:
    """Rows of (red, green, blue, alpha) tuples."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def cropped(self, height):
        return Image(self.width, height, self.rows[:height])


# --- drawing -----------------------------------------------------------------

def render(svg, width, height, css=None):
    command = ["rsvg-convert", "-w", str(width), "-h", str(height)]
    with tempfile.NamedTemporaryFile("w", suffix=".css") as sheet:
        if css:
            sheet.write(css)
            sheet.flush()
            command += ["-s", sheet.name]
        png = subprocess.run(command + [str(svg)], check=True, capture_output=True).stdout
    return read_png(png)


def read_png(data):
    """Decodes the 8-bit RGB or RGBA, non-interlaced PNGs that rsvg-convert writes."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    assert depth == 8 and colour_type in (2, 6) and interlace == 0, "unexpected PNG format"
    channels = 4 if colour_type == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        unfilter(kind, line, previous, channels)
        pixels = [tuple(line[x:x + channels]) for x in range(0, stride, channels)]
        rows.append([p if channels == 4 else p + (255,) for p in pixels])
        previous = line
    return Image(width, height, rows)


def unfilter(kind, line, previous, bpp):
    for i in range(len(line)):
        left = line[i - bpp] if i >= bpp else 0
        up = previous[i]
        up_left = previous[i - bpp] if i >= bpp else 0
        if kind == 1:
            line[i] = (line[i] + left) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + up) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            line[i] = (line[i] + paeth(left, up, up_left)) & 0xFF


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def nearest_colour(pixel):
    r, g, b = pixel[:3]
    return min(range(16), key=lambda i: (VGA[i][0] - r) ** 2 + (VGA[i][1] - g) ** 2
               + (VGA[i][2] - b) ** 2)


def palette_indices(image, background=None):
    """Palette index per pixel; None (clear) or background where not opaque."""
    return [[nearest_colour(p) if p[3] >= OPAQUE else background for p in row]
            for row in image.rows]


# --- file formats ------------------------------------------------------------

def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in VGA)


def info_header(width, height, bits, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 0, 0,
                       colours, 0)


def packed_rows(rows, bits, value):
    """Bottom-up rows padded to 32 bits; value maps a cell to its bits."""
    width = len(rows[0])
    stride = (width * bits + 31) // 32 * 4
    data = bytearray()
    for row in reversed(rows):
        packed = bytearray(stride)
        for x, cell in enumerate(row):
            bit = x * bits
            packed[bit // 8] |= value(cell) << (8 - bits - bit % 8)
        data += packed
    return bytes(data)


def bmp_file(indices):
    bits = packed_rows(indices, 4, lambda p: p)
    header = info_header(len(indices[0]), len(indices), 4, len(bits), 16) + palette_bytes()
    offset = 14 + len(header)
    return struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset) + header + bits


def and_mask(rows, clear):
    return packed_rows(rows, 1, lambda cell: 1 if clear(cell) else 0)


def icon_image_16_colours(image):
    indices = palette_indices(image)
    xor = packed_rows(indices, 4, lambda p: 0 if p is None else p)
    mask = and_mask(indices, lambda p: p is None)
    header = info_header(image.width, image.height * 2, 4, len(xor) + len(mask), 16)
    return header + palette_bytes() + xor + mask


def icon_image_true_colour(image):
    if image.width >= PNG_ICON_SIZE:
        return png_file(image)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(image.rows) for r, g, b, a in row)
    mask = and_mask(image.rows, lambda p: p[3] == 0)
    header = info_header(image.width, image.height * 2, 32, len(xor) + len(mask), 0)
    return header + xor + mask


def ico_file(images):
    """images: (image, bits per pixel), in the order the file lists them."""
    blobs = [icon_image_16_colours(image) if bits == 4 else icon_image_true_colour(image)
             for image, bits in images]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (image, bits), blob in zip(images, blobs):
        colours = 16 if bits == 4 else 0
        data += struct.pack("<BBBBHHII", image.width % 256, image.height % 256, colours, 0, 1,
                            bits, len(blob), offset)
        offset += len(blob)
    return data + b"".join(blobs)


def cur_file(image, hotspot):
    indices = palette_indices(image)
    xor = packed_rows(indices, 1, lambda p: 1 if p == WHITE else 0)
    mask = and_mask(indices, lambda p: p is None)
    mono = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    blob = info_header(image.width, image.height * 2, 1, len(xor) + len(mask), 2) + mono \
        + xor + mask
    entry = struct.pack("<BBBBHHII", image.width, image.height, 2, 0, hotspot[0], hotspot[1],
                        len(blob), 22)
    return struct.pack("<HHH", 0, 2, 1) + entry + blob


def png_file(image):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + \
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in image.rows)
    ihdr = struct.pack(">IIBBBBB", image.width, image.height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + \
        chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# --- the art -----------------------------------------------------------------

def icon(name, size, css=None):
    """Small sizes are drawn on their own pixel grid as <name>-<size>.svg."""
    hinted = ART_DIR / f"{name}-{size}.svg"
    return render(hinted if hinted.exists() else ART_DIR / f"{name}.svg", size, size, css)


def icon_images(name):
    sixteen = [(icon(name, size, HARD_EDGES_CSS), 4) for size in ICON_SIZES_16_COLOURS]
    return sixteen + [(icon(name, size), 32) for size in ICON_SIZES_TRUE_COLOUR]


def toolbar_strip(size):
    """The buttons side by side; lines stay whole pixels, thicker only at 32."""
    line_pixels = size // TOOLBAR_DESIGN_SIZE
    css = f".ink {{ stroke-width: {line_pixels * TOOLBAR_DESIGN_SIZE / size:.4f} }}\n"
    strip = [[] for _ in range(size - 1)]
    for button in TOOLBAR_BUTTONS:
        image = render(ART_DIR / "toolbar" / f"{button}.svg", size, size, css).cropped(size - 1)
        for row, cells in zip(strip, palette_indices(image, LIGHT_GREY)):
            row += cells
    return strip


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    (out / "Quillpad.ico").write_bytes(ico_file(icon_images("quillpad")))
    (out / "Document.ico").write_bytes(ico_file(icon_images("document")))
    for size in TOOLBAR_SIZES:
        (out / f"Toolbar-{size}.bmp").write_bytes(bmp_file(toolbar_strip(size)))
    cursor = render(ART_DIR / "magnifier.svg", CURSOR_SIZE, CURSOR_SIZE)
    (out / "Magnifier.cur").write_bytes(cur_file(cursor, CURSOR_HOTSPOT))
    for size in HICOLOR_SIZES:
        (out / f"quillpad-{size}.png").write_bytes(png_file(icon("quillpad", size)))


if __name__ == "__main__":
    main()
