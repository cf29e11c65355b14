#!/usr/bin/env python3
"""The bytes that ncurses (through Python's curses module) writes to draw the same frames.

Usage: curses_bytes.py FRAMES-FILE TERM [own|pc]
The frames file is the one bench/render_bytes writes. Each frame is drawn cell by cell into the
standard screen with its colours and blink, the cursor placed and shown or hidden as the frame
says, then refreshed. In the terminal's own colours ("own") the normal colours are the default
pair and the bar's the reverse video of it, as the program draws them; on a terminal without
colour every coloured background is reverse video; otherwise ("pc", the default) every attribute
is a colour pair; endwin follows the last frame. The program runs in a pseudo-terminal of
80 x 25 whose output is counted per refresh. Prints one line per frame, "<frame> <bytes>" (the
bytes of initscr go with the first frame), then "endwin <bytes>".
"""
import curses
import fcntl
import locale
import os
import pty
import select
import struct
import sys
import termios

ROWS, COLUMNS = 25, 80
# The PC numbers its colours blue-first, the terminal red-first.
TERMINAL_COLOUR = [0, 4, 2, 6, 1, 5, 3, 7]
QUIET_SECONDS = 0.2  # the output of a refresh is taken as complete after this long without more


def read_frames(path):
    with open(path, encoding="utf-8") as file:
        lines = file.read().split("\n")
    frames = []
    at = 0
    while at + 1 + 2 * ROWS <= len(lines):
        row, column, visible = (int(x) for x in lines[at].split())
        glyphs = lines[at + 1:at + 1 + 2 * ROWS:2]
        attributes = lines[at + 2:at + 2 + 2 * ROWS:2]
        cells = [[(glyphs[r][c], int(attributes[r][2 * c:2 * c + 2], 16))
                  for c in range(COLUMNS)] for r in range(ROWS)]
        frames.append((row, column, visible, cells))
        at += 1 + 2 * ROWS
    return frames


def colour_of(pc):
    return TERMINAL_COLOUR[pc & 7] + (8 if pc & 8 else 0)


NORMAL, BAR = 0x07, 0x70


def draw(frames, own_colours, sync_write, ack_read):
    locale.setlocale(locale.LC_ALL, "")
    screen = curses.initscr()
    colour = curses.has_colors()
    if colour:
        curses.start_color()
        if own_colours:
            curses.use_default_colors()
    curses.noecho()
    curses.raw()
    pairs = {}

    def look_of(attribute):
        blink = curses.A_BLINK if attribute & 0x80 else 0
        if not colour:
            return (curses.A_REVERSE if attribute & 0x70 else curses.A_NORMAL) | blink
        if own_colours and attribute == NORMAL:
            return curses.A_NORMAL
        if own_colours and attribute == BAR:
            return curses.A_REVERSE
        pair = attribute & 0x7F
        if pair not in pairs:
            number = len(pairs) + 1
            curses.init_pair(number, colour_of(attribute & 0x0F), colour_of(pair >> 4))
            pairs[pair] = number
        return curses.color_pair(pairs[pair]) | blink

    for row, column, visible, cells in frames:
        for r in range(ROWS):
            for c in range(COLUMNS):
                glyph, attribute = cells[r][c]
                look = look_of(attribute)
                try:
                    screen.addstr(r, c, glyph, look)
                except curses.error:
                    pass  # the bottom-right cell is written, only the cursor cannot move on
        try:
            curses.curs_set(1 if visible else 0)
        except curses.error:
            pass  # a terminal that cannot hide its cursor (vt100)
        screen.move(row - 1, column - 1)
        screen.refresh()
        sync_frame(sync_write, ack_read)
    curses.endwin()
    sync_frame(sync_write, ack_read)


def sync_frame(sync_write, ack_read):
    os.write(sync_write, b"f")
    os.read(ack_read, 1)


def count(master, sync_read, ack_write):
    counts = []
    pending = 0
    while True:
        ready, _, _ = select.select([master, sync_read], [], [])
        if master in ready:
            try:
                data = os.read(master, 65536)
            except OSError:
                data = b""
            if not data:
                break
            pending += len(data)
        if sync_read in ready and master not in ready:
            if not os.read(sync_read, 1):
                break
            while select.select([master], [], [], QUIET_SECONDS)[0]:
                data = os.read(master, 65536)
                if not data:
                    break
                pending += len(data)
            counts.append(pending)
            pending = 0
            os.write(ack_write, b"a")
    return counts


def main():
    frames = read_frames(sys.argv[1])
    term = sys.argv[2]
    own_colours = len(sys.argv) > 3 and sys.argv[3] == "own"
    sync_read, sync_write = os.pipe()
    ack_read, ack_write = os.pipe()
    pid, master = pty.fork()
    if pid == 0:
        os.close(sync_read)
        os.close(ack_write)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        os.environ["TERM"] = term
        os.environ.pop("LINES", None)
        os.environ.pop("COLUMNS", None)
        draw(frames, own_colours, sync_write, ack_read)
        os._exit(0)
    os.close(sync_write)
    os.close(ack_read)
    counts = count(master, sync_read, ack_write)
    os.waitpid(pid, 0)
    for index, bytes_written in enumerate(counts[:-1]):
        print(index, bytes_written)
    print("endwin", counts[-1])


if __name__ == "__main__":
    main()
