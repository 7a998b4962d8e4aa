// Explores every player state reachable from the start with the game's own probe, scan, movement and exits.
// SPDX-License-Identifier: MIT
#include "world_check.h"
#include "world_state.h"
#include <algorithm>
#include <math.h>
#include <set>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <map>
#include <unordered_map>

static const int LOOP_SEARCH_LIMIT = 200000;
static const size_t MAX_TOUCHES_KEPT = 256;

static bool is_start_cell(int v)
{
    return nasty_start_type(v) != 0;
}

bool WorldReport::clear(void) const
{
    if (item_total != ITEM_TOTAL || !lost_items.empty() || !death_loops.empty() || !clamps.empty()
        || !nasty_faults.empty() || !start_on_floor || !softlock_rooms.empty())
        return false;
    for (const NastyFinding &f : nasty_lint)
        if (f.fault)
            return false;
    if (!blocked_passages.empty() || !cut_off_items.empty())
        return false;
    for (const TimedRoom &t : timed) {
        if (!t.unfair.empty())
            return false;
        for (const TimedItem &i : t.items)
            if (i.window < MIN_WINDOW)
                return false;
    }
    for (bool r : reached)
        if (!r)
            return false;
    return true;
}

// Whether some way from this state comes to stand alive, in this room or another: a jump
// out of a room that only falls back in again is no way out.
static bool can_stand(uint64_t start)
{
    StateSet seen;
    seen.insert(start);
    std::vector<uint64_t> queue{ start };
    std::vector<Step> steps;
    for (size_t q = 0; q < queue.size() && queue.size() < (size_t)LOOP_SEARCH_LIMIT; q++) {
        load(queue[q]);
        zarno_probe();
        if (!scan_here(nullptr))
            continue;
        if (!zarno.airborne && block[zarno.foot].background != BACK_AIR)
            return true;
        frame_steps(steps);
        for (const Step &s : steps)
            if (seen.insert(s.state))
                queue.push_back(s.state);
    }
    return false;
}

// The player who dies after coming in here respawns standing at the entry, in mid-air too,
// with the fall counter the death left: the worst is one that resets on the first frame.
static bool entry_survivable(uint64_t entry)
{
    ZARNO z;
    unpack(entry, z);
    z.airborne = 0;
    z.aircount = 4;
    return can_stand(pack(z));
}

static void add_spot(std::vector<WorldSpot> &v, int room, int x, int y)
{
    for (const WorldSpot &s : v)
        if (s.room == room && s.x == x && s.y == y)
            return;
    v.push_back({ room, x, y });
}

// Whether the room's nasties, placed as he comes in, touch a player who stands at (x, y) for
// the next second: the game's own placement, movement and touch test.
static bool ambushed(int room, int x, int y)
{
    memset(&zarno, 0, sizeof zarno);
    zarno.room = room;
    zarno.x = x;
    zarno.y = y;
    zarno.dir = DIR_RIGHT;
    zarno.xoff = x % 8;
    zarno_probe();
    set_nastas();
    int saved_tick = tick;
    bool hit = false;
    for (int f = 0; f < 70 && !hit; f++) {
        tick = (tick + 1) & 15;
        move_nastas();
        hit = zarno.dead != 0;
    }
    tick = saved_tick;
    return hit;
}

// The game's tables and the checker's controls as the exploration needs them.
static void prepare(const unsigned char *world)
{
    g_world = world;
    memcpy(map, world, MAP_SIZE);
    // the nasty step draws as it moves
    if (!bmp)
        bmp = create_bitmap_ex(8, SCREEN_W_PX, SCREEN_H_PX);
    init_frames();
    init_blockdat();
    re_vari();
    joystik = 0;
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
}

// The rooms' item cells, nasty starts and names, and the faults of the starts.
static void count_cells(const unsigned char *world, WorldReport &rep, std::vector<char> &is_item)
{
    for (int r = 0; r < ROOM_COUNT; r++) {
        int starts = 0;
        for (int i = 0; i < ROOM_CELLS; i++) {
            int idx = r * ROOM_SIZE + i, v = world[idx];
            if (block[v].kind == KIND_ITEM) {
                is_item[idx] = 1;
                rep.items[r]++;
                rep.item_total++;
            }
            if (is_start_cell(v)) {
                starts++;
                if (i / ROOM_COLS == ROOM_ROWS - 1)
                    rep.nasty_faults.push_back("room " + std::to_string(r) + ": nasty start in row 24 at column "
                                               + std::to_string(i % ROOM_COLS));
            }
        }
        rep.nasties[r] = starts;
        for (int i = 0; i < NAME_LEN && world[r * ROOM_SIZE + NAME_OFFSET + i] != '_'; i++)
            rep.names[r] += (char)world[r * ROOM_SIZE + NAME_OFFSET + i];
        if (starts > NASTA_SLOTS)
            rep.nasty_faults.push_back("room " + std::to_string(r) + ": " + std::to_string(starts)
                                       + " nasty starts, at most 8 are placed");
    }
}

