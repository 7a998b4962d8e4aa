#!/usr/bin/env python3
# Drafting assistant that laid out the first version of every room in assets/world/ (frame,
# doors, ledges, items, nasties, area features). The room files have been edited by hand since,
# so it writes only into a folder without row files.  Usage: draft.py NEW_FOLDER
# SPDX-License-Identifier: MIT
import random, sys, os

W, H = 40, 25
TIERS = [24, 21, 18, 15, 12, 9, 6, 3]

AREAS = {
    'castle':  dict(wall='B', wall2='B', support='Q', ledge=':', ledge2='-', back='|', ceil=None, hazard='XF',
                    items='&@,x', walkers=[20, 6], flyers=[12, 6, 17], still=[22, 1]),
    'garden':  dict(wall='G', wall2='H', support='J', ledge='"', ledge2='T', back=None, ceil=None, hazard='P',
                    items='zy*', walkers=[7, 18, 29, 30, 31], flyers=[4, 8], still=[24, 27]),
    'ice':     dict(wall='I', wall2='I', support=None, ledge='~', ledge2='~', back=None, ceil='A', hazard='X',
                    items='+*y', walkers=[13], flyers=[15, 3, 13], still=[26]),
    'cavern':  dict(wall='R', wall2='R', support='Q', ledge='-', ledge2='=', back=None, ceil='w', hazard='X',
                    items='*$!', walkers=[2, 10], flyers=[12, 3], still=[21]),
    'machine': dict(wall='N', wall2='M', support='C', ledge='_', ledge2='#', back='W', ceil=None, hazard='U',
                    items='?$', walkers=[5, 11], flyers=[19, 14, 16], still=[28, 25, 1]),
    'depths':  dict(wall='D', wall2='E', support='C', ledge='K', ledge2='-', back=None, ceil='w', hazard='LF',
                    items=',x!', walkers=[10, 9], flyers=[9, 17, 3], still=[21, 23]),
}

NASTY_CH = {}
for t in range(1, 11):
    NASTY_CH[t] = '1234567890'[t - 1]
for t in range(11, 21):
    NASTY_CH[t] = 'abcdefghij'[t - 11]
for t in range(21, 29):
    NASTY_CH[t] = 'klmnopqr'[t - 21]
for t in range(29, 32):
    NASTY_CH[t] = 'stu'[t - 29]

def area_of(r):
    row, col = divmod(r, 10)
    if row <= 1:
        return 'castle'
    if row <= 3:
        return 'garden' if col <= 4 else 'ice'
    if row <= 6:
        return 'cavern' if col <= 4 else 'machine'
    return 'depths'

rng = random.Random(7)

# doors: east door row of r (to r+1), south door column of r (to r+10)
east = {}
south = {}
for row in range(10):
    for col in range(9):
        r = row * 10 + col
        east[r] = rng.choice([24, 24, 21, 18, 15, 12])
east[51] = 15
east[50] = 24
for row in range(9):
    cols = rng.sample(range(10), 3)
    for col in cols:
        south[row * 10 + col] = rng.randrange(6, 28)

