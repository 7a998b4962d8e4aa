// The proof with the nasties moving. Player movement does not depend on the nasties, they only
// kill: so a room's states and the ways between them are found once, and time is a bitset per
// state over TIME_HORIZON frames from the entry (set_nastas places the nasties as he comes in
// and again at every respawn, so frame 0 is the first frame in the room):
//   A(s)  the frames at which no nasty touches him in state s (move_nastas tests him before
//         his own step, where the frame before left him);
//   R(s)  the frames at which some input from an entry or respawn point at frame 0 has him
//         alive in s: R(s') |= (R(s) << 1) & A(s');
//   E(s)  the frames from which some input leaves the room alive: E(s) |= (E(s') >> 1) & A(s).
// A frame t of s is good when it is in R(s) & E(s); the run of good frames around t is how
// many consecutive frames he may pass s at and still make it. A route's window is its
// narrowest run; the best route's window for k is found by keeping only the (s, t) whose run
// is k or more and searching again.
// SPDX-License-Identifier: MIT
#include "world_timed.h"
#include "world_state.h"
#include <algorithm>
#include <map>
#include <tuple>
#include <sched.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

static const int W = TIME_HORIZON / 64;       // words of a time bitset

const char *edge_name(int edge)
{
    static const char *const NAMES[EDGES] = { "north", "east", "south", "west", "start" };
    return NAMES[edge];
}

// ---------------------------------------------------------------- results through files

void TimedRoom::write(FILE *f) const
{
    fprintf(f, "S %ld\n", states);
    for (const TimedItem &i : items)
        fprintf(f, "I %d %d %d %d %u %u\n", i.col, i.row, i.window, i.window_more, i.seed, i.from);
    for (const TimedEntry &e : unfair)
        fprintf(f, "U %d %d %d %d %u\n", e.x, e.y, e.respawn, e.frame, e.seed);
    for (const TimedPassage &p : passages)
        fprintf(f, "P %d %d %d %d %u\n", p.from, p.to, p.free_way, p.timed, p.seed);
    fprintf(f, "end\n");
}

bool TimedRoom::read(FILE *f)
{
    char tag[8];
    while (fscanf(f, "%7s", tag) == 1) {
        if (!strcmp(tag, "end"))
            return true;
        if (!strcmp(tag, "S") && fscanf(f, "%ld", &states) == 1)
            continue;
        if (!strcmp(tag, "I")) {
            TimedItem i;
            if (fscanf(f, "%d %d %d %d %u %u", &i.col, &i.row, &i.window, &i.window_more, &i.seed, &i.from) != 6)
                return false;
            items.push_back(i);
        } else if (!strcmp(tag, "U")) {
            TimedEntry e;
            int r;
            if (fscanf(f, "%d %d %d %d %u", &e.x, &e.y, &r, &e.frame, &e.seed) != 5)
                return false;
            e.respawn = r != 0;
            unfair.push_back(e);
        } else if (!strcmp(tag, "P")) {
            TimedPassage p;
            int a, b;
            if (fscanf(f, "%d %d %d %d %u", &p.from, &p.to, &a, &b, &p.seed) != 5)
                return false;
            p.free_way = a != 0;
            p.timed = b != 0;
            passages.push_back(p);
        } else
            return false;
    }
    return false;
}

// ---------------------------------------------------------------- the room's states

static int entry_edge(int x, int y)
{
    if (x == 4)
        return EDGE_WEST;
    if (x == 315)
        return EDGE_EAST;
    if (y == 17)
        return EDGE_NORTH;
    return EDGE_SOUTH;
}

static int exit_edge(int dr, int dd)
{
    if (dr > 0)
        return EDGE_EAST;
    if (dr < 0)
        return EDGE_WEST;
    return dd > 0 ? EDGE_SOUTH : EDGE_NORTH;
}

struct Source {
    uint32_t state;
    int edge;
    int x, y;
    bool respawn;
};