// What the exploration leaves for the later phases.
struct Exploration {
    std::vector<uint64_t> states;           // every state reached, in the order found
    std::set<uint64_t> entries;             // states in which he has just come into a room
    std::set<std::pair<int, int>> entry_points[ROOM_COUNT];
    // states in which each item cell was touched, to prove one of them survives
    std::unordered_map<int, std::vector<uint64_t>> touches;
    // the ways between the states: state q goes on to next[first_next[q] .. first_next[q + 1] - 1]
    std::vector<uint32_t> first_next, next;
    std::vector<uint8_t> flags;             // STATE_ bits of each state
};

enum {
    STATE_DEAD = 1,         // the scan kills here: a death
    STATE_DIES = 2,         // some control kills in the frame that follows
    STATE_EXITS = 4,        // some control takes him out of the room
    STATE_STANDING = 8,     // on his feet, alive
};

static int state_room(uint64_t k)
{
    return (int)(k >> 46);
}

// Every state reachable from the game's start, breadth first, and the ways between them.
static void explore(const unsigned char *world, WorldReport &rep, Exploration &ex, std::vector<char> &touched)
{
    init_zarno();
    for (int &v : zarno.visited)
        v = 1;
    // the feet row of the start is y / 8: a game that began in mid-air would start with a fall
    int start_cell = world[zarno.room * ROOM_SIZE + (zarno.y / 8) * ROOM_COLS + zarno.x / 8];
    rep.start_on_floor = zarno.y % 8 == 0 && block[start_cell].background == BACK_FLOOR;
    uint64_t start = pack(zarno);
    StateSet seen;
    seen.insert(start);
    std::vector<uint64_t> &queue = ex.states;
    queue.assign(1, start);
    std::vector<int> hit;
    std::vector<Step> steps;
    for (size_t q = 0; q < queue.size(); q++) {
        ex.first_next.push_back((uint32_t)ex.next.size());
        ex.flags.push_back(0);
        load(queue[q]);
        rep.reached[zarno.room] = true;
        zarno_probe();
        hit.clear();
        bool alive = scan_here(&hit);
        bool standing = !zarno.airborne && block[zarno.foot].background != BACK_AIR;
        for (int i : hit) {
            std::vector<uint64_t> &t = ex.touches[i];
            if (!touched[i] && t.size() < MAX_TOUCHES_KEPT)
                t.push_back(queue[q]);
            // a touch while standing survives for sure: no need to look further
            if (standing)
                touched[i] = 1;
        }
        if (!alive) {
            ex.flags[q] = STATE_DEAD;
            continue;
        }
        if (standing && zarno.footrow < ROOM_ROWS) {
            ex.flags[q] |= STATE_STANDING;
            rep.standing[zarno.room * ROOM_CELLS + zarno.footrow * ROOM_COLS + zarno.footcol] = 1;
        }
        int room = zarno.room;
        bool died;
        frame_steps(steps, &died);
        if (died)
            ex.flags[q] |= STATE_DIES;
        for (const Step &s : steps) {
            ZARNO z;
            unpack(s.state, z);
            if (s.clamped)
                add_spot(rep.clamps, z.room, z.x, z.y);
            if (s.wrapped)
                add_spot(rep.wraps, z.room, z.x, z.y);
            if (s.exited) {
                ex.flags[q] |= STATE_EXITS;
                rep.link[room][z.room] = true;
                if (ex.entries.insert(s.state).second)
                    ex.entry_points[z.room].insert({ z.x, z.y });
            }
            bool added;
            uint32_t n = seen.add(s.state, &added);
            if (added)
                queue.push_back(s.state);
            ex.next.push_back(n);
        }
    }
    ex.first_next.push_back((uint32_t)ex.next.size());
    rep.states = (long)queue.size();
}

// Marks every state from which some way leads to a state of `seeds`, over the reversed ways.
static std::vector<char> leads_to(const Exploration &ex, const std::vector<uint32_t> &first_prev,
                                  const std::vector<uint32_t> &prev, std::vector<char> marked)
{
    std::vector<uint32_t> queue;
    for (size_t i = 0; i < marked.size(); i++)
        if (marked[i])
            queue.push_back((uint32_t)i);
    for (size_t q = 0; q < queue.size(); q++)
        for (uint32_t j = first_prev[queue[q]]; j < first_prev[queue[q] + 1]; j++)
            if (!marked[prev[j]]) {
                marked[prev[j]] = 1;
                queue.push_back(prev[j]);
            }
    (void)ex;
    return marked;
}

