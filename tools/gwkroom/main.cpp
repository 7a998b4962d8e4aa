// gwkroom: the one-room preview for room authors; draws a room or an area and prints its checker lines.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include "tooling.h"
#include "world_check.h"
#include "world_draw.h"
#include "world_source.h"
#include <algorithm>
#include <limits.h>
#include <set>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <time.h>
#include <unistd.h>

static const int SCALE = 2;
static const int HEAT_FRAMES = 30 * FPS;      // the paths and the heat: half a minute from the entry
static const int STRIP_STEP = FPS / 2;        // the strip: a picture every half second,
static const int STRIP_SHOTS = 16;            // eight seconds,
static const int STRIP_COLS = 4;              // four a row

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
            "The picture marks: green, the cells he can stand on alive (the checker's reach) where no nasty\n"
            "touches him in the first 30 s, yellow to red (a quarter of the time or more) where one does;\n"
            "thick red, where he is soft-locked; orange, traps; each nasty's path over those 30 s in\n"
            "every scenario, faint, blue when he comes in to red; cyan boxes, nasty starts; white, the\n"
            "points where he comes into the room. For one room, roomNN-strip.png beside the picture shows\n"
            "the room every half second for 8 s from his entry, four pictures a row.\n",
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

// Blends (r, g, b) into the picture's pixel at `share` of full strength.
static void blend(RgbPicture &pic, int x, int y, uint8_t r, uint8_t g, uint8_t b, double share)
{
    if (x < 0 || y < 0 || x >= pic.w || y >= pic.h)
        return;
    uint8_t *o = &pic.px[((size_t)y * pic.w + x) * 3];
    o[0] = (uint8_t)(o[0] + (r - o[0]) * share);
    o[1] = (uint8_t)(o[1] + (g - o[1]) * share);
    o[2] = (uint8_t)(o[2] + (b - o[2]) * share);
}

// The share of frames of the first HEAT_FRAMES in the room, over every scenario, every x of the
// cell and both facings, in which a nasty touches him standing on each cell (-1 where he
// cannot stand).
static std::vector<double> standing_heat(const WorldReport &rep, int room, const std::vector<NastyTrack> &tracks)
{
    std::vector<double> heat(ROOM_CELLS, -1);
    std::vector<long> hits(ROOM_CELLS, 0);
    const char *standing = &rep.standing[room * ROOM_CELLS];
    TouchMasks masks;
    for (const NastyTrack &tr : tracks)
        for (int t = 0; t < HEAT_FRAMES; t++) {
            // each (cell, x, facing) counted once a frame, however many nasties touch him
            std::set<int> touched;
            for (int i = 0; i < tr.count; i++) {
                const NastyAt &a = tr.get(t, i);
                // feet at (x, 8r): the box from (x - 8, 8r - 20) meets the square when it is near
                int r0 = std::max(0, (a.ny + 4) / 8 - 1), r1 = std::min(ROOM_ROWS - 1, (a.ny + a.size + 20) / 8 + 1);
                int c0 = std::max(0, a.nx / 8 - 1), c1 = std::min(ROOM_COLS - 1, (a.nx + a.size + 8) / 8 + 1);
                for (int r = r0; r <= r1; r++)
                    for (int c = c0; c <= c1; c++)
                        if (standing[r * ROOM_COLS + c])
                            for (int x = 8 * c; x < 8 * c + 8; x++)
                                for (int dir : { DIR_RIGHT, DIR_LEFT })
                                    if (masks.touches(a, x, 8 * r, dir))
                                        touched.insert(((r * ROOM_COLS + c) * 8 + x % 8) * 2 + (dir == DIR_LEFT));
            }
            for (int k : touched)
                hits[k / 16]++;
        }
    for (int i = 0; i < ROOM_CELLS; i++)
        if (standing[i])
            heat[i] = hits[i] / (16.0 * HEAT_FRAMES * tracks.size());
    return heat;
}

