# Composes a few game screens (play, game over, highscores, name entry) from the
# generated pictures, for checking them by eye: python3 preview.py ASSET_DIR OUT_DIR
# writes PNG files through ImageMagick's convert.
import os, re, struct, sys, subprocess
D, OUT = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
def load(name):
    b = open(f"{D}/{name}", "rb").read()
    off, w, h = struct.unpack_from("<I", b, 10)[0], *struct.unpack_from("<ii", b, 18)
    stride = (w * 3 + 3) & ~3
    px = [[None]*w for _ in range(h)]
    for y in range(h):
        row = off + stride * (h - 1 - y)
        for x in range(w):
            bb, g, r = b[row+3*x:row+3*x+3]
            px[y][x] = (r, g, bb)
    return px
def blit(dst, src, sx, sy, w, h, dx, dy, keyed):
    for y in range(h):
        for x in range(w):
            p = src[sy+y][sx+x]
            if keyed and p == (4, 4, 4): continue
            if 0 <= dy+y < len(dst) and 0 <= dx+x < len(dst[0]):
                dst[dy+y][dx+x] = p
def save(px, name):
    h, w = len(px), len(px[0])
    with open(f"{OUT}/{name}.ppm", "wb") as f:
        f.write(b"P6 %d %d 255\n" % (w, h))
        f.write(bytes(c for row in px for p in row for c in p))
    subprocess.run(["convert", f"{OUT}/{name}.ppm", f"{OUT}/{name}.png"])
    os.remove(f"{OUT}/{name}.ppm")
sheet, side, back, banner = load("tilesheet.bmp"), load("sidebar.bmp"), load("backdrop.bmp"), load("gameover.bmp")
# The glyph rectangles, read from the generator's own table.
G = {int(c): (int(l), int(t), int(r), int(b)) for c, l, t, r, b in
     re.findall(r"\{(\d+), (\d+), (\d+), (\d+), (\d+)\}", open(f"{HERE}/sheet.cpp").read())}
def text(dst, s, x, y):
    for ch in s:
        g = G.get(ord(ch))
        if not g: continue
        l, t, r, b = g
        blit(dst, sheet, l, t, r-l, b-t, x, y, True)
        x += r - l + 1
def width(s): return sum(G[ord(c)][2]-G[ord(c)][0]+1 for c in s if ord(c) in G)
def centred(dst, s, l, t, r, b):
    x = l + int((r - l - width(s)) / 2); x = max(x, l)
    text(dst, s, x, t + int((b - t - 22) / 2))
def cell(c): return ((c % 60) * 10, (c // 60) * 10)
# A game in progress: a room of several floors and walls.
import random
rnd = random.Random(7)
M = [[660]*62 for _ in range(62)]
tex = lambda base, col, row: base + (row % 3) * 60 + (col % 3)
for y in range(62):
    for x in range(62):
        v = 660
        if x < 8: v = [600, 602, 720, 722, 724, 726][(y // 10) % 6]
        if y in (5, 6) and 10 < x < 50: v = tex(1140 + 3 * ((x // 6) % 20), x, y)
        if x == 20 and 10 < y < 40: v = 900 + (y % 4)
        if y == 40 and 20 <= x < 40: v = 960 + (x % 16)
        if x == 45 and y > 12: v = 1621 + 2 * (y % 10)
        if y == 50 and 30 < x < 45: v = 1680 + 2 * (x % 10)
        if y == 50 and x == 45: v = 1681
        if 25 < x < 40 and 15 < y < 35 and (x + y) % 7 == 0: v = 1080 + (x % 21)
        if 50 <= x < 56 and 20 <= y < 26: v = tex(1140 + 3 * ((y - 20) // 3 * 2 + (x - 50) // 3), x - 50, y - 20)
        if 50 <= x < 60 and 30 <= y < 36: v = 976 + x % 5
        if 10 < x < 18 and y > 44: v = 1500 + (y % 2) * 60 + x % 2
        if v >= 600 and v < 900 and v % 2 == 0 and rnd.random() < 0.3: v += 1
        M[y][x] = v
scr = [[(0, 0, 0)]*800 for _ in range(600)]
for ty in range(61):
    for tx in range(61):
        sx, sy = cell(M[ty][tx]); blit(scr, sheet, sx, sy, 10, 10, tx*10 - 5, ty*10 - 5, False)
blit(scr, sheet, 40, 0, 10, 10, 290, 290, True)
for i, (gx, gy) in enumerate([(250, 300), (330, 260), (120, 420), (400, 500), (310, 310)]):
    sx, sy = cell(60 + (i * 7) % 35); blit(scr, sheet, sx, sy, 10, 10, gx, gy, True)
blit(scr, side, 0, 0, 200, 600, 600, 0, False)
centred(scr, "42", 600, 145, 800, 170)
centred(scr, "Anna", 605, 275, 795, 300)
for (rx, ry) in [(640, 480), (690, 520), (750, 560), (660, 430)]:
    blit(scr, sheet, 8, 590, 2, 2, rx, ry, False)
save(scr, "playing")
over = [row[:] for row in scr]
blit(over, banner, 0, 0, 600, 70, 0, 150, True)
save(over, "gameover")
hs = [row[:] for row in back]
names = ["Anna", "Bernd", "Clara", "Dieter", "Eva", "Fritz", "Greta", "Hans", "Ilse", "Jonas"]
for i, n in enumerate(names):
    y = 290 + i * 24
    text(hs, "%d." % (i + 1), 140, y); text(hs, n, 200, y); text(hs, str(1000 - i * 87), 560, y)
save(hs, "highscores")
enter = [row[:] for row in back]
centred(enter, "Enter Name", 0, 370, 800, 390)
centred(enter, "Quick Jumping Fox {ok}", 0, 400, 800, 420)
save(enter, "entername")