// The cells he stands on in the states of a finding, room by room. A mid-air state that can
// only die is a fall or jump into death, which is no finding of its own, so traps and one-way
// regions count standing states only; a soft-lock without one names the cells he is in.
static void finding_cells(const Exploration &ex, const std::vector<char> &in, bool standing_only,
                          std::vector<char> &cells, std::vector<int> &rooms)
{
    int found[ROOM_COUNT] = {}, stood[ROOM_COUNT] = {};
    for (size_t i = 0; i < in.size(); i++)
        if (in[i]) {
            int r = state_room(ex.states[i]);
            if (!standing_only)
                found[r]++;
            if (ex.flags[i] & STATE_STANDING) {
                found[r]++;
                ZARNO z;
                unpack(ex.states[i], z);
                cells[r * ROOM_CELLS + (z.y / 8) * ROOM_COLS + z.x / 8] = 1;
                stood[r]++;
            }
        }
    for (size_t i = 0; i < in.size(); i++)
        if (in[i]) {
            int r = state_room(ex.states[i]);
            if (stood[r] == 0 && !standing_only) {
                ZARNO z;
                unpack(ex.states[i], z);
                int row = std::min(z.y / 8, ROOM_ROWS - 1), col = std::min(z.x / 8, ROOM_COLS - 1);
                cells[r * ROOM_CELLS + row * ROOM_COLS + col] = 1;
            }
        }
    for (int r = 0; r < ROOM_COUNT; r++)
        if (found[r])
            rooms.push_back(r);
}

// Soft-locks, traps and one-way regions over the ways the exploration found, nasties ignored.
// Leaving the room counts only where some way on comes to stand alive: a fall out of the room
// into certain death is a death. Frees the ways.
static void find_locks(WorldReport &rep, Exploration &ex)
{
    size_t n = ex.states.size();
    // the ways reversed
    std::vector<uint32_t> first_prev(n + 1, 0), prev(ex.next.size());
    for (uint32_t v : ex.next)
        first_prev[v + 1]++;
    for (size_t i = 0; i < n; i++)
        first_prev[i + 1] += first_prev[i];
    {
        std::vector<uint32_t> fill(first_prev.begin(), first_prev.end() - 1);
        for (size_t u = 0; u < n; u++)
            for (uint32_t j = ex.first_next[u]; j < ex.first_next[u + 1]; j++)
                prev[fill[ex.next[j]]++] = (uint32_t)u;
    }
    const std::vector<uint32_t> &first_next = ex.first_next, &next = ex.next;

    // a way out of the room or a death
    std::vector<char> seeds(n);
    for (size_t i = 0; i < n; i++)
        seeds[i] = (ex.flags[i] & (STATE_DEAD | STATE_DIES | STATE_EXITS)) != 0;
    std::vector<char> unlocked = leads_to(ex, first_prev, prev, seeds);
    // somewhere to stand alive, in any room: the states without one are on their way to die
    for (size_t i = 0; i < n; i++)
        seeds[i] = (ex.flags[i] & STATE_STANDING) != 0;
    std::vector<char> lives = leads_to(ex, first_prev, prev, seeds);
    // a way out of the room that does not only go on to die
    for (size_t u = 0; u < n; u++) {
        seeds[u] = 0;
        if (ex.flags[u] & STATE_EXITS)
            for (uint32_t j = first_next[u]; j < first_next[u + 1] && !seeds[u]; j++)
                seeds[u] = state_room(ex.states[next[j]]) != state_room(ex.states[u]) && lives[next[j]];
    }
    std::vector<char> leaves = leads_to(ex, first_prev, prev, seeds);
    // room 51 again
    for (size_t i = 0; i < n; i++)
        seeds[i] = !(ex.flags[i] & STATE_DEAD) && state_room(ex.states[i]) == 51;
    std::vector<char> returns = leads_to(ex, first_prev, prev, seeds);
    std::vector<char>().swap(seeds);

    std::vector<char> softlock(n), trap(n), oneway(n);
    for (size_t i = 0; i < n; i++) {
        if (ex.flags[i] & STATE_DEAD)
            continue;
        softlock[i] = !unlocked[i];
        trap[i] = unlocked[i] && !leaves[i] && lives[i];
        oneway[i] = leaves[i] && !returns[i];
    }
    finding_cells(ex, softlock, false, rep.softlock_cells, rep.softlock_rooms);
    finding_cells(ex, trap, true, rep.trap_cells, rep.trap_rooms);
    finding_cells(ex, oneway, true, rep.oneway_cells, rep.oneway_rooms);
    std::vector<uint32_t>().swap(ex.next);
    std::vector<uint32_t>().swap(ex.first_next);
}

// The room beyond an edge, -1 off the world.
static int beyond(int room, int edge)
{
    int col = room % 10, row = room / 10;
    switch (edge) {
    case EDGE_NORTH: return row > 0 ? room - 10 : -1;
    case EDGE_SOUTH: return row < 9 ? room + 10 : -1;
    case EDGE_EAST: return room + 1 < ROOM_COUNT ? room + 1 : -1;    // east of a row's last room: the next row
    default: return col > 0 || row > 0 ? room - 1 : -1;
    }
}