def make_room(r):
    a = AREAS[area_of(r)]
    g = [['.'] * W for _ in range(H)]
    for c in range(W):
        g[0][c] = a['wall']
        g[24][c] = a['wall']
    for y in range(H):
        g[y][0] = a['wall']
        g[y][39] = a['wall']
    segs = {t: [] for t in TIERS}
    reserved = set()

    def add_seg(t, lo, hi):
        lo = max(1, lo)
        hi = min(38, hi)
        if hi - lo >= 2:
            segs[t].append((lo, hi))

    col = r % 10
    if r in east:
        d = east[r]
        for y in range(d - 4, d):
            g[y][39] = '.'
        if d < 24:
            add_seg(d, 31 + rng.randrange(3), 38)
        for y in range(d - 5, d):
            for c in range(33, 40):
                reserved.add((c, y))
    if col > 0 and (r - 1) in east:
        d = east[r - 1]
        for y in range(d - 4, d):
            g[y][0] = '.'
        if d < 24:
            add_seg(d, 1, 6 + rng.randrange(3))
        for y in range(d - 5, d):
            for c in range(0, 7):
                reserved.add((c, y))
    if (r - 10) in south:
        c0 = south[r - 10]
        for c in range(c0, c0 + 6):
            g[0][c] = '.'
        add_seg(3, c0 - 2, c0 + 7)
        for y in range(0, 3):
            for c in range(c0 - 2, c0 + 8):
                reserved.add((c, y))
    holes = set()
    if r in south:
        c0 = south[r]
        for c in range(c0, c0 + 3):
            g[24][c] = a['ledge']
        for c in range(c0 + 3, c0 + 6):
            g[24][c] = '.'
            holes.add(c)
        # the way up from the room below comes in over the whole door
        for c in range(c0, c0 + 3):
            holes.add(c)

    # random extra ledges in the middle tiers
    for t in TIERS[1:-1]:
        for _ in range(rng.randrange(0, 3)):
            L = rng.randrange(4, 11)
            lo = rng.randrange(2, 37 - L)
            add_seg(t, lo, lo + L)

    # supports: every ledge stands 3 rows above one it can be reached from
    def overlaps(t, lo, hi):
        if t == 24:
            return sum(1 for c in range(lo, hi + 1) if c not in holes) >= 3
        for (a2, b2) in segs[t]:
            if min(hi, b2) - max(lo, a2) >= 2:
                return True
        return False

    for i in range(len(TIERS) - 1, 0, -1):
        t = TIERS[i]
        below = TIERS[i - 1]
        for (lo, hi) in list(segs[t]):
            if not overlaps(below, lo, hi):
                L = rng.randrange(5, 9)
                if rng.random() < 0.5:
                    nlo = lo - L + 3
                else:
                    nlo = hi - 2
                nlo = max(1, min(38 - L, nlo))
                add_seg(below, nlo, nlo + L)
                if not overlaps(below, lo, hi):
                    add_seg(below, lo, hi)

    for t in TIERS:
        for (lo, hi) in segs[t]:
            for y in range(max(1, t - 5), t):
                for c in range(lo - 3, hi + 4):
                    reserved.add((c, y))
    for y in range(19, 24):
        for c in range(W):
            reserved.add((c, y))

    # draw ledges
    for t in TIERS[1:]:
        for (lo, hi) in segs[t]:
            ch = a['ledge'] if rng.random() < 0.7 else a['ledge2']
            for c in range(lo, hi + 1):
                g[t][c] = ch
    # fix east/west floor cells in the frame
    if r in east and east[r] < 24:
        g[east[r]][39] = a['wall']
    if col > 0 and (r - 1) in east and east[r - 1] < 24:
        g[east[r - 1]][0] = a['wall']

    # thicken ceiling and sides where nothing needs the space: a rough rock or masonry edge
    depth = rng.randrange(0, 3)
    for c in range(1, W - 1):
        depth = max(0, min(3, depth + rng.choice((-1, 0, 0, 1))))
        for y in range(1, 1 + depth):
            if (c, y) in reserved or g[y][c] != '.':
                break
            g[y][c] = a['wall2'] if y == depth and rng.random() < 0.3 else a['wall']
    for side in (1, 38):
        depth = rng.randrange(0, 2)
        for y in range(1, H - 1):
            depth = max(0, min(2, depth + rng.choice((-1, 0, 0, 1))))
            for k in range(depth):
                c = side + k if side == 1 else side - k
                if (c, y) in reserved or g[y][c] != '.':
                    break
                g[y][c] = a['wall']
    area = area_of(r)
    # the features of the area, kept out of the space the player moves in
    def free(c, y):
        return 0 < c < 39 and 0 < y < 24 and g[y][c] == '.' and (c, y) not in reserved
    if a['ceil']:
        for c in range(2, 38):
            for y in range(1, 6):
                if g[y][c] == '.':
                    if (c, y) not in reserved and (c, y + 1) not in reserved and rng.random() < 0.25:
                        g[y][c] = a['ceil']
                    break
    if area == 'castle':
        for _ in range(rng.randrange(2, 5)):
            c, y = rng.randrange(3, 37), rng.randrange(2, 9)
            if all(free(c, y + k) for k in range(2)):
                g[y][c] = '|'; g[y + 1][c] = '|'
        for t in TIERS[1:]:
            for (lo, hi) in segs[t]:
                if rng.random() < 0.4 and g[t - 3][lo].__eq__('.'):
                    g[t - 3][lo] = "'"
        g2 = rng.randrange(6, 30)
    if area == 'garden':
        for c in range(1, 39):
            if g[23][c] == '.' and g[24][c] == a['wall'] and rng.random() < 0.35:
                g[23][c] = rng.choice('`%`')
    if area == 'cavern' and rng.random() < 0.45:
        c = rng.randrange(4, 36)
        for y in range(1, 24):
            if g[y][c] == '.':
                g[y][c] = 'V'
    if area == 'machine':
        for t in TIERS[1:-1]:
            for i, (lo, hi) in enumerate(segs[t]):
                if rng.random() < 0.3:
                    ch = rng.choice('YZ')
                    for c in range(lo, hi + 1):
                        if g[t][c] in '_#':
                            g[t][c] = ch
        y = rng.randrange(2, 10)
        for c in range(1, 39):
            if free(c, y):
                g[y][c] = 'W'
            elif g[y][c] != 'W' and c > 2:
                break
    if area == 'ice':
        for t in TIERS[1:-1]:
            for (lo, hi) in segs[t]:
                if hi - lo >= 8 and rng.random() < 0.3:
                    m = (lo + hi) // 2
                    g[t][m] = 'O'; g[t][m + 1] = 'O'
    # a pit in the floor, jumped over
    if rng.random() < 0.5:
        for _ in range(20):
            c = rng.randrange(8, 30)
            span = range(c - 5, c + 7)
            if any(cc in holes for cc in span):
                continue
            if any(g[y][cc] != '.' for cc in range(c, c + 2) for y in (22, 23)):
                continue
            hz = rng.choice(a['hazard'])
            g[23][c] = hz; g[23][c + 1] = hz
            break
    return g, segs, holes

