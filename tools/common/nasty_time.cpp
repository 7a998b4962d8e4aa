// A room's nasties over time through the game's own set_nastas and move_nastas, the touch test
// as masks, and the lint of the nasties' lanes.
// SPDX-License-Identifier: MIT
#include "nasty_time.h"
#include <algorithm>
#include <stdio.h>
#include <string.h>

const NastyScenario NASTY_SCENARIO[NASTY_SCENARIOS] = {
    // seed tick: four seeds, and the counter at each of the four animation phases and at four
    // places within a phase
    { 1,  0 },
    { 2,  5 },
    { 3, 10 },
    { 4, 15 },
};

static const int TAIL_FRAMES = 10 * FPS;     // "for good": the last ten seconds of the minute
static const int NEAR_PX = 8;

// The random numbers the room drawing takes in each of its two passes: eight per flickering cell.
static void flicker_draws(int room, int *back, int *front)
{
    *back = *front = 0;
    const unsigned char *cells = map + room * ROOM_SIZE;
    for (int i = 0; i < ROOM_CELLS; i++)
        if (cells[i] == 33)
            (block[32].layer == LAYER_BACK ? *back : *front) += 8;
}

NastyTrack track_nasties(int room, const NastyScenario &s, int frames)
{
    NastyTrack tr;
    tr.room = room;
    tr.frames = frames;
    int saved_tick = tick;
    ZARNO saved = zarno;
    memset(&zarno, 0, sizeof zarno);
    zarno.room = room;
    zarno.x = -1000;            // out of every nasty's reach: the touch test finds nothing
    zarno.y = -1000;
    set_nastas();
    gwk_srandom(s.seed);
    tick = s.tick;
    for (int i = 0; i < NASTA_SLOTS; i++)
        if (nasta[i].type > 0)
            tr.start[tr.count++] = nasta[i];
    int back, front;
    flicker_draws(room, &back, &front);
    tr.at.resize((size_t)frames * tr.count);
    for (int t = 0; t < frames; t++) {
        tick = (tick + 1) & 15;
        for (int k = 0; k < back; k++)
            gwk_random();
        move_nastas();
        int c = 0;
        for (int i = 0; i < NASTA_SLOTS; i++) {
            const NASTA &n = nasta[i];
            if (n.type <= 0)
                continue;
            NastySprite sp = nasty_sprite(&n);
            tr.at[(size_t)t * tr.count + c++] = { (short)n.x, (short)n.y, (signed char)n.dx, (signed char)n.dy,
                                                  (short)sp.sx, (short)sp.sy, (short)sp.x, (short)sp.y,
                                                  (short)sp.size };
        }
        for (int k = 0; k < front + 1; k++)     // the front layer's flicker, the flashing colour
            gwk_random();
    }
    tick = saved_tick;
    zarno = saved;
    return tr;
}

// ---------------------------------------------------------------- touch masks

TouchMasks::TouchMasks()
{
    for (int d = 0; d < 2; d++)
        for (int row = 0; row < 16; row++) {
            uint16_t bits = 0;
            for (int f = 0; f < 4; f++)
                for (int col = 1; col < 15; col++)
                    if (row > 0 && row < 15 && getpixel(sprites, (4 * d + f) * 16 + col, 32 + row) > 0)
                        bits |= (uint16_t)(1u << col);
            player_[d][row] = bits;
        }
}

const TouchMasks::Mask &TouchMasks::mask(const NastyAt &n)
{
    uint32_t key = (uint32_t)(n.sx + 64) << 16 | (uint32_t)(n.sy + 64) << 6 | (uint32_t)n.size;
    auto it = nasty_.find(key);
    if (it != nasty_.end())
        return it->second;
    Mask m;
    memset(&m, 0, sizeof m);
    for (int j = 0; j < n.size; j++)
        for (int i = 0; i < n.size; i++)
            if (getpixel(sprites, n.sx + i, n.sy + j) > 0)     // off the sheet: -1, transparent
                m.rows[j] |= 1u << i;
    return nasty_[key] = m;
}

// The nasty's square with its corner at (ox, oy) from the player's box: a pixel of both inside
// the box's inner 14 x 14.
bool TouchMasks::hit(const Mask &m, int size, int ox, int oy, int dir) const
{
    if (!(-size < ox && ox < 16 && -size < oy && oy < 16))
        return false;
    for (int r = 1; r < 15; r++) {
        int j = r - oy;
        if (j < 0 || j >= size || !m.rows[j])
            continue;
        uint64_t row = m.rows[j];
        row = ox >= 0 ? row << ox : row >> -ox;
        if (row & player_[dir][r])
            return true;
    }
    return false;
}

bool TouchMasks::touches(const NastyAt &n, int x, int y, int dir)
{
    return hit(mask(n), n.size, n.nx - (x - 8), n.ny - (y - 20), dir == DIR_LEFT ? 1 : 0);
}