// Over the ways in (room, edge he came in by) and the passages of the rooms: which rooms the
// route from the start enters with only the passages that pass `open`.
template <class Open>
static std::vector<char> rooms_entered(const WorldReport &rep, Open open, std::vector<char> *ways_in = nullptr)
{
    static const int OPPOSITE[EDGE_START] = { EDGE_SOUTH, EDGE_WEST, EDGE_NORTH, EDGE_EAST };
    std::vector<char> seen(ROOM_COUNT * EDGES, 0), rooms(ROOM_COUNT, 0);
    std::vector<int> queue{ 51 * EDGES + EDGE_START };
    seen[queue[0]] = 1;
    for (size_t q = 0; q < queue.size(); q++) {
        int room = queue[q] / EDGES, from = queue[q] % EDGES;
        rooms[room] = 1;
        for (const TimedPassage &p : rep.timed[room].passages) {
            int to = beyond(room, p.to);
            if (p.from != from || to < 0 || !open(room, p))
                continue;
            int node = to * EDGES + OPPOSITE[p.to];
            if (!seen[node]) {
                seen[node] = 1;
                queue.push_back(node);
            }
        }
    }
    if (ways_in)
        *ways_in = seen;
    return rooms;
}

// The passages the nasty-free states have and the nasties block, where the route to some
// room with items needs one: with it open, the route from the start enters rooms with items
// it cannot enter without.
static void judge_passages(WorldReport &rep)
{
    auto timed_open = [](int, const TimedPassage &p) { return p.timed; };
    std::vector<char> ways_in;
    std::vector<char> entered = rooms_entered(rep, timed_open, &ways_in);
    for (int r = 0; r < ROOM_COUNT; r++)
        for (const TimedItem &i : rep.timed[r].items) {
            bool reached = false;
            for (int e = 0; e < EDGES; e++)
                reached |= ways_in[r * EDGES + e] && ((i.from >> e) & 1);
            if (i.window > 0 && !reached)
                rep.cut_off_items.push_back(r * ROOM_SIZE + i.row * ROOM_COLS + i.col);
        }
    for (int r = 0; r < ROOM_COUNT; r++) {
        if (!entered[r])
            continue;
        for (const TimedPassage &p : rep.timed[r].passages) {
            if (p.timed)
                continue;
            std::vector<char> more = rooms_entered(rep, [&](int room, const TimedPassage &q) {
                return q.timed || (room == r && q.from == p.from && q.to == p.to);
            });
            BlockedPassage b{ r, p.from, p.to, p.seed, {} };
            for (int k = 0; k < ROOM_COUNT; k++)
                if (more[k] && !entered[k] && rep.items[k] > 0)
                    b.rooms.push_back(k);
            if (!b.rooms.empty())
                rep.blocked_passages.push_back(b);
        }
    }
}

// The fewest room-to-room moves from room 51 over the ways found.
static void room_distances(WorldReport &rep)
{
    for (int &d : rep.distance)
        d = -1;
    std::vector<int> queue{ 51 };
    rep.distance[51] = 0;
    for (size_t q = 0; q < queue.size(); q++)
        for (int r = 0; r < ROOM_COUNT; r++)
            if (rep.link[queue[q]][r] && rep.distance[r] < 0) {
                rep.distance[r] = rep.distance[queue[q]] + 1;
                queue.push_back(r);
            }
}

// Each item cell touched only in mid-air counts when one of those states comes to stand alive.
static void prove_items(WorldReport &rep, const Exploration &ex, const std::vector<char> &is_item,
                        std::vector<char> &touched)
{
    for (auto &t : ex.touches)
        for (size_t k = 0; k < t.second.size() && !touched[t.first]; k++)
            if (can_stand(t.second[k]))
                touched[t.first] = 1;
    for (int i = 0; i < MAP_SIZE; i++)
        if (is_item[i]) {
            if (touched[i])
                rep.items_reached[i / ROOM_SIZE]++;
            else
                rep.lost_items.push_back(i);
        }
}