rooms = {}
for r in range(100):
    rooms[r] = make_room(r)

# items: 160, at least one a room
counts = [1] * 100
extra = 60
while extra:
    r = rng.randrange(100)
    if counts[r] < 3:
        counts[r] += 1
        extra -= 1

def place_items(r, n):
    g, segs, holes = rooms[r]
    a = AREAS[area_of(r)]
    spots = []
    for t in TIERS:
        if t == 24:
            rng_lo, rng_hi = [(3, 36)], None
            for c in range(3, 37):
                if c not in holes and g[23][c] == '.' and g[22][c] == '.':
                    spots.append((c, 22))
            continue
        for (lo, hi) in segs[t]:
            for c in range(lo + 1, hi):
                for dy in (1, 2):
                    if g[t - dy][c] == '.':
                        spots.append((c, t - dy))
    rng.shuffle(spots)
    placed = 0
    for (c, y) in spots:
        if placed == n:
            break
        if any(g[y + dy][c + dx] in '*$&@!?+,x' for dx in (-3, -2, -1, 0, 1, 2, 3) for dy in (-1, 0, 1)
               if 0 <= y + dy < H and 0 <= c + dx < W):
            continue
        g[y][c] = rng.choice(a['items'])
        placed += 1
    assert placed == n, (r, placed, n)

for r in range(100):
    place_items(r, counts[r])

# nasties: walkers patrol ledges, flyers patrol the air above them, still ones ride up and down
def clear_cells(g, cells):
    return all(0 < c < 39 and 0 < y < 24 and g[y][c] == '.' for (c, y) in cells)

def place_walker(r, typ, fast):
    # the patrol keeps off both ends of its ledge, so a player who lands there can time a jump
    g, segs, holes = rooms[r]
    cands = [(t, lo, hi) for t in TIERS[1:] for (lo, hi) in segs[t] if hi - lo >= 11]
    rng.shuffle(cands)
    for (t, lo, hi) in cands:
        y = t - 2
        a0, a1 = lo + 2, hi - 2
        if not clear_cells(g, [(c, yy) for c in range(a0, a1 + 1) for yy in (y, y + 1)]):
            continue
        g[y][a0] = ']' if fast else '>'
        g[y][a0 + 1] = NASTY_CH[typ]
        g[y][a1 - 1] = '[' if fast else '<'
        return True
    return False

def place_flyer(r, typ, fast):
    g, segs, holes = rooms[r]
    for _ in range(40):
        y = rng.randrange(2, 20)
        lo = rng.randrange(2, 20)
        hi = lo + rng.randrange(8, 18)
        if hi > 37:
            continue
        if not clear_cells(g, [(c, yy) for c in range(lo, hi + 1) for yy in (y, y + 1)]):
            continue
        g[y][lo] = ']' if fast else '>'
        g[y][lo + 1] = NASTY_CH[typ]
        g[y][hi - 1] = '[' if fast else '<'
        return True
    return False

