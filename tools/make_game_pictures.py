#!/usr/bin/env python3
"""Draws the game's reference pictures into res/<id>.bmp. Deterministic: run it
again and the files come out byte for byte the same.

    python3 tools/make_game_pictures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bmp import write_bmp  # noqa: E402

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")

MARKER_YELLOW = (254, 233, 154)


def flat(colour):
    return lambda x, y: colour


PICTURES = {
    # The flat patch inside a board marker.
    187: (8, 7, flat(MARKER_YELLOW)),
}


def main():
    os.makedirs(RES, exist_ok=True)
    for pid, (w, h, pixel) in sorted(PICTURES.items()):
        write_bmp(os.path.join(RES, f"{pid}.bmp"), w, h, pixel)


if __name__ == "__main__":
    main()