// The ways into each room: death loops, and the notes on nasties that wait there.
static void judge_entries(const unsigned char *world, WorldReport &rep, const Exploration &ex)
{
    for (uint64_t e : ex.entries)
        if (!entry_survivable(e)) {
            ZARNO z;
            unpack(e, z);
            add_spot(rep.death_loops, z.room, z.x, z.y);
        }
    for (int r = 0; r < ROOM_COUNT; r++) {
        rep.entries[r] = (int)ex.entry_points[r].size();
        for (const auto &e : ex.entry_points[r])
            rep.entry_spots.push_back({ r, e.first, e.second });
        // a nasty placed within a sprite's width of where he comes in meets him at once, and
        // again after every death there
        for (const auto &e : ex.entry_points[r]) {
            bool near = false;
            for (int i = 0; i < ROOM_COLS * (ROOM_ROWS - 1) && !near; i++)
                if (is_start_cell(world[r * ROOM_SIZE + i])) {
                    int nx = 8 * (i % ROOM_COLS), ny = 8 * (i / ROOM_COLS) - 4;
                    near = abs(nx - (e.first - 8)) < 32 && abs(ny - (e.second - 20)) < 32;
                }
            if (near) {
                add_spot(rep.crowded_entries, r, e.first, e.second);
                break;
            }
        }
        for (const auto &e : ex.entry_points[r]) {
            int foot = world[r * ROOM_SIZE + (e.second / 8) * ROOM_COLS + e.first / 8];
            bool standing = e.second % 8 == 0 && block[foot].background == BACK_FLOOR;
            if (standing && ambushed(r, e.first, e.second)) {
                add_spot(rep.ambushes, r, e.first, e.second);
                break;
            }
        }
    }
}

WorldReport check_world(const unsigned char *world, const bool *timed)
{
    WorldReport rep;
    prepare(world);
    std::vector<char> is_item(MAP_SIZE, 0), touched(MAP_SIZE, 0);
    count_cells(world, rep, is_item);
    Exploration ex;
    explore(world, rep, ex, touched);
    room_distances(rep);
    prove_items(rep, ex, is_item, touched);
    judge_entries(world, rep, ex);
    find_locks(rep, ex);
    memcpy(map, world, MAP_SIZE);
    for (int r = 0; r < ROOM_COUNT; r++)
        if (rep.nasties[r] > 0)
            for (const NastyFinding &f : lint_nasties(r, &rep.standing[r * ROOM_CELLS]))
                rep.nasty_lint.push_back(f);
    std::vector<std::vector<uint64_t>> entries(ROOM_COUNT);
    for (uint64_t e : ex.entries) {
        ZARNO z;
        unpack(e, z);
        entries[z.room].push_back(e);
    }
    rep.timed = check_rooms_timed(entries, timed);
    for (const TimedRoom &t : rep.timed)
        rep.timed_states += t.states;
    if (!timed)
        judge_passages(rep);
    set_controls(0);
    return rep;
}

static void print_room_line(const WorldReport &rep, int r, FILE *out)
{
    fprintf(out, "room %2d %-30s %-9s items %d/%d  entries %3d  nasties %d\n", r, rep.names[r].c_str(),
            rep.reached[r] ? "reached" : "UNREACHED", rep.items_reached[r], rep.items[r], rep.entries[r],
            rep.nasties[r]);
}

// A room's marked cells as runs along the rows: "(2-3, 22) (7, 10)", at most `most` runs.
static std::string cell_runs(const std::vector<char> &cells, int room, int most = 12)
{
    std::string out;
    int runs = 0, more = 0;
    const char *c = &cells[room * ROOM_CELLS];
    for (int row = 0; row < ROOM_ROWS; row++)
        for (int col = 0; col < ROOM_COLS; col++) {
            if (!c[row * ROOM_COLS + col] || (col > 0 && c[row * ROOM_COLS + col - 1]))
                continue;
            int last = col;
            while (last + 1 < ROOM_COLS && c[row * ROOM_COLS + last + 1])
                last++;
            if (runs++ >= most) {
                more++;
                continue;
            }
            char run[32];
            if (last > col)
                snprintf(run, sizeof run, "%s(%d-%d, %d)", out.empty() ? "" : " ", col, last, row);
            else
                snprintf(run, sizeof run, "%s(%d, %d)", out.empty() ? "" : " ", col, row);
            out += run;
        }
    if (more)
        out += " and " + std::to_string(more) + " more";
    return out;
}

static std::string window_text(const TimedItem &i)
{
    if (i.window_more == 0)
        return std::to_string(i.window) + "+ frames";
    if (i.window_more == i.window + 1)
        return std::to_string(i.window) + " frame" + (i.window == 1 ? "" : "s");
    return std::to_string(i.window) + "-" + std::to_string(i.window_more - 1) + " frames";
}