const std::vector<std::pair<int8_t, int8_t>> &TouchMasks::offsets(const NastyAt &n, int dir)
{
    uint64_t key = (uint64_t)(n.sx + 64) << 32 | (uint64_t)(n.sy + 64) << 12 | (uint64_t)n.size << 1 | (uint64_t)dir;
    auto it = offsets_.find(key);
    if (it != offsets_.end())
        return it->second;
    std::vector<std::pair<int8_t, int8_t>> v;
    const Mask &m = mask(n);
    // feet at (nx + fx, ny + fy): the box corner is 8 left of and 20 above the feet
    for (int ox = -n.size + 1; ox < 16; ox++)
        for (int oy = -n.size + 1; oy < 16; oy++)
            if (hit(m, n.size, ox, oy, dir))
                v.push_back({ (int8_t)(8 - ox), (int8_t)(20 - oy) });
    return offsets_[key] = v;
}

// ---------------------------------------------------------------- lint

static bool on_screen(const NastyAt &a)
{
    return a.nx + a.size > 0 && a.nx < SCREEN_W_PX && a.ny + a.size > 0 && a.ny < SCREEN_H_PX;
}

// The cell of the nasty's corner point, -1 off the room.
static int cell_of(const NastyAt &a)
{
    if (a.x < 0 || a.y < 0 || a.x >= 8 * ROOM_COLS || a.y >= 8 * ROOM_ROWS)
        return -1;
    return a.y / 8 * ROOM_COLS + a.x / 8;
}

static bool room_has_markers(int room)
{
    static const int MARKER_VALUES[] = { 27, 28, 29, 30, 60, 61, 62, 63 };
    const unsigned char *cells = map + room * ROOM_SIZE;
    for (int i = 0; i < ROOM_CELLS; i++)
        for (int v : MARKER_VALUES)
            if (cells[i] == v)
                return true;
    return false;
}

// The squares near his box while he stands on one of the cells: a summed table over the screen
// and a margin, so a square's test is four look-ups.
struct ThreatZone {
    static constexpr int M = 64, W = SCREEN_W_PX + 2 * M, H = SCREEN_H_PX + 2 * M;
    std::vector<int> sum = std::vector<int>((size_t)(W + 1) * (H + 1), 0);
    explicit ThreatZone(const char *standing)
    {
        std::vector<char> px((size_t)W * H, 0);
        for (int i = 0; i < ROOM_CELLS; i++)
            if (standing[i]) {
                int c = i % ROOM_COLS, r = i / ROOM_COLS;
                // feet at x 8c .. 8c + 7, y 8r: the box from (8c - 8, 8r - 20), 16 x 16
                for (int y = 8 * r - 20 - NEAR_PX; y < 8 * r - 4 + NEAR_PX; y++)
                    for (int x = 8 * c - 8 - NEAR_PX; x < 8 * c + 15 + NEAR_PX; x++)
                        if (x + M >= 0 && x + M < W && y + M >= 0 && y + M < H)
                            px[(size_t)(y + M) * W + x + M] = 1;
            }
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                sum[(size_t)(y + 1) * (W + 1) + x + 1] = px[(size_t)y * W + x] + sum[(size_t)y * (W + 1) + x + 1]
                                                         + sum[(size_t)(y + 1) * (W + 1) + x] - sum[(size_t)y * (W + 1) + x];
    }
    bool meets(const NastyAt &a) const
    {
        int x0 = std::max(0, a.nx + M), y0 = std::max(0, a.ny + M);
        int x1 = std::min(W, a.nx + a.size + M), y1 = std::min(H, a.ny + a.size + M);
        if (x0 >= x1 || y0 >= y1)
            return false;
        return sum[(size_t)y1 * (W + 1) + x1] - sum[(size_t)y0 * (W + 1) + x1] - sum[(size_t)y1 * (W + 1) + x0]
                   + sum[(size_t)y0 * (W + 1) + x0] > 0;
    }
};

static std::string seconds(int frames)
{
    char s[32];
    snprintf(s, sizeof s, "%.1f s", frames / (double)FPS);
    return s;
}