struct RoomGraph {
    std::vector<uint64_t> states;
    std::vector<uint32_t> first, next;          // successors in the room, self-loops left out
    std::vector<uint32_t> pfirst, prev;         // the same reversed
    std::vector<uint8_t> self;                  // the state can stay as it is for a frame
    std::vector<uint8_t> dead;                  // the scan kills here
    std::vector<uint8_t> exits;                 // bit e: some input leaves across edge e
    std::vector<uint32_t> pos;                  // the position (x, y, facing) of each state
    int positions = 0;
    std::vector<std::pair<int, uint32_t>> touches;  // (item cell, state)
    std::vector<Source> sources;
};

// Positions by (facing, y, x), with a margin around the screen.
struct PositionIndex {
    static const int X0 = 32, Y0 = 32, WX = 400, WY = 320;
    std::vector<int> id = std::vector<int>(2 * WX * WY, -1);
    int *at(int x, int y, int dir)
    {
        x += X0, y += Y0;
        if (x < 0 || y < 0 || x >= WX || y >= WY)
            return nullptr;
        return &id[((dir == DIR_LEFT) * WY + y) * WX + x];
    }
};

static void build_graph(int room, const std::vector<uint64_t> &entries, RoomGraph &g, PositionIndex &pi)
{
    StateSet seen;
    auto add = [&](uint64_t k) {
        bool added;
        uint32_t n = seen.add(k, &added);
        if (added)
            g.states.push_back(k);
        return n;
    };
    for (uint64_t e : entries) {
        ZARNO z;
        unpack(e, z);
        int edge = entry_edge(z.x, z.y);
        g.sources.push_back({ add(e), edge, z.x, z.y, false });
        // dead, he starts again where he came in, standing, with the fall counter the death
        // left: the worst is one that resets on the first frame
        z.airborne = 0;
        z.aircount = 4;
        g.sources.push_back({ add(pack(z)), edge, z.x, z.y, true });
    }
    if (room == 51) {
        ZARNO saved = zarno;
        init_zarno();
        ZARNO z = zarno;
        zarno = saved;
        uint32_t s = add(pack(z));
        g.sources.push_back({ s, EDGE_START, z.x, z.y, false });
        g.sources.push_back({ s, EDGE_START, z.x, z.y, true });
    }
    std::vector<Step> steps;
    std::vector<int> hit;
    std::vector<uint32_t> succ;
    for (size_t q = 0; q < g.states.size(); q++) {
        g.first.push_back((uint32_t)g.next.size());
        load(g.states[q]);
        zarno_probe();
        hit.clear();
        bool alive = scan_here(&hit);
        for (int i : hit)
            g.touches.push_back({ i, (uint32_t)q });
        uint8_t self = 0, exits = 0;
        g.dead.push_back(!alive);
        if (alive) {
            frame_steps(steps);
            succ.clear();
            for (const Step &s : steps) {
                if (s.exited) {
                    exits |= (uint8_t)(1 << exit_edge(s.dr, s.dd));
                    continue;
                }
                uint32_t n = add(s.state);
                if (n == q)
                    self = 1;
                else
                    succ.push_back(n);
            }
            std::sort(succ.begin(), succ.end());
            succ.erase(std::unique(succ.begin(), succ.end()), succ.end());
            g.next.insert(g.next.end(), succ.begin(), succ.end());
        }
        g.self.push_back(self);
        g.exits.push_back(exits);
    }
    g.first.push_back((uint32_t)g.next.size());
    size_t n = g.states.size();
    g.pfirst.assign(n + 1, 0);
    for (uint32_t v : g.next)
        g.pfirst[v + 1]++;
    for (size_t i = 0; i < n; i++)
        g.pfirst[i + 1] += g.pfirst[i];
    g.prev.resize(g.next.size());
    std::vector<uint32_t> fill(g.pfirst.begin(), g.pfirst.end() - 1);
    for (size_t u = 0; u < n; u++)
        for (uint32_t j = g.first[u]; j < g.first[u + 1]; j++)
            g.prev[fill[g.next[j]]++] = (uint32_t)u;
    g.pos.resize(n);
    for (size_t i = 0; i < n; i++) {
        ZARNO z;
        unpack(g.states[i], z);
        int *id = pi.at(z.x, z.y, z.dir);
        if (*id < 0)
            *id = g.positions++;
        g.pos[i] = (uint32_t)*id;
    }
    (void)room;
}

