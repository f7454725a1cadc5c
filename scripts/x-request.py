#!/usr/bin/env python3
"""X requests made with the X library directly, for the scripts that drive a display.

  x-request.py move WINDOW X Y   moves a top-level window (its id as xwininfo prints it)
  x-request.py click X Y         clicks the primary button at a screen point, then parks the pointer
  x-request.py key-escape        presses and releases Escape
  x-request.py key-zoom-in       Ctrl+plus (the = key), which zooms a browser's page in a step
"""
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x11.XOpenDisplay(None))


def send(f, *args):
    f(d, *args)
    x11.XFlush(d)
    time.sleep(0.1)


if sys.argv[1] == "move":
    send(x11.XMoveWindow, ctypes.c_ulong(int(sys.argv[2], 0)), int(sys.argv[3]), int(sys.argv[4]))
elif sys.argv[1] == "key-escape":
    code = x11.XKeysymToKeycode(d, 0xff1b)
    send(xtst.XTestFakeKeyEvent, code, 1, 0)
    send(xtst.XTestFakeKeyEvent, code, 0, 0)
elif sys.argv[1] == "key-zoom-in":
    control, equal = x11.XKeysymToKeycode(d, 0xffe3), x11.XKeysymToKeycode(d, 0x3d)
    send(xtst.XTestFakeKeyEvent, control, 1, 0)
    send(xtst.XTestFakeKeyEvent, equal, 1, 0)
    send(xtst.XTestFakeKeyEvent, equal, 0, 0)
    send(xtst.XTestFakeKeyEvent, control, 0, 0)
else:
    send(xtst.XTestFakeMotionEvent, -1, int(sys.argv[2]), int(sys.argv[3]), 0)
    send(xtst.XTestFakeButtonEvent, 1, 1, 0)
    send(xtst.XTestFakeButtonEvent, 1, 0, 0)
    send(xtst.XTestFakeMotionEvent, -1, 1900, 1060, 0)
x11.XCloseDisplay(d)
