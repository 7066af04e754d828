"""Runs a command while COM42 of the Wine prefix is a terminal with a loop-back plug on its other end."""

import os
import subprocess
import sys
import threading
import tty


def echo(plug):
    while True:
        os.write(plug, os.read(plug, 4096))


def main():
    plug, port = os.openpty()
    tty.setraw(port)
    threading.Thread(target=echo, args=(plug,), daemon=True).start()

    link = os.path.join(os.environ["WINEPREFIX"], "dosdevices", "com42")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.ttyname(port), link)
    try:
        return subprocess.call(sys.argv[1:])
    finally:
        os.remove(link)


sys.exit(main())