// ---------------------------------------------------------------- bitsets over time

static uint64_t reverse_bits(uint64_t v)
{
    v = ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
    v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
    v = ((v >> 4) & 0x0f0f0f0f0f0f0f0full) | ((v & 0x0f0f0f0f0f0f0f0full) << 4);
    return __builtin_bswap64(v);
}

// The bits of m reached from the seeds s (within m) going up through runs of m: a state that
// can stay as it is holds on through every frame it is not touched. The carries of m + s are
// exactly that filling.
static inline uint64_t fill_up(uint64_t s, uint64_t m)
{
    return m & (s | ((m + s) ^ m ^ s));
}

// An order of the states in which the ways mostly go forward: breadth first from the seeds
// over the ways, the others after them. rank is its inverse.
struct Order {
    std::vector<uint32_t> order, rank;
};

static Order order_from(const std::vector<char> &seeds, const std::vector<uint32_t> &first,
                        const std::vector<uint32_t> &next)
{
    size_t n = seeds.size();
    Order o;
    o.rank.assign(n, UINT32_MAX);
    for (size_t s = 0; s < n; s++)
        if (seeds[s]) {
            o.rank[s] = (uint32_t)o.order.size();
            o.order.push_back((uint32_t)s);
        }
    for (size_t q = 0; q < o.order.size(); q++)
        for (uint32_t j = first[o.order[q]]; j < first[o.order[q] + 1]; j++)
            if (o.rank[next[j]] == UINT32_MAX) {
                o.rank[next[j]] = (uint32_t)o.order.size();
                o.order.push_back(next[j]);
            }
    for (size_t s = 0; s < n; s++)
        if (o.rank[s] == UINT32_MAX) {
            o.rank[s] = (uint32_t)o.order.size();
            o.order.push_back((uint32_t)s);
        }
    return o;
}

// X(s) = A(s) & (seed(s) | X(p) << 1 for p before s), over the ways `first`/`next`, block of
// 64 frames by block; A and seed are functions (state, word). Within a block the states that
// changed are swept in `o`'s order until none does.
template <class Alive, class Seed>
static void propagate(const RoomGraph &g, const std::vector<uint32_t> &first, const std::vector<uint32_t> &next,
                      const Order &o, Alive alive, Seed seed, std::vector<uint64_t> &x)
{
    size_t n = g.states.size(), words = (n + 63) / 64;
    x.assign(n * W, 0);
    std::vector<uint64_t> dirty(words, 0);
    std::vector<uint64_t> a(n);
    auto mark = [&](uint32_t s) { dirty[o.rank[s] / 64] |= 1ull << (o.rank[s] % 64); };
    for (int w = 0; w < W; w++) {
        for (size_t s = 0; s < n; s++) {
            a[s] = alive(s, w);
            x[w * n + s] = seed(s, w) & a[s];
        }
        if (w > 0)
            for (size_t s = 0; s < n; s++)
                if (x[(w - 1) * n + s] >> 63) {
                    if (g.self[s])
                        x[w * n + s] |= a[s] & 1;
                    for (uint32_t j = first[s]; j < first[s + 1]; j++)
                        x[w * n + next[j]] |= a[next[j]] & 1;
                }
        for (size_t s = 0; s < n; s++) {
            uint64_t &v = x[w * n + s];
            if (g.self[s])
                v = fill_up(v, a[s]);
            if (v)
                mark((uint32_t)s);
        }
        for (bool again = true; again;) {
            again = false;
            for (size_t wi = 0; wi < words; wi++)
                while (dirty[wi]) {
                    int b = __builtin_ctzll(dirty[wi]);
                    dirty[wi] &= dirty[wi] - 1;
                    uint32_t s = o.order[wi * 64 + b];
                    uint64_t out = x[w * n + s] << 1;
                    if (!out)
                        continue;
                    for (uint32_t j = first[s]; j < first[s + 1]; j++) {
                        uint32_t t = next[j];
                        uint64_t &v = x[w * n + t];
                        uint64_t nw = out & a[t] & ~v;
                        if (!nw)
                            continue;
                        v |= nw;
                        if (g.self[t])
                            v = fill_up(v, a[t]);
                        mark(t);
                        if (o.rank[t] / 64 < wi)
                            again = true;
                    }
                }
        }
    }
}
// Bitsets of n states word by word: word w of every state, then word w + 1; so a block of
// 64 frames of all states lies together.

