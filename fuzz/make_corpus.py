#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/: small valid files of
each format, made here so that nothing comes from outside. Run it again after
changing it; the files are committed."""

import io
import json
import os
import struct
import wave
import zipfile
import zlib
import gzip

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def zip_bytes(members, method=zipfile.ZIP_STORED):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", method) as z:
        for name, data in members:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = method
            info.external_attr = (0o40755 << 16 | 0x10) if name.endswith("/") else (0o100644 << 16)
            z.writestr(info, data)
    return buf.getvalue()


def raw_deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def wav_pcm(bits, channels, frames):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(bits // 8)
        w.setframerate(22050)
        w.writeframes(bytes((i * 37) & 0xFF for i in range(frames * channels * bits // 8)))
    return buf.getvalue()


def riff(fmt_chunk, data, extra_chunks=b""):
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_chunk)) + fmt_chunk + extra_chunks
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wav_float():
    fmt = struct.pack("<HHIIHH", 3, 1, 8000, 32000, 4, 32)
    return riff(fmt, b"".join(struct.pack("<f", i / 10.0) for i in range(-5, 5)))


def wav_adpcm():
    coefs = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]
    samples_per_block = 4
    block_align = 7 + (samples_per_block - 2) // 2
    ext = struct.pack("<HH", samples_per_block, len(coefs)) + b"".join(struct.pack("<hh", *c) for c in coefs)
    fmt = struct.pack("<HHIIHHH", 2, 1, 8000, 8000 * block_align // samples_per_block, block_align, 4, len(ext)) + ext
    block = struct.pack("<BhhH", 0, 16, 100, 50)[:7] + b"\x12"
    return riff(fmt, block * 3, b"fact" + struct.pack("<II", 4, 12))


def png(width, height, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def bmp(width, height):
    row = (width * 3 + 3) & ~3
    pixels = b"".join(b"".join(bytes((x * 80, y * 80, 200)) for x in range(width)).ljust(row, b"\0")
                      for y in range(height))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54) + header + pixels


# A 2x2 GIF with a four-colour table, LZW minimum code size 2.
GIF = bytes.fromhex(
    "47494638396102000200810000"  # header, 2x2, global table of 4
    "ff0000 00ff00 0000ff ffffff".replace(" ", "")
    + "2c000000000200020000" + "0203443405" + "00" + "3b")

TGA = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 2, 2, 32, 8) + bytes(range(16))

MODEL = """// MilkShape 3D ASCII

Frames: 30
Frame: 1

Meshes: 2
"body" 0 0
3
0 0.0 0.0 0.0 0.0 0.0 -1
0 1.0 0.0 0.0 1.0 0.0 -1
0 0.0 1.0 0.0 0.0 1.0 -1
1
0.0 0.0 1.0
1
0 0 1 2 0 0 0 1
"arm" 0 -1
3
0 0.0 0.0 1.0 0.0 0.0 0
0 1.0 0.0 1.0 1.0 0.0 0
0 0.0 1.0 1.0 0.0 1.0 0
2
0.0 0.0 1.0
0.0 1.0 0.0
1
0 0 1 2 0 1 0 1

Materials: 1
"skin"
0.2 0.2 0.2 1.0
0.8 0.8 0.8 1.0
0.0 0.0 0.0 1.0
0.0 0.0 0.0 1.0
0.0
1.0
"skin.png"
""

Bones: 0
GroupComments: 0
MaterialComments: 0
BoneComments: 0
ModelComment: 0
"""

PREFS = """[Options]
DisplayWidth=1280
DisplayHeight=720
DisplayAspectRatio=1.777778
Windowed=1
Theme=_fallback
CurrentGame=dance
SongsPerPlay=3
Language=en

[Game-dance]
Announcer=
Theme=_fallback
DefaultModifiers=1x, Overhead
"""

INI_CONTINUED = "; comment\n[Section A]\nKey=one \\\ntwo\n  Spaced Key  = value with blanks \n[Section B]\nEmpty=\nKey=1\r\n"

METRICS = """[Global]
FallbackTheme=_fallback

[Common]
ScreenWidth=854
ScreenHeight=480
PortraitLetterboxMenus=false

[ScreenBase]
Class="Screen"
TimerSeconds=30

[ScreenChild]
Fallback="ScreenBase"
TimerSeconds=20
"""

METRICS_SHORT = "[Global]\nFallbackTheme=_fallback\n====\nScreenWidth=640\nScreenHeight=480\n"

XML = """<?xml version='1.0' encoding='UTF-8'?>
<Stats>
  <!-- a comment -->
  <General Name='Machine &amp; cabinet' Count="3">
    <Song Dir='Songs/A/'>text &lt;here&gt;</Song>
    <Empty/>
  </General>
