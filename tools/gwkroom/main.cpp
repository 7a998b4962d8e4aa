// gwkroom: the one-room preview for room authors; draws a room or an area and prints its checker lines.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include "tooling.h"
#include "world_check.h"
#include "world_draw.h"
#include "world_source.h"
#include <limits.h>
#include <set>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <time.h>
#include <unistd.h>

// The factor from screen pixels to picture pixels: the room image and the marks' positions both go
// through it, so they stay aligned.
static const int SCALE = 2;
static const int NASTY_FRAMES = 70 * 40;      // the nasties' paths: forty seconds of their steps

// The usage lines, on standard output for --help (status 0), else on standard error (status 2).
static int usage(bool asked = false)
{
    fprintf(asked ? stdout : stderr,
            "usage: gwkroom ROOM            draw room ROOM (0..99) at 2x and print its checker lines\n"
            "       gwkroom --area N        the same for an area: grid rows 0-3 (N 0), 4-6 (1), 7-9 (2)\n"
            "options:\n"
            "  --world DIR   the room sources to read (default %s/world), so no gwk.dat needs\n"
            "                building after an edit\n"
            "  --built       the map built into gwk.dat instead of the room sources\n"
            "  --build DIR   the folder of the gwk.dat whose art is drawn (default: this program's own)\n"
            "  -o FILE       the picture (default roomNN.png or areaN.png in the current folder)\n"
            "The picture marks: green, the cells he can stand on alive (the checker's reach); red, where\n"
            "he is soft-locked; orange, traps; magenta, each nasty's path; cyan boxes, nasty starts;\n"
            "white, the points where he comes into the room.\n",
            ASSETS_DIR);
    return asked ? 0 : 2;
}

// Seconds on the monotonic clock, which a change of the system time doesn't move; only the
// difference of two calls means anything.
static double now(void)
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Puts the current folder before a relative path, so the result survives the chdir in main; it has
// to be called before that. Dots and links in the path stay as they are.
static std::string absolute(const std::string &path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    return std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + path;
}

// Linux names the running executable in /proc/self/exe. readlink writes no closing zero, so one
// byte is kept back for it; cutting at the last slash turns /opt/g/gwkroom into /opt/g.
static std::string program_dir(void)
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return ".";
    exe[n] = 0;
    std::string s = exe;
    return s.substr(0, s.rfind('/'));
}

static void fill(RgbPicture &pic, int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            pic.set(x, y, r, g, b);
}

// Four strips one picture pixel thick, not scaled, drawn inside the given width and height.
static void frame_box(RgbPicture &pic, int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    fill(pic, x0, y0, w, 1, r, g, b);
    fill(pic, x0, y0 + h - 1, w, 1, r, g, b);
    fill(pic, x0, y0, 1, h, r, g, b);
    fill(pic, x0 + w - 1, y0, 1, h, r, g, b);
}

// The points each of the room's nasties passes through, in screen pixels of the sprite's middle,
// from the game's own placement and steps.
static std::set<std::pair<int, int>> nasty_paths(int room)
{
    std::set<std::pair<int, int>> path;
    // Overwrites the game's own player record and nasties, and puts neither back; only tick is
    // restored at the end.
    memset(&zarno, 0, sizeof zarno);
    zarno.room = room;
    zarno.x = -1000;                    // out of their way: nothing touches him
    // The same seed before each room, so its path doesn't depend on which rooms were drawn
    // earlier.
    gwk_srandom(1);
    set_nastas();
    int saved_tick = tick;
    for (int f = 0; f < NASTY_FRAMES; f++) {
        // Counts 0 to 15 and wraps, 15 going back to 0.
        tick = (tick + 1) & 15;
        move_nastas();
        for (const NASTA &n : nasta)
            if (n.type > 0) {
                bool feet = n.type == 11;           // drawn with its position as feet point
                // A nasty at (100, 80) gives (108, 84), or (100, 68) for type 11. The set keeps a
                // point once, however often it is passed.
                path.insert({ n.x + 8 - (feet ? 8 : 0), n.y + 4 - (feet ? 16 : 0) });
            }
    }
    tick = saved_tick;
    return path;
}

// One room at (ox, oy) of the picture, with the checker's marks.
static void draw_marked_room(RgbPicture &pic, const WorldReport &rep, int room, int ox, int oy)
{
    std::set<std::pair<int, int>> path = nasty_paths(room);
    draw_room(room);
    // The art goes in first and the marks over it; where they overlap, the later wins: cell lines,
    // paths, start boxes, entry points.
    put_bmp(pic, ox, oy, SCALE);
    // a cell of row r is drawn 4 pixels up, at y 8r - 4, and his feet stand on its top
    auto cell_top = [&](int row) { return oy + SCALE * (8 * row - 4); };
    for (int i = 0; i < ROOM_CELLS; i++) {
        int col = i % ROOM_COLS, row = i / ROOM_COLS, at = room * ROOM_CELLS + i;
        // One screen pixel above the cell's top. With oy 0, row 3 has its top at 40, so the green
        // line fills 38 and 39, and the thicker red or orange one 36 to 39.
        int x = ox + SCALE * 8 * col, y = cell_top(row) - SCALE;
        // The soft-lock and trap tables may be empty, hence the size tests before indexing. A
        // soft-lock hides a trap, and either hides the green.
        if (rep.softlock_cells.size() && rep.softlock_cells[at])
            fill(pic, x, y - SCALE, SCALE * 8, 2 * SCALE, 255, 0, 0);
        else if (rep.trap_cells.size() && rep.trap_cells[at])
            fill(pic, x, y - SCALE, SCALE * 8, 2 * SCALE, 255, 150, 0);
        else if (rep.standing[at])
            fill(pic, x, y, SCALE * 8, SCALE, 0, 255, 0);
    }
    for (const auto &p : path)
        fill(pic, ox + SCALE * p.first, oy + SCALE * p.second, SCALE, SCALE, 255, 0, 255);
    // Rooms lie ROOM_SIZE bytes apart here, as a room's name is stored with its cells, while the
    // report's tables are indexed by ROOM_CELLS.
    const unsigned char *cells = map + room * ROOM_SIZE;
    // The bottom row is left out; a box is two cells high and would reach below the last row.
    for (int i = 0; i < ROOM_COLS * (ROOM_ROWS - 1); i++)
        if (nasty_start_type(cells[i]))
            frame_box(pic, ox + SCALE * 8 * (i % ROOM_COLS), oy + SCALE * (8 * (i / ROOM_COLS) - 4), SCALE * 16,
                      SCALE * 16, 0, 255, 255);
    // The bar is centred on the spot: x 100 covers 98 to 102, five pixels above its y.
    for (const WorldSpot &e : rep.entry_spots)
        if (e.room == room)
            fill(pic, ox + SCALE * (e.x - 2), oy + SCALE * (e.y - 5), 5 * SCALE, SCALE, 255, 255, 255);
}