// Each state's bitset with its frames in the other order.
static void reversed(const std::vector<uint64_t> &in, std::vector<uint64_t> &out)
{
    size_t n = in.size() / W;
    out.resize(in.size());
    for (int w = 0; w < W; w++)
        for (size_t s = 0; s < n; s++)
            out[(size_t)w * n + s] = reverse_bits(in[(size_t)(W - 1 - w) * n + s]);
}

// Every state's bitset moved toward lower frames (down) or higher (up) by `by`.
static void shift_all(const std::vector<uint64_t> &in, std::vector<uint64_t> &out, int by, bool down)
{
    size_t n = in.size() / W;
    out.resize(in.size());
    int ws = by / 64, bs = by % 64;
    for (int w = 0; w < W; w++) {
        int a = down ? w + ws : w - ws, b = down ? a + 1 : a - 1;    // the word and the one it borrows from
        const uint64_t *pa = a >= 0 && a < W ? &in[(size_t)a * n] : nullptr;
        const uint64_t *pb = bs && b >= 0 && b < W ? &in[(size_t)b * n] : nullptr;
        uint64_t *o = &out[(size_t)w * n];
        for (size_t s = 0; s < n; s++) {
            uint64_t va = pa ? pa[s] : 0, vb = pb ? pb[s] : 0;
            o[s] = down ? (bs ? (va >> bs) | (vb << (64 - bs)) : va) : (bs ? (va << bs) | (vb >> (64 - bs)) : va);
        }
    }
}

// The frames of each state's bitset in g that lie in a run of k or more consecutive ones.
static void long_runs(const std::vector<uint64_t> &g, std::vector<uint64_t> &out, int k)
{
    std::vector<uint64_t> b = g, t;
    // b: the frames that begin k ones, found by doubling
    int len = 1;
    auto narrow = [&](int by) {
        shift_all(b, t, by, true);
        for (size_t i = 0; i < b.size(); i++)
            b[i] &= t[i];
    };
    while (2 * len <= k) {
        narrow(len);
        len *= 2;
    }
    if (len < k)
        narrow(k - len);
    // spread each beginning over its k
    out = b;
    len = 1;
    auto widen = [&](int by) {
        shift_all(out, t, by, false);
        for (size_t i = 0; i < out.size(); i++)
            out[i] |= t[i];
    };
    while (2 * len <= k) {
        widen(len);
        len *= 2;
    }
    if (len < k)
        widen(k - len);
}

// ---------------------------------------------------------------- one room

// Where no nasty touches him in this scenario: per position, the frames.
static void alive_positions(const RoomGraph &g, PositionIndex &pi, const NastyTrack &tr, TouchMasks &masks,
                            std::vector<uint64_t> &a)
{
    a.assign((size_t)g.positions * W, ~0ull);
    for (int t = 0; t < TIME_HORIZON; t++)
        for (int i = 0; i < tr.count; i++) {
            const NastyAt &n = tr.get(t, i);
            if (n.nx + n.size < -40 || n.nx > SCREEN_W_PX + 40 || n.ny + n.size < -40 || n.ny > SCREEN_H_PX + 60)
                continue;
            for (int d = 0; d < 2; d++)
                for (const auto &o : masks.offsets(n, d)) {
                    int *id = pi.at(n.nx + o.first, n.ny + o.second, d ? DIR_LEFT : DIR_RIGHT);
                    if (id && *id >= 0)
                        a[(size_t)(t / 64) * g.positions + *id] &= ~(1ull << (t % 64));
                }
        }
}

static bool bit(const std::vector<uint64_t> &x, size_t s, int t)
{
    return (x[(size_t)(t / 64) * (x.size() / W) + s] >> (t % 64)) & 1;
}