// The failures of the proof with the nasties moving.
static void print_timed(const WorldReport &rep, const bool shown[ROOM_COUNT], FILE *out)
{
    for (int r = 0; r < ROOM_COUNT; r++) {
        if (!shown[r])
            continue;
        const TimedRoom &t = rep.timed[r];
        for (const TimedItem &i : t.items)
            if (i.window == 0)
                fprintf(out, "UNTAKEABLE ITEM room %d cell (%d, %d): no input from any entry takes it and leaves "
                             "the room alive with the nasties moving (seed %u)\n",
                        r, i.col, i.row, i.seed);
            else if (std::find(rep.cut_off_items.begin(), rep.cut_off_items.end(),
                               r * ROOM_SIZE + i.row * ROOM_COLS + i.col) != rep.cut_off_items.end())
                fprintf(out, "UNTAKEABLE ITEM room %d cell (%d, %d): taken and survived only from ways in that the "
                             "route from the start does not reach with the nasties moving\n",
                        r, i.col, i.row);
            else if (i.window < MIN_WINDOW)
                fprintf(out, "NARROW ITEM room %d cell (%d, %d): the best route's window is %s, below %d (seed %u)\n",
                        r, i.col, i.row, window_text(i).c_str(), MIN_WINDOW, i.seed);
        // the points where he comes in, by the cell they lie in
        std::map<std::pair<int, int>, std::vector<const TimedEntry *>> cells;
        for (const TimedEntry &e : t.unfair)
            cells[{ std::min(e.x / 8, ROOM_COLS - 1), std::min(e.y / 8, ROOM_ROWS - 1) }].push_back(&e);
        for (const auto &c : cells) {
            int x0 = 999, x1 = -999, y0 = 999, y1 = -999;
            const TimedEntry *first = c.second[0];
            for (const TimedEntry *e : c.second) {
                x0 = std::min(x0, e->x), x1 = std::max(x1, e->x), y0 = std::min(y0, e->y), y1 = std::max(y1, e->y);
                if (e->frame < first->frame)
                    first = e;
            }
            std::string xs = std::to_string(x0) + (x1 > x0 ? "-" + std::to_string(x1) : "");
            std::string ys = std::to_string(y0) + (y1 > y0 ? "-" + std::to_string(y1) : "");
            fprintf(out, "UNFAIR ENTRY room %d cell (%d, %d): at (%s, %s) %s dies %d frames in (at (%d, %d), seed %u)\n",
                    r, c.first.first, c.first.second, xs.c_str(), ys.c_str(),
                    first->respawn ? "standing still at the respawn point he" : "doing nothing every way in there",
                    first->frame, first->x, first->y, first->seed);
        }
    }
    for (const BlockedPassage &b : rep.blocked_passages)
        if (shown[b.room]) {
            std::string rooms;
            for (int r : b.rooms)
                rooms += " " + std::to_string(r);
            fprintf(out, "BLOCKED PASSAGE room %d %s to %s: no input gets through with the nasties moving (seed %u), "
                         "and the items of rooms%s are reached only through it\n",
                    b.room, edge_name(b.from), edge_name(b.to), b.seed, rooms.c_str());
        }
}

// The windows and the notes of the proof with the nasties moving.
static void print_timed_notes(const WorldReport &rep, const bool shown[ROOM_COUNT], FILE *out)
{
    for (int r = 0; r < ROOM_COUNT; r++) {
        if (!shown[r])
            continue;
        const TimedRoom &t = rep.timed[r];
        const TimedItem *tightest = nullptr;
        for (const TimedItem &i : t.items)
            if (i.window > 0 && (!tightest || i.window < tightest->window))
                tightest = &i;
        if (tightest && tightest->window < WIDE_WINDOW)
            fprintf(out, "note: room %d tightest window %s, for the item at (%d, %d) (seed %u)\n", r,
                    window_text(*tightest).c_str(), tightest->col, tightest->row, tightest->seed);
        for (const TimedPassage &p : t.passages)
            if (!p.timed)
                fprintf(out, "note: room %d passage %s to %s is blocked with the nasties moving (seed %u)\n", r,
                        edge_name(p.from), edge_name(p.to), p.seed);
    }
    for (int r = 0; r < ROOM_COUNT; r++)
        if (shown[r])
            for (const TimedItem &i : rep.timed[r].items)
                fprintf(out, "window room %d item (%d, %d): %s\n", r, i.col, i.row,
                        i.window ? window_text(i).c_str() : "none");
}