int main(int argc, char **argv)
{
    double t0 = now();
    int room = -1, area = -1;
    bool built = false;
    std::string world_dir = std::string(ASSETS_DIR) + "/world", build_dir = program_dir(), out;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h")
            return usage(true);
        if (a == "--built")
            built = true;
        else if ((a == "--world" || a == "--build" || a == "-o" || a == "--area") && i + 1 < argc) {
            std::string v = argv[++i];
            if (a == "--world")
                world_dir = absolute(v);
            else if (a == "--build")
                build_dir = absolute(v);
            else if (a == "-o")
                out = absolute(v);
            else
                area = atoi(v.c_str());
        } else if (room < 0 && !a.empty() && a.find_first_not_of("0123456789") == std::string::npos)
            room = atoi(a.c_str());
        else
            return usage();
    }
    // The two tests are equal when both or neither of room and area are given, so exactly one must
    // be.
    if ((room < 0) == (area < 0) || room >= ROOM_COUNT || area > 2)
        return usage();
    bool shown[ROOM_COUNT] = {};
    // Ten rooms to a grid row: area 1 starts at row 4 with 3 rows, rooms 40 to 69.
    int first_row = area == 0 ? 0 : area == 1 ? 4 : 7, rows = area == 0 ? 4 : 3;
    if (room >= 0) {
        shown[room] = true;
        first_row = room / 10;
        rows = 1;
    } else {
        for (int r = first_row * 10; r < (first_row + rows) * 10; r++)
            shown[r] = true;
    }
    if (out.empty()) {
        char name[32];
        snprintf(name, sizeof name, room >= 0 ? "room%02d.png" : "area%d.png", room >= 0 ? room : area);
        out = absolute(name);
    }
    // the room sources first: a mistake in them stops here with its file, line and column
    Bytes world;
    if (!built)
        world = build_world(world_dir);

    // From here relative names mean the build folder, where the data file is looked up; the user's
    // paths were made absolute above.
    if (chdir(build_dir.c_str()) != 0) {
        fprintf(stderr, "gwkroom: no folder %s\n", build_dir.c_str());
        return 1;
    }
    if (headless_init() != 0) {
        fprintf(stderr, "gwkroom: cannot start Allegro\n");
        return 1;
    }
    // Keeps the art as 8-bit palette indexes when it is loaded.
    set_color_conversion(COLORCONV_NONE);
    use_dat_password();
    if (load_pictures() != 0) {
        fprintf(stderr, "gwkroom: %s/%s cannot be loaded (build it: cmake --build build)\n", build_dir.c_str(),
                DATAFILE_NAME);
        return 1;
    }
    // Has to come after loading, so that the sources replace the map in maptmp; with --built the
    // loaded one stays.
    if (!built)
        memcpy(maptmp, world.data(), MAP_SIZE);
    bmp = create_bitmap_ex(8, SCREEN_W_PX, SCREEN_H_PX);

    // The check takes the whole world even for one room, and shown only limits what is printed.
    WorldReport rep = check_world(maptmp);
    print_rooms(rep, shown, stdout);
    for (int r = 0; r < ROOM_COUNT; r++)
        if (shown[r])
            printf("room %2d %s\n", r, shape_line(room_shape(maptmp, rep, r)).c_str());
    print_total(rep, stdout);

    // Drawing and the nasties work from map, the checker from maptmp; the copy makes the marks fit
    // the art.
    memcpy(map, maptmp, MAP_SIZE);
    int cols = room >= 0 ? 1 : 10;
    RgbPicture pic(cols * SCREEN_W_PX * SCALE, rows * SCREEN_H_PX * SCALE);
    for (int r = 0; r < ROOM_COUNT; r++)
        if (shown[r]) {
            // Room 57 in area 1 lands in column 7, row 5 - 4 = 1; drawn alone it lands at 0, 0.
            int x = room >= 0 ? 0 : r % 10, y = r / 10 - first_row;
            draw_marked_room(pic, rep, r, x * SCREEN_W_PX * SCALE, y * SCREEN_H_PX * SCALE);
        }
    if (!png_write_rgb(out, pic.w, pic.h, pic.px)) {
        fprintf(stderr, "gwkroom: cannot write %s\n", out.c_str());
        return 1;
    }
    printf("wrote %s (%s, art of %s/%s) in %.1f s\n", out.c_str(),
           built ? "the map built into gwk.dat" : ("rooms of " + world_dir).c_str(), build_dir.c_str(),
           DATAFILE_NAME, now() - t0);
    return 0;
}