// Doing nothing from the state: the frame he dies at, or -1 when he lives the second or leaves.
static int dies_doing_nothing(PositionIndex &pi, const std::vector<uint64_t> &a, uint64_t start)
{
    uint64_t k = start;
    for (int t = 0; t < DO_NOTHING_FRAMES; t++) {
        ZARNO z;
        unpack(k, z);
        int *id = pi.at(z.x, z.y, z.dir);
        if (id && *id >= 0 && !bit(a, (size_t)*id, t))
            return t;
        load(k);
        zarno_probe();
        if (!scan_here(nullptr))
            return t;
        set_controls(0);
        zarno_move();
        zarno_exit();
        if (zarno.dead)
            return t;
        if (zarno.room != z.room)
            return -1;
        k = pack(zarno);
    }
    return -1;
}

TimedRoom check_room_timed(int room, const std::vector<uint64_t> &entries)
{
    TimedRoom out;
    RoomGraph g;
    PositionIndex pi;
    build_graph(room, entries, g, pi);
    size_t n = g.states.size();
    out.states = (long)n;
    TouchMasks masks;
    std::vector<char> source(n, 0);
    for (const Source &s : g.sources)
        source[s.state] = 1;

    // items: the states touching each, and per scenario the best window
    std::vector<int> cells;
    for (const auto &t : g.touches)
        cells.push_back(t.first);
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    for (int c : cells) {
        int i = c % ROOM_SIZE;
        out.items.push_back({ i % ROOM_COLS, i / ROOM_COLS, 1 << 30, 0, 0, (1u << EDGES) - 1 });
    }
    // passages: the edge pairs the nasty-free states connect
    bool free_way[EDGES][EDGES] = {};
    unsigned blocked_seed[EDGES][EDGES] = {};
    {
        std::vector<char> seen(n);
        for (int e = 0; e < EDGES; e++) {
            std::fill(seen.begin(), seen.end(), 0);
            std::vector<uint32_t> queue;
            for (const Source &s : g.sources)
                if (s.edge == e && !seen[s.state]) {
                    seen[s.state] = 1;
                    queue.push_back(s.state);
                }
            for (size_t q = 0; q < queue.size(); q++) {
                uint32_t s = queue[q];
                if (g.dead[s])
                    continue;
                for (int x = 0; x < EDGE_START; x++)
                    if (g.exits[s] & (1 << x))
                        free_way[e][x] = true;
                for (uint32_t j = g.first[s]; j < g.first[s + 1]; j++)
                    if (!seen[g.next[j]]) {
                        seen[g.next[j]] = 1;
                        queue.push_back(g.next[j]);
                    }
            }
        }
    }
    bool timed[EDGES][EDGE_START];
    for (auto &row : timed)
        for (bool &b : row)
            b = true;

    Order forward = order_from(source, g.first, g.next);
    std::vector<char> exit_seed(n);
    for (size_t i = 0; i < n; i++)
        exit_seed[i] = g.exits[i] != 0;
    Order backward = order_from(exit_seed, g.pfirst, g.prev);
    std::vector<uint64_t> apos, r, e, e_any, rrev, good, keep, rk, ek;
    std::vector<TimedEntry> unfair;
    for (const NastyScenario &sc : NASTY_SCENARIO) {
        NastyTrack tr = track_nasties(room, sc, TIME_HORIZON);
        alive_positions(g, pi, tr, masks, apos);
        auto alive = [&](size_t s, int w) { return g.dead[s] ? 0 : apos[(size_t)w * g.positions + g.pos[s]]; };

        // entries where standing still dies within a second: the respawn point, or every way in
        // at a point
        {
            std::map<std::pair<int, int>, std::pair<int, int>> points;   // (x, y): ways in, of them dying
            std::map<std::pair<int, int>, int> first_death;
            for (const Source &s : g.sources) {
                int f = dies_doing_nothing(pi, apos, g.states[s.state]);
                if (s.respawn) {
                    if (f >= 0)
                        unfair.push_back({ s.x, s.y, true, f, sc.seed });
                    continue;
                }
                auto &p = points[{ s.x, s.y }];
                p.first++;
                if (f >= 0) {
                    p.second++;
                    auto it = first_death.find({ s.x, s.y });
                    if (it == first_death.end() || it->second > f)
                        first_death[{ s.x, s.y }] = f;
                }
            }
            for (const auto &p : points)
                if (p.second.second == p.second.first)
                    unfair.push_back({ p.first.first, p.first.second, false, first_death[p.first], sc.seed });
        }

        // forward from every way in at frame 0
        propagate(g, g.first, g.next, forward, alive, [&](size_t s, int w) { return w == 0 && source[s] ? 1ull : 0ull; }, r);
        // back from each edge's ways out, only where R holds (a good frame needs both), in
        // reversed frame order; E for any edge is their union
        reversed(r, rrev);
        auto within_r = [&](size_t s, int w) { return rrev[(size_t)w * n + s]; };
        e_any.assign(n * W, 0);
        for (int x = 0; x < EDGE_START; x++) {
            bool used = false;
            for (size_t i = 0; i < n && !used; i++)
                used = (g.exits[i] >> x) & 1;
            if (!used)
                continue;
            propagate(g, g.pfirst, g.prev, backward, within_r,
                      [&](size_t s, int) { return (g.exits[s] >> x) & 1 ? ~0ull : 0ull; }, e);
            for (size_t i = 0; i < n * W; i++)
                e_any[i] |= e[i];
            for (int from = 0; from < EDGES; from++) {
                if (!free_way[from][x] || from == x)
                    continue;
                bool ok = false;
                for (const Source &s : g.sources)
                    if (s.edge == from && ((e[(size_t)(W - 1) * n + s.state] >> 63) & 1))
                        ok = true;
                if (!ok && timed[from][x]) {
                    timed[from][x] = false;
                    blocked_seed[from][x] = sc.seed;
                }
            }
        }
        // from which edges' ways in each item is taken and survived: back from its touches
        // that go on to leave
        for (size_t c = 0; c < cells.size(); c++) {
            std::vector<char> touching(n, 0);
            for (const auto &t : g.touches)
                if (t.first == cells[c])
                    touching[t.second] = 1;
            propagate(g, g.pfirst, g.prev, backward, within_r,
                      [&](size_t s, int w) { return touching[s] ? e_any[(size_t)w * n + s] : 0ull; }, e);
            unsigned from = 0;
            for (const Source &s : g.sources)
                if ((e[(size_t)(W - 1) * n + s.state] >> 63) & 1)
                    from |= 1u << s.edge;
            out.items[c].from &= from;
        }
        reversed(e_any, good);
        auto judge = [&](const std::vector<uint64_t> &gr, std::vector<char> &ok) {
            for (const auto &t : g.touches) {
                size_t c = std::lower_bound(cells.begin(), cells.end(), t.first) - cells.begin();
                for (int w = 0; w < W && !ok[c]; w++)
                    ok[c] = gr[(size_t)w * n + t.second] != 0;
            }
        };
        // whether some route through only the (s, t) in runs of k or more good frames takes
        // each item and leaves
        auto level = [&](int k, std::vector<char> &ok) {
            long_runs(good, keep, k);
            propagate(g, g.first, g.next, forward, [&](size_t s, int w) { return keep[(size_t)w * n + s]; },
                      [&](size_t s, int w) { return w == 0 && source[s] ? 1ull : 0ull; }, rk);
            reversed(rk, rrev);
            propagate(g, g.pfirst, g.prev, backward, within_r, [&](size_t s, int) { return g.exits[s] ? ~0ull : 0ull; },
                      ek);
            reversed(ek, rk);
            ok.assign(cells.size(), 0);
            judge(rk, ok);
        };
        std::vector<char> ok1(cells.size(), 0), ok;
        judge(good, ok1);
        // best: the largest window passed; above: the least failed, 0 when none was
        std::vector<int> best(cells.size(), 0), above(cells.size(), 0);
        bool any1 = false;
        for (size_t c = 0; c < cells.size(); c++) {
            best[c] = ok1[c] ? 1 : 0;
            above[c] = ok1[c] ? 0 : 1;
            any1 |= ok1[c];
        }
        auto open = [&](size_t c, int k, int from_best) { return best[c] == from_best && (above[c] == 0 || above[c] > k); };
        auto try_level = [&](int k, int from_best) {
            bool any = false;
            for (size_t c = 0; c < cells.size(); c++)
                any |= open(c, k, from_best);
            if (!any)
                return;
            level(k, ok);
            for (size_t c = 0; c < cells.size(); c++)
                if (open(c, k, from_best)) {
                    if (ok[c])
                        best[c] = k;
                    else
                        above[c] = k;
                }
        };
        if (any1) {
            try_level(MIN_WINDOW, 1);
            try_level(WIDE_WINDOW, MIN_WINDOW);
            // below the least a person can hit: how narrow exactly
            for (int k = 2; k < MIN_WINDOW; k++)
                try_level(k, k - 1);
        }
        for (size_t c = 0; c < cells.size(); c++) {
            TimedItem &it = out.items[c];
            if (best[c] < it.window) {
                it.window = best[c];
                it.window_more = above[c];
                it.seed = sc.seed;
            }
        }
    }
    for (int from = 0; from < EDGES; from++)
        for (int x = 0; x < EDGE_START; x++)
            if (free_way[from][x] && from != x)
                out.passages.push_back({ from, x, true, timed[from][x], blocked_seed[from][x] });
    // one line per point: the earliest death over the scenarios
    std::sort(unfair.begin(), unfair.end(), [](const TimedEntry &a, const TimedEntry &b) {
        return std::make_tuple(a.x, a.y, a.respawn, a.frame) < std::make_tuple(b.x, b.y, b.respawn, b.frame);
    });
    for (const TimedEntry &u : unfair)
        if (out.unfair.empty() || out.unfair.back().x != u.x || out.unfair.back().y != u.y
            || out.unfair.back().respawn != u.respawn)
            out.unfair.push_back(u);
    return out;
}