</Stats>
"""

MSD = """#TITLE:A Song;
#ARTIST:Someone\\:else;
#BPMS:0.000=120.000,32.000=240.000;
#NOTES:
     dance-single:
     :
     Beginner:
     1:
     0,0,0,0,0:
0000
1000
// a comment
0100
0010
;
#MISSING:semicolon
#NEXT:value;
"""

CSV = 'Name,Score,Comment\n"Alice","100","said ""hi"""\n"Bob",95,"two\nlines"\nlast,,\n'

JSON = {"Name": "profile", "Values": [1, 2.5, True, None, "text"], "Nested": {"a": [], "b": {}}}


def frame(message):
    body = json.dumps(message, separators=(",", ":")).encode()
    return b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body


REQUESTS = [
    {"seq": 1, "type": "request", "command": "initialize",
     "arguments": {"adapterID": "fuzz", "linesStartAt1": True, "supportsVariableType": True}},
    {"seq": 2, "type": "request", "command": "setBreakpoints",
     "arguments": {"source": {"path": "/Themes/_fallback/Scripts/a.lua"},
                   "breakpoints": [{"line": 3}, {"line": 10, "condition": "x > 1", "hitCondition": "2"}]}},
    {"seq": 3, "type": "request", "command": "setFunctionBreakpoints",
     "arguments": {"breakpoints": [{"name": "Foo"}]}},
    {"seq": 4, "type": "request", "command": "configurationDone"},
    {"seq": 5, "type": "request", "command": "threads"},
    {"seq": 6, "type": "request", "command": "pause", "arguments": {"threadId": 1}},
    {"seq": 7, "type": "request", "command": "stackTrace", "arguments": {"threadId": 1}},
    {"seq": 8, "type": "request", "command": "evaluate", "arguments": {"expression": "1 + 1", "frameId": 0}},
    {"seq": 9, "type": "request", "command": "continue", "arguments": {"threadId": 1}},
    {"seq": 10, "type": "request", "command": "disconnect", "arguments": {}},
]


def main():
    put("zip", "stored.zip", zip_bytes([("Songs/", b""), ("Songs/a.txt", b"hello zip\n")]))
    put("zip", "deflated.zip", zip_bytes([("readme.txt", b"r" * 300), ("Data/x.ini", b"[A]\nb=c\n")],
                                         zipfile.ZIP_DEFLATED))
    put("zip", "nested.zip", zip_bytes([("inner.zip", zip_bytes([("in.txt", b"inside")]))]))

    put("gzip", "hello.gz", gzip.compress(b"hello gzip\n" * 20, mtime=0))
    put("gzip", "empty.gz", gzip.compress(b"", mtime=0))
    text = b"raw deflate stream " * 10
    put("gzip", "raw-deflate.bin", struct.pack("<I", len(text)) + raw_deflate(text))

    put("wav", "pcm16-stereo.wav", wav_pcm(16, 2, 20))
    put("wav", "pcm8-mono.wav", wav_pcm(8, 1, 20))
    put("wav", "float32.wav", wav_float())
    put("wav", "adpcm.wav", wav_adpcm())

    put("model", "two-meshes.txt", MODEL)

    put("image", "rgba.png", png(2, 2, bytes([255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 9, 9, 9, 0])))
    put("image", "palette.gif", GIF)
    put("image", "rgb.bmp", bmp(3, 2))
    put("image", "rgba.tga", TGA)

    put("prefs", "Preferences.ini", PREFS)
    put("prefs", "continued.ini", INI_CONTINUED)

    put("metrics", "metrics.ini", METRICS)
    put("metrics", "common-marker.ini", METRICS_SHORT)

    put("xml", "stats.xml", XML)
    put("msd", "song.sm", MSD)
    put("csv", "table.csv", CSV)
    put("json", "profile.json", json.dumps(JSON, indent=1))

    put("luadebug_frame", "session.bin", b"".join(frame(r) for r in REQUESTS))
    put("luadebug_frame", "extra-header.bin",
        b"Content-Type: application/vscode-jsonrpc\r\n" + frame(REQUESTS[0]))
    put("luadebug_request", "session.bin", b"\0".join(json.dumps(r).encode() for r in REQUESTS))


if __name__ == "__main__":
    main()