// The findings of the rooms for which shown[room] is true.
static void print_findings(const WorldReport &rep, const bool shown[ROOM_COUNT], FILE *out)
{
    if (rep.item_total != ITEM_TOTAL && shown[51])
        fprintf(out, "ITEMS the map holds %d items: the game ends at %d\n", rep.item_total, ITEM_TOTAL);
    for (int r = 0; r < ROOM_COUNT; r++)
        if (!rep.reached[r] && shown[r])
            fprintf(out, "UNREACHED room %d: no way in from the start\n", r);
    for (int i : rep.lost_items)
        if (shown[i / ROOM_SIZE])
            fprintf(out, "LOST ITEM room %d cell (%d, %d): no surviving trajectory touches it\n", i / ROOM_SIZE,
                    i % ROOM_SIZE % ROOM_COLS, i % ROOM_SIZE / ROOM_COLS);
    for (const WorldSpot &s : rep.death_loops)
        if (shown[s.room])
            fprintf(out, "DEATH LOOP room %d entry (%d, %d): every way from the respawn point dies\n", s.room,
                    s.x, s.y);
    for (const WorldSpot &s : rep.clamps)
        if (shown[s.room])
            fprintf(out, "CLAMP room %d entered at (%d, %d) across the world's edge\n", s.room, s.x, s.y);
    for (int r : rep.softlock_rooms)
        if (shown[r])
            fprintf(out, "SOFT-LOCK room %d cells %s: neither a way out of the room nor a death can be reached\n", r,
                    cell_runs(rep.softlock_cells, r).c_str());
    for (const std::string &s : rep.nasty_faults)
        if (shown[atoi(s.c_str() + 5)])
            fprintf(out, "NASTIES %s\n", s.c_str());
    if (!rep.start_on_floor && shown[51])
        fprintf(out, "START the game's start point does not stand on a floor\n");
    print_timed(rep, shown, out);
    for (bool faults : { true, false })
        for (const NastyFinding &f : rep.nasty_lint)
            if (f.fault == faults && shown[f.room])
                fprintf(out, "%s\n", finding_line(f).c_str());
    print_timed_notes(rep, shown, out);
    for (const WorldSpot &s : rep.crowded_entries)
        if (shown[s.room])
            fprintf(out, "note: room %d entered at (%d, %d) right beside a nasty's start\n", s.room, s.x, s.y);
    for (const WorldSpot &s : rep.ambushes)
        if (shown[s.room])
            fprintf(out, "note: room %d entered at (%d, %d): a nasty reaches him there within a second\n",
                    s.room, s.x, s.y);
    for (const WorldSpot &s : rep.wraps)
        if (shown[s.room])
            fprintf(out, "note: room %d entered at (%d, %d) from the neighbouring grid row\n", s.room, s.x, s.y);
    for (int r : rep.trap_rooms)
        if (shown[r])
            fprintf(out, "note: trap in room %d at cells %s: the room can only be left by dying\n", r,
                    cell_runs(rep.trap_cells, r).c_str());
    for (int r : rep.oneway_rooms)
        if (shown[r])
            fprintf(out, "note: one-way in room %d at cells %s: room 51 cannot be reached again (deaths aside)\n",
                    r, cell_runs(rep.oneway_cells, r).c_str());
}

void print_rooms(const WorldReport &rep, const bool shown[ROOM_COUNT], FILE *out)
{
    for (int r = 0; r < ROOM_COUNT; r++)
        if (shown[r])
            print_room_line(rep, r, out);
    print_findings(rep, shown, out);
}

void print_report(const WorldReport &rep, FILE *out)
{
    bool all[ROOM_COUNT];
    for (bool &b : all)
        b = true;
    print_rooms(rep, all, out);
    print_total(rep, out);
}

void print_total(const WorldReport &rep, FILE *out)
{
    int reached = 0, entries = 0, items_reached = 0, lint_faults = 0;
    for (const NastyFinding &f : rep.nasty_lint)
        lint_faults += f.fault;
    for (int r = 0; r < ROOM_COUNT; r++) {
        reached += rep.reached[r];
        entries += rep.entries[r];
        items_reached += rep.items_reached[r];
    }
    fprintf(out, "total: rooms %d/%d reached, items %d/%d reachable (%d in the map, %d wanted), entries %d, "
                 "death loops %zu, clamps %zu, nasty faults %zu, nasty lint faults %d, soft-locks %zu (traps %zu, one-way %zu rooms), "
                 "states %ld: %s\n",
            reached, ROOM_COUNT, items_reached, rep.item_total, rep.item_total, ITEM_TOTAL, entries,
            rep.death_loops.size(), rep.clamps.size(), rep.nasty_faults.size(), lint_faults, rep.softlock_rooms.size(),
            rep.trap_rooms.size(), rep.oneway_rooms.size(), rep.states,
            rep.clear() ? "ALL CLEAR" : "FAULTS");
}

// Standing surfaces, emptiness and danger of one room.
RoomShape room_shape(const unsigned char *world, const WorldReport &rep, int room)
{
    RoomShape s;
    const unsigned char *cells = world + room * ROOM_SIZE;
    for (int i = 0; i < ROOM_CELLS; i++) {
        int v = cells[i], row = i / ROOM_COLS;
        if (v == 0 || is_invisible(v))
            s.empty++;
        if (is_start_cell(v))
            s.nasties++;
        if (block[v].kind == KIND_DEADLY)
            s.deadly++;
        if (row > 0 && block[v].background == BACK_FLOOR) {
            int above = cells[i - ROOM_COLS];
            if (block[above].background != BACK_FLOOR && block[above].passable != PASS_WALL) {
                s.surfaces++;
                s.on_grid += row % 3 == 0 && row >= 3 && row <= 21;
            }
        }
    }
    s.distance = rep.distance[room];
    return s;
}