std::vector<NastyFinding> lint_nasties(int room, const char *standing)
{
    std::vector<NastyFinding> out;
    ThreatZone zone(standing);
    bool markers = room_has_markers(room);
    int count = 0;
    std::vector<char> joined(NASTA_SLOTS, 0), lost(NASTA_SLOTS, 0), near(NASTA_SLOTS, 0);
    std::vector<std::string> joined_why(NASTA_SLOTS), lost_why(NASTA_SLOTS);
    NASTA start[NASTA_SLOTS];
    for (int s = 0; s < NASTY_SCENARIOS; s++) {
        NastyTrack tr = track_nasties(room, NASTY_SCENARIO[s], LINT_FRAMES);
        count = tr.count;
        memcpy(start, tr.start, sizeof start);
        const int F = tr.frames;
        // each nasty's cells over the minute, and whether it ever changed place
        std::vector<std::vector<char>> cells(count, std::vector<char>(ROOM_CELLS, 0));
        std::vector<char> moves(count, 0);
        for (int i = 0; i < count; i++)
            for (int t = 0; t < F; t++) {
                const NastyAt &a = tr.get(t, i);
                int c = cell_of(a);
                if (c >= 0)
                    cells[i][c] = 1;
                if (a.x != tr.start[i].x || a.y != tr.start[i].y)
                    moves[i] = 1;
                if (!near[i] && zone.meets(a))
                    near[i] = 1;
            }
        for (int i = 0; i < count; i++) {
            // lost: the last ten seconds all off the screen
            int last_seen = -1;
            for (int t = 0; t < F; t++)
                if (on_screen(tr.get(t, i)))
                    last_seen = t;
            if (!lost[i] && last_seen < F - TAIL_FRAMES) {
                lost[i] = 1;
                const NastyAt &a = tr.get(std::max(last_seen, 0), i), &e = tr.get(F - 1, i);
                // fell off the bottom just after it was last seen: back in from above, then away
                bool fell_in = last_seen >= 0 && last_seen + 1 < F && tr.get(last_seen + 1, i).y < a.y - 2;
                lost_why[i] = std::string(fell_in ? "falls off the bottom" : "leaves the screen") + " at "
                              + seconds(last_seen + 1) + " from (" + std::to_string(a.x) + ", " + std::to_string(a.y)
                              + ") and never shows again: a minute in it is at (" + std::to_string(e.x) + ", "
                              + std::to_string(e.y) + ") moving (" + std::to_string(e.dx) + ", "
                              + std::to_string(e.dy) + ") (seed " + std::to_string(NASTY_SCENARIO[s].seed) + ")";
            }
        }
        // from which frame on i keeps to j's cells, -1 when it does not for the last ten seconds
        std::vector<std::vector<int>> since(count, std::vector<int>(count, -1));
        for (int i = 0; i < count; i++)
            for (int j = 0; j < count; j++) {
                int home = tr.start[i].y / 8 * ROOM_COLS + tr.start[i].x / 8;
                if (j == i || !moves[i] || !moves[j] || cells[j][home])
                    continue;
                int t = F - 1;
                while (t >= 0) {
                    int c = cell_of(tr.get(t, i));
                    if (c < 0 || !cells[j][c])
                        break;
                    t--;
                }
                if (t >= F - TAIL_FRAMES || t < 0)
                    continue;
                // it must go on moving there, not rest on a cell it shares
                bool goes_on = false;
                for (int u = t + 2; u < F && !goes_on; u++)
                    goes_on = tr.get(u, i).x != tr.get(t + 1, i).x || tr.get(u, i).y != tr.get(t + 1, i).y;
                if (goes_on)
                    since[i][j] = t + 1;
            }
        // two that keep to each other's cells share one lane: the one that came to it later joined it
        for (int i = 0; i < count; i++)
            for (int j = 0; j < count && !joined[i]; j++) {
                int t = since[i][j];
                if (t < 0 || (since[j][i] >= 0 && since[j][i] > t))
                    continue;
                joined[i] = 1;
                const NastyAt &a = tr.get(t, i);
                joined_why[i] = "at " + seconds(t) + " it enters cell (" + std::to_string(a.x / 8) + ", "
                                + std::to_string(a.y / 8) + ") and keeps to the lane of the nasty from ("
                                + std::to_string(tr.start[j].x / 8) + ", " + std::to_string(tr.start[j].y / 8)
                                + ") from then on (seed " + std::to_string(NASTY_SCENARIO[s].seed) + ")";
            }
    }
    for (int i = 0; i < count; i++) {
        NastyFinding f{ room, start[i].x / 8, start[i].y / 8, true, "", "" };
        if (joined[i]) {
            f.what = "JOINS LANE";
            f.detail = joined_why[i];
            out.push_back(f);
        }
        if (lost[i]) {
            f.what = "LOST";
            f.detail = lost_why[i];
            out.push_back(f);
        }
        f.fault = false;
        if (markers && start[i].dx == 0 && start[i].dy == 0) {
            f.what = "never moves";
            f.detail = "no marker beside its start, though the room has markers";
            out.push_back(f);
        }
        if (!near[i]) {
            f.what = "threatens nothing";
            f.detail = "in a minute it never comes within 8 pixels of him where he can stand";
            out.push_back(f);
        }
    }
    return out;
}

std::string finding_line(const NastyFinding &f)
{
    char head[96];
    if (f.fault)
        snprintf(head, sizeof head, "NASTY %s room %d nasty (%d, %d)", f.what.c_str(), f.room, f.col, f.row);
    else
        snprintf(head, sizeof head, "note: room %d nasty (%d, %d) %s", f.room, f.col, f.row, f.what.c_str());
    return std::string(head) + ": " + f.detail;
}