// One room at (ox, oy) of the picture, with the checker's marks.
static void draw_marked_room(RgbPicture &pic, const WorldReport &rep, int room, int ox, int oy)
{
    std::vector<NastyTrack> tracks;
    for (const NastyScenario &s : NASTY_SCENARIO)
        tracks.push_back(track_nasties(room, s, HEAT_FRAMES));
    std::vector<double> heat = standing_heat(rep, room, tracks);
    draw_room(room);
    put_bmp(pic, ox, oy, SCALE);
    // the paths, faint, from blue when he comes in to red half a minute later
    for (const NastyTrack &tr : tracks)
        for (int t = 0; t < tr.frames; t++)
            for (int i = 0; i < tr.count; i++) {
                const NastyAt &a = tr.get(t, i);
                double f = (double)t / tr.frames;
                int mx = a.nx + a.size / 2, my = a.ny + a.size / 2;
                for (int j = 0; j < SCALE; j++)
                    for (int k = 0; k < SCALE; k++)
                        blend(pic, ox + SCALE * mx + k, oy + SCALE * my + j, (uint8_t)(255 * f), 40,
                              (uint8_t)(255 * (1 - f)), 0.35);
            }
    // a cell of row r is drawn 4 pixels up, at y 8r - 4, and his feet stand on its top
    auto cell_top = [&](int row) { return oy + SCALE * (8 * row - 4); };
    for (int i = 0; i < ROOM_CELLS; i++) {
        int col = i % ROOM_COLS, row = i / ROOM_COLS, at = room * ROOM_CELLS + i;
        int x = ox + SCALE * 8 * col, y = cell_top(row) - SCALE;
        if (rep.softlock_cells.size() && rep.softlock_cells[at])
            fill(pic, x, y - SCALE, SCALE * 8, 2 * SCALE, 255, 0, 0);
        else if (rep.trap_cells.size() && rep.trap_cells[at])
            fill(pic, x, y - SCALE, SCALE * 8, 2 * SCALE, 255, 150, 0);
        else if (rep.standing[at]) {
            // green never touched, yellow to red as the nasties touch him there more often
            double h = std::min(1.0, 4 * heat[i]);
            if (heat[i] <= 0)
                fill(pic, x, y, SCALE * 8, SCALE, 0, 255, 0);
            else
                fill(pic, x, y - SCALE, SCALE * 8, 2 * SCALE, 255, (uint8_t)(255 * (1 - h)), 0);
        }
    }
    const unsigned char *cells = map + room * ROOM_SIZE;
    for (int i = 0; i < ROOM_COLS * (ROOM_ROWS - 1); i++)
        if (nasty_start_type(cells[i]))
            frame_box(pic, ox + SCALE * 8 * (i % ROOM_COLS), oy + SCALE * (8 * (i / ROOM_COLS) - 4), SCALE * 16,
                      SCALE * 16, 0, 255, 255);
    for (const WorldSpot &e : rep.entry_spots)
        if (e.room == room)
            fill(pic, ox + SCALE * (e.x - 2), oy + SCALE * (e.y - 5), 5 * SCALE, SCALE, 255, 255, 255);
}

// The room as the game shows it every half second from his entry (the first scenario), left
// to right and top to bottom, at 1x.
static bool write_strip(int room, const std::string &path)
{
    NastyTrack tr = track_nasties(room, NASTY_SCENARIO[0], STRIP_SHOTS * STRIP_STEP);
    RgbPicture pic(STRIP_COLS * SCREEN_W_PX, (STRIP_SHOTS / STRIP_COLS) * SCREEN_H_PX);
    zarno.room = room;
    for (int k = 0; k < STRIP_SHOTS; k++) {
        int t = k * STRIP_STEP;
        clear_to_color(bmp, 0);
        draw_map(LAYER_BACK);
        for (int i = 0; i < tr.count; i++) {
            const NastyAt &a = tr.get(t, i);
            masked_copy(sprites, bmp, a.sx, a.sy, a.nx, a.ny, a.size, a.size);
        }
        draw_map(LAYER_FRONT);
        put_bmp(pic, (k % STRIP_COLS) * SCREEN_W_PX, (k / STRIP_COLS) * SCREEN_H_PX, 1);
    }
    return png_write_rgb(path, pic.w, pic.h, pic.px);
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
    if ((room < 0) == (area < 0) || room >= ROOM_COUNT || area > 2)
        return usage();
    bool shown[ROOM_COUNT] = {};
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

    if (chdir(build_dir.c_str()) != 0) {
        fprintf(stderr, "gwkroom: no folder %s\n", build_dir.c_str());
        return 1;
    }
    if (headless_init() != 0) {
        fprintf(stderr, "gwkroom: cannot start Allegro\n");
        return 1;
    }
    set_color_conversion(COLORCONV_NONE);
    use_dat_password();
    if (load_pictures() != 0) {
        fprintf(stderr, "gwkroom: %s/%s cannot be loaded (build it: cmake --build build)\n", build_dir.c_str(),
                DATAFILE_NAME);
        return 1;
    }
    if (!built)
        memcpy(maptmp, world.data(), MAP_SIZE);
    bmp = create_bitmap_ex(8, SCREEN_W_PX, SCREEN_H_PX);

    WorldReport rep = check_world(maptmp, shown);
    print_rooms(rep, shown, stdout);
    for (int r = 0; r < ROOM_COUNT; r++)
        if (shown[r])
            printf("room %2d %s\n", r, shape_line(room_shape(maptmp, rep, r)).c_str());
    print_total(rep, stdout);

    memcpy(map, maptmp, MAP_SIZE);
    int cols = room >= 0 ? 1 : 10;
    RgbPicture pic(cols * SCREEN_W_PX * SCALE, rows * SCREEN_H_PX * SCALE);
    for (int r = 0; r < ROOM_COUNT; r++)
        if (shown[r]) {
            int x = room >= 0 ? 0 : r % 10, y = r / 10 - first_row;
            draw_marked_room(pic, rep, r, x * SCREEN_W_PX * SCALE, y * SCREEN_H_PX * SCALE);
        }
    if (!png_write_rgb(out, pic.w, pic.h, pic.px)) {
        fprintf(stderr, "gwkroom: cannot write %s\n", out.c_str());
        return 1;
    }
    std::string strip;
    if (room >= 0) {
        strip = out.substr(0, out.size() >= 4 && out.compare(out.size() - 4, 4, ".png") == 0 ? out.size() - 4 : out.size())
                + "-strip.png";
        if (!write_strip(room, strip)) {
            fprintf(stderr, "gwkroom: cannot write %s\n", strip.c_str());
            return 1;
        }
        strip = " and " + strip;
    }
    printf("wrote %s%s (%s, art of %s/%s) in %.1f s\n", out.c_str(), strip.c_str(),
           built ? "the map built into gwk.dat" : ("rooms of " + world_dir).c_str(), build_dir.c_str(),
           DATAFILE_NAME, now() - t0);
    return 0;
}