def place_still(r, typ, fast):
    g, segs, holes = rooms[r]
    for _ in range(40):
        c = rng.randrange(3, 36)
        top = rng.randrange(2, 8)
        bot = top + rng.randrange(6, 12)
        if bot > 20:
            continue
        if not clear_cells(g, [(cc, yy) for cc in (c, c + 1) for yy in range(top, bot + 2)]):
            continue
        g[top][c] = ')' if fast else 'v'
        g[top + 1][c] = NASTY_CH[typ]
        g[bot][c] = '(' if fast else '^'
        return True
    return False

needed = list(range(1, 32))
rng.shuffle(needed)
for r in range(100):
    a = AREAS[area_of(r)]
    kinds = []
    for k in range(rng.randrange(1, 4)):
        kinds.append(rng.choice(['walker', 'walker', 'flyer', 'still']))
    for kind in kinds:
        typ = rng.choice(a[{'walker':'walkers','flyer':'flyers','still':'still'}[kind]])
        fast = rng.random() < (0.15 if kind == 'walker' else 0.3)
        {'walker': place_walker, 'flyer': place_flyer, 'still': place_still}[kind](r, typ, fast)

LEDGES = set('-=:"T~_#KYZO')

# hills in the gardens and stairs in the caverns: slopes up to a plateau and down again
def stamp_hill(r, up, down, body):
    g, segs, holes = rooms[r]
    for _ in range(300):
        c = rng.randrange(4, 26)
        span = range(c - 2, c + 14)
        if any(cc in holes for cc in span):
            continue
        if any(g[y][cc] not in '.`%QJ' for cc in range(c, c + 12) for y in range(17, 24)):
            continue
        if any(g[y][cc] not in '.`%QJ' for cc in (c - 1, c + 12) for y in range(19, 24)):
            continue
        for cc in range(c, c + 12):
            for y in range(17, 24):
                if g[y][cc] in 'QJ':
                    g[y][cc] = '.'
        # the bottom row stays floor: a slope cell there would let him sink through the floor
        for y, a0, a1 in ((23, c, c + 11), (22, c + 1, c + 10), (21, c + 2, c + 9)):
            g[y][a0] = up
            g[y][a1] = down
            for cc in range(a0 + 1, a1):
                g[y][cc] = body
        return True
    return False

def cushion(r):
    g, segs, holes = rooms[r]
    for t in (6, 9, 12):
        for (lo, hi) in segs[t]:
            for c0 in (hi + 1, lo - 3):
                cols = range(c0, c0 + 3)
                if all(1 <= cc <= 38 and cc not in holes and all(g[y][cc] in '.' for y in range(t, 24)) for cc in cols):
                    for cc in cols:
                        g[24][cc] = 'S'
                    return True
    return False

for r in range(100):
    area = area_of(r)
    if area == 'garden' and rng.random() < 0.6:
        stamp_hill(r, '/', '\\', 'G')
    if area == 'cavern' and rng.random() < 0.6:
        stamp_hill(r, '}', '{', 'R')
    if area in ('depths', 'ice') and rng.random() < 0.35:
        cushion(r)

for r in range(100):
    g, segs, holes = rooms[r]
    a = AREAS[area_of(r)]
    sup = a['support']
    if not sup:
        continue
    for t in TIERS[1:]:
        for (lo, hi) in segs[t]:
            for c in (lo + 1, hi - 1):
                if rng.random() < 0.45:
                    continue
                if sup == 'C':
                    y = t - 1
                    cells = []
                    while y > 0 and g[y][c] == '.':
                        cells.append(y); y -= 1
                    ok = g[y][c] in 'NMDEB'
                else:
                    y = t + 1
                    cells = []
                    while y < 24 and g[y][c] == '.':
                        cells.append(y); y += 1
                    ok = y == 24 or g[y][c] in LEDGES
                if ok and cells and g[t][c] in LEDGES:
                    for yy in cells:
                        g[yy][c] = sup

NAMES = {}
with open(os.path.join(os.path.dirname(__file__), 'names.txt')) as fh:
    for line in fh:
        line = line.rstrip('\n')
        if line.strip():
            n, name = line.split(' ', 1)
            NAMES[int(n)] = name