std::string shape_line(const RoomShape &s)
{
    char line[200];
    snprintf(line, sizeof line,
             "shape: surfaces %d, %d %% on rows 3, 6 .. 21; %d %% empty; nasties %d; deadly cells %d; "
             "distance from room 51 %d",
             s.surfaces, s.surfaces ? 100 * s.on_grid / s.surfaces : 0, 100 * s.empty / ROOM_CELLS, s.nasties,
             s.deadly, s.distance);
    return line;
}

static std::vector<double> ranks(const std::vector<double> &v)
{
    std::vector<size_t> order(v.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> r(v.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]])
            j++;
        for (size_t k = i; k <= j; k++)
            r[order[k]] = (i + j) / 2.0 + 1;
        i = j + 1;
    }
    return r;
}

double rank_correlation(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> ra = ranks(a), rb = ranks(b);
    double n = (double)a.size(), ma = 0, mb = 0;
    if (n < 2)
        return 0;
    for (size_t i = 0; i < ra.size(); i++)
        ma += ra[i] / n, mb += rb[i] / n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < ra.size(); i++) {
        sab += (ra[i] - ma) * (rb[i] - mb);
        saa += (ra[i] - ma) * (ra[i] - ma);
        sbb += (rb[i] - mb) * (rb[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / sqrt(saa * sbb) : 0;
}

static std::string room_list(const std::vector<int> &rooms)
{
    std::string out;
    for (int r : rooms)
        out += " " + std::to_string(r);
    return rooms.empty() ? " none" : out;
}

void print_shape(const unsigned char *world, const WorldReport &rep, FILE *out)
{
    static const struct {
        const char *name;
        int first_row, last_row;
    } AREAS[] = {
        { "rows 0-3", 0, 3 },
        { "rows 4-6", 4, 6 },
        { "rows 7-9", 7, 9 },
        { "world", 0, 9 },
    };
    fprintf(out, "shape (figures, never a fault; the distance of a room is the fewest room-to-room moves from room 51\n"
                 "along the ways the checker found; a surface is a cell with a solid top under an open cell):\n");
    for (const auto &a : AREAS) {
        int surfaces = 0, on_grid = 0;
        std::vector<int> gridded, empty, calm;
        std::vector<double> dist, nasties, deadly;
        bool used[256] = {};
        for (int r = 10 * a.first_row; r < 10 * (a.last_row + 1); r++) {
            RoomShape s = room_shape(world, rep, r);
            surfaces += s.surfaces;
            on_grid += s.on_grid;
            if (s.surfaces > 0 && 10 * s.on_grid >= 9 * s.surfaces)
                gridded.push_back(r);
            if (10 * s.empty > 7 * ROOM_CELLS)
                empty.push_back(r);
            if (s.nasties == 0)
                calm.push_back(r);
            if (s.distance >= 0) {
                dist.push_back(s.distance);
                nasties.push_back(s.nasties);
                deadly.push_back(s.deadly);
            }
            for (int i = 0; i < ROOM_CELLS; i++)
                used[world[r * ROOM_SIZE + i]] = true;
        }
        // the block sheet holds the art of cell values 1 to 160
        std::vector<int> unused;
        int drawable = 0;
        for (int v = 1; v <= 160; v++)
            if (!is_invisible(v)) {
                drawable++;
                if (!used[v])
                    unused.push_back(v);
            }
        fprintf(out,
                "shape %-8s: %d %% of %d surfaces on rows 3, 6 .. 21; rooms with 90 %% or more on them %zu; "
                "more than 70 %% empty %zu; without a nasty %zu; drawable tiles never used %zu of %d; "
                "rank correlation with the distance: nasties %+.2f, deadly cells %+.2f\n",
                a.name, surfaces ? 100 * on_grid / surfaces : 0, surfaces, gridded.size(), empty.size(),
                calm.size(), unused.size(), drawable, rank_correlation(dist, nasties),
                rank_correlation(dist, deadly));
        if (a.first_row == 0 && a.last_row == 9) {
            fprintf(out, "shape rooms with 90 %% or more of their surfaces on rows 3, 6 .. 21:%s\n", room_list(gridded).c_str());
            fprintf(out, "shape rooms more than 70 %% empty:%s\n", room_list(empty).c_str());
            fprintf(out, "shape rooms without a nasty:%s\n", room_list(calm).c_str());
            fprintf(out, "shape cell values of drawable tiles never used:%s\n", room_list(unused).c_str());
            std::string d;
            for (int r = 0; r < ROOM_COUNT; r++)
                d += (r % 10 ? " " : r ? "\n  " : "  ") + std::to_string(rep.distance[r]);
            fprintf(out, "shape distance from room 51, ten rooms a line:\n%s\n", d.c_str());
        }
    }
}
