#!/usr/bin/env python3
"""Cuts one face of a font collection down to the characters the window's own texts use.

The window's texts are Chinese, and the system's Chinese face is a collection of tens of
megabytes per weight with 65,535 glyphs: loading it, and the tables shaping reads from it,
cost the window more time and memory than all its QML. A face of only the characters in
the sources (every character above ASCII found in the given files, and all of printable
ASCII) is a few hundred kilobytes with the very same outlines. Any other character, as in
a path, still comes from the system's faces by fallback.

usage: subset_font.py chars CHARACTERS SOURCE...
       subset_font.py cut COLLECTION FACE_FAMILY NEW_FAMILY OUTPUT CHARACTERS

"chars" writes the characters of the sources to the file CHARACTERS, and leaves the file
as it is when they are the same, so that an edit without new characters cuts nothing
again; "cut" cuts the face down to the characters of that file.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection


def characters(paths):
    found = {chr(c) for c in range(0x20, 0x7F)}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            found.update(c for c in f.read() if ord(c) >= 0x80)
    return found


def face_index(collection, family):
    for index, font in enumerate(TTCollection(collection, lazy=True).fonts):
        if font["name"].getDebugName(1) == family:
            return index
    sys.exit(f"{collection} holds no face of the family {family!r}")


def rename(font, family):
    """A changed font carries a name of its own (the font's licence asks it of modified
    versions), so it is never taken for the system's face of the original name."""
    style = font["name"].getDebugName(2) or "Regular"
    names = {
        1: family,
        3: f"{family} {style}",
        4: f"{family} {style}",
        6: f"{family.replace(' ', '')}-{style}",
        16: family,
        17: style,
    }
    table = font["name"]
    table.names = [n for n in table.names if n.nameID not in names]
    for name_id, text in names.items():
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)


def write_characters(output, sources):
    text = "".join(sorted(characters(sources)))
    if os.path.exists(output):
        with open(output, encoding="utf-8", newline="") as f:
            if f.read() == text:
                return
    with open(output, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def cut(collection, face_family, new_family, output, characters_file):
    with open(characters_file, encoding="utf-8", newline="") as f:
        text = f.read()
    options = subset.Options()
    options.font_number = face_index(collection, face_family)
    # fontTools' default features are the ones text shaping applies by default; the rest
    # (alternates, width variants) would only keep glyphs no text of the window asks for.
    # The copyright, licence and its address stay with the font (name IDs 0, 13, 14).
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14, 16, 17]
    font = subset.load_font(collection, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    rename(font, new_family)
    subset.save_font(font, output, options)


def main(argv):
    if len(argv) >= 4 and argv[1] == "chars":
        write_characters(argv[2], argv[3:])
    elif len(argv) == 7 and argv[1] == "cut":
        cut(*argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
