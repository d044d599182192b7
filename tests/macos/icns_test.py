#!/usr/bin/env python3
"""The bundle's icon as tavrin-icns writes it from the SVG: an icns container whose length
is its own, holding a PNG of each size macOS reads, each as large as its type says.
Usage: icns_test.py TAVRIN_ICNS ICON.svg OUT.icns"""
import struct
import subprocess
import sys

tool, svg, out = sys.argv[1:4]
subprocess.run([tool, svg, out], check=True)
data = open(out, "rb").read()
assert data[:4] == b"icns", data[:4]
assert struct.unpack(">I", data[4:8])[0] == len(data), "the header's length is not the file's"
expected = {b"icp4": 16, b"icp5": 32, b"icp6": 64, b"ic07": 128, b"ic08": 256, b"ic09": 512, b"ic10": 1024}
seen = {}
at = 8
while at < len(data):
    kind, length = data[at:at + 4], struct.unpack(">I", data[at + 4:at + 8])[0]
    png = data[at + 8:at + length]
    assert png[:8] == b"\x89PNG\r\n\x1a\n", f"{kind}: no PNG"
    width, height = struct.unpack(">II", png[16:24])  # IHDR follows the signature
    seen[kind] = (width, height)
    at += length
assert at == len(data), "the entries do not fill the file"
assert seen == {k: (v, v) for k, v in expected.items()}, seen
print("icns:", ", ".join(f"{k.decode()} {w}x{h}" for k, (w, h) in seen.items()))