// ---------------------------------------------------------------- the rooms side by side

static int cores(void)
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, std::min(CPU_COUNT(&set), 16));
}

std::vector<TimedRoom> check_rooms_timed(const std::vector<std::vector<uint64_t>> &entries, const bool *wanted)
{
    std::vector<TimedRoom> out(ROOM_COUNT);
    std::vector<int> rooms;
    for (int r = 0; r < ROOM_COUNT; r++)
        if ((!wanted || wanted[r]) && (!entries[r].empty() || r == 51))
            rooms.push_back(r);
    // the biggest rooms first, so the last to finish are small
    std::sort(rooms.begin(), rooms.end(), [&](int a, int b) { return entries[a].size() > entries[b].size(); });
    int workers = std::min((int)rooms.size(), cores());
    if (workers <= 1) {
        for (int r : rooms)
            out[r] = check_room_timed(r, entries[r]);
        return out;
    }
    // the game's code keeps its state in globals: each worker is a process of its own, taking
    // the next room from a shared counter and writing its findings to the room's file
    std::vector<FILE *> files(ROOM_COUNT, nullptr);
    for (int r : rooms)
        files[r] = tmpfile();
    int *counter = (int *)mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    *counter = 0;
    fflush(stdout);
    fflush(stderr);
    std::vector<pid_t> pids;
    for (int k = 0; k < workers; k++) {
        pid_t pid = fork();
        if (pid == 0) {
            for (;;) {
                int i = __atomic_fetch_add(counter, 1, __ATOMIC_SEQ_CST);
                if (i >= (int)rooms.size())
                    break;
                int r = rooms[i];
                check_room_timed(r, entries[r]).write(files[r]);
                fflush(files[r]);
            }
            _exit(0);
        }
        if (pid > 0)
            pids.push_back(pid);
    }
    for (pid_t p : pids)
        waitpid(p, nullptr, 0);
    munmap(counter, sizeof(int));
    for (int r : rooms) {
        rewind(files[r]);
        if (!out[r].read(files[r]))
            out[r] = check_room_timed(r, entries[r]);     // a worker that died: once more here
        fclose(files[r]);
    }
    return out;
}