def force_hill(r, c, up, down, body):
    g, segs, holes = rooms[r]
    for cc in range(c - 1, c + 13):
        for y in range(17, 24):
            if g[y][cc] in 'QJC-=':
                g[y][cc] = '.'
    # the bottom row stays floor: a slope cell there would let him sink through the floor
    for y, a0, a1 in ((23, c, c + 11), (22, c + 1, c + 10), (21, c + 2, c + 9)):
        g[y][a0] = up
        g[y][a1] = down
        for cc in range(a0 + 1, a1):
            g[y][cc] = body

# every nasty type somewhere, and the great one in room 89
def present():
    have = set()
    for r in range(100):
        for row in rooms[r][0]:
            for ch in row:
                for t, c in NASTY_CH.items():
                    if ch == c:
                        have.add(t)
    return have

def place_great(r):
    g, segs, holes = rooms[r]
    for c in [20, 18, 22, 16, 24, 14, 26] + list(range(4, 35)):
        for top, bot in [(t, t + k) for k in (8, 7, 6, 5) for t in (3, 4, 5, 6, 7, 8, 9, 10)]:
            if clear_cells(g, [(cc, yy) for cc in range(c - 1, c + 3) for yy in range(top - 1, bot + 3)]):
                g[top][c] = 'v'
                g[top + 1][c] = NASTY_CH[23]
                g[bot][c] = '^'
                return True
    raise SystemExit('no room for the great one in room %d' % r)

force_hill(62, 6, '}', '{', 'R')
for r in range(100):
    g = rooms[r][0]
    if r == 89:
        for y in range(25):
            g[y] = [NASTY_CH[23] == ch and '.' or ch for ch in g[y]]
        place_great(89)
for t in sorted(set(range(1, 32)) - present()):
    for r in rng.sample(range(100), 100):
        a = AREAS[area_of(r)]
        if t in a['flyers'] + a['walkers'] + a['still'] and t != 23:
            kind = 'flyer' if t in a['flyers'] else 'walker' if t in a['walkers'] else 'still'
            if {'walker': place_walker, 'flyer': place_flyer, 'still': place_still}[kind](r, t, False):
                break
            if kind == 'walker' and place_flyer(r, t, False):
                break
print('missing types:', sorted(set(range(1, 32)) - present()))

def all_ledges(r, to):
    g = rooms[r][0]
    for y in range(1, 24):
        for c in range(1, 39):
            if g[y][c] in '_#':
                g[y][c] = to if to != 'alt' else ('Y' if (c // 6) % 2 else 'Z')

def more_pits(r, hz, n):
    g, segs, holes = rooms[r]
    for _ in range(200):
        if n == 0:
            return
        c = rng.randrange(6, 32)
        if any(cc in holes for cc in range(c - 3, c + 5)):
            continue
        if any(g[y][cc] != '.' for cc in range(c - 2, c + 4) for y in (21, 22, 23)):
            continue
        g[23][c] = hz; g[23][c + 1] = hz
        n -= 1

def more_ceiling(r, ch):
    g = rooms[r][0]
    for c in range(2, 38):
        for y in range(1, 8):
            if g[y][c] == '.':
                if g[y + 1][c] == '.' and g[y + 2][c] == '.' and rng.random() < 0.6:
                    g[y][c] = ch
                break

all_ledges(56, 'alt')
more_pits(57, 'U', 2)
more_pits(67, 'F', 3)
more_pits(75, 'L', 3)
more_pits(71, 'F', 2)
more_ceiling(62, 'w')
more_ceiling(26, 'A')
more_ceiling(40, 'w')

if len(sys.argv) != 2:
    sys.exit('usage: draft.py NEW_FOLDER')
out = sys.argv[1]
taken = [f for f in ('row%d.txt' % row for row in range(10)) if os.path.exists(os.path.join(out, f))]
if taken:
    sys.exit('draft.py: %s already holds %s; the rooms there are hand-made, draft into an empty folder'
             % (out, ', '.join(taken)))
os.makedirs(out, exist_ok=True)
for row in range(10):
    with open(os.path.join(out, 'row%d.txt' % row), 'x') as fh:
        fh.write('; Rooms %d to %d: %s.\n' % (row * 10, row * 10 + 9, ', '.join(sorted(set(area_of(r) for r in range(row*10, row*10+10))))))
        for col in range(10):
            r = row * 10 + col
            g = rooms[r][0]
            fh.write('\nroom %d %s\n' % (r, NAMES.get(r, 'ROOM %d' % r)))
            for y in range(H):
                fh.write(''.join(g[y]) + '\n')
