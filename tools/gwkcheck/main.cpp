// gwkcheck: proves the built world can be completed and draws it.  Usage: gwkcheck [BUILD_DIR]
// Loads gwk.dat from BUILD_DIR (default "."), explores the world, prints a line per room and
// the totals, writes BUILD_DIR/world.png, and exits 1 when it finds a fault.
#include "gwk.h"
#include "tooling.h"
#include "world_check.h"
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now(void)
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// The sprite frame of nasty `type` at rest, as the nasty step picks it with tick 0.
static void draw_nasty_start(int col, int row, int type, int room)
{
    int f = frame[type] - 1;
    if (f < 0)
        return;
    if (room == 89 && type == 23) {
        masked_blit(sprites, bmp, 288, 208, col * 8 - 8, row * 8 - 12, 32, 32);
        return;
    }
    int sx = 144 * (f / 80) + 16 * (f % 8), sy = 32 + 16 * ((f % 80) / 8);
    masked_blit(sprites, bmp, sx, sy, col * 8, row * 8 - 4, 16, 16);
}

// All 100 rooms as the game draws them, 10 x 10, with the nasties at their starts and Zarno
// at the start point.
static void write_overview(const char *path)
{
    std::vector<uint8_t> rgb((size_t)3200 * 2000 * 3);
    RGB p[256];
    memcpy(p, pal, sizeof p);
    p[15].r = 63, p[15].g = 63, p[15].b = 0;     // the flashing colour, caught yellow
    for (int r = 0; r < ROOM_COUNT; r++) {
        zarno.room = r;
        clear_to_color(bmp, 0);
        draw_map(1);
        for (int col = 0; col < ROOM_COLS; col++)
            for (int row = 0; row < ROOM_ROWS - 1; row++)
                if (int t = nasty_start_type(map[r * ROOM_SIZE + row * ROOM_COLS + col]))
                    draw_nasty_start(col, row, t, r);
        if (r == 51)
            masked_blit(sprites, bmp, 0, 32, 290 - 8, 120 - 20, 16, 16);
        draw_map(0);
        if (r == 51)
            rect(bmp, 290 - 9, 120 - 21, 290 + 8, 120 - 4, 15);
        int ox = (r % 10) * 320, oy = (r / 10) * 200;
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                const RGB &c = p[getpixel(bmp, x, y)];
                uint8_t *o = &rgb[(((size_t)(oy + y)) * 3200 + ox + x) * 3];
                o[0] = (uint8_t)(c.r * 255 / 63);
                o[1] = (uint8_t)(c.g * 255 / 63);
                o[2] = (uint8_t)(c.b * 255 / 63);
            }
    }
    if (!png_write_rgb(path, 3200, 2000, rgb))
        fprintf(stderr, "gwkcheck: cannot write %s\n", path);
}

int main(int argc, char **argv)
{
    double t0 = now();
    const char *dir = argc > 1 ? argv[1] : ".";
    if (chdir(dir) != 0) {
        fprintf(stderr, "gwkcheck: no folder %s\n", dir);
        return 1;
    }
    if (headless_init() != 0) {
        fprintf(stderr, "gwkcheck: cannot start Allegro\n");
        return 1;
    }
    set_color_conversion(COLORCONV_NONE);
    use_dat_password();
    // the sheets, palette and map as start-up loads them, with the same checks
    if (load_pictures() != 0) {
        fprintf(stderr, "gwkcheck: %s cannot be loaded\n", DATAFILE_NAME);
        return 1;
    }
    bmp = create_bitmap_ex(8, 320, 200);

    WorldReport rep = check_world(maptmp);
    print_report(rep, stdout);

    memcpy(map, maptmp, MAP_SIZE);
    write_overview("world.png");
    printf("wrote %s/world.png; checked in %.1f s\n", dir, now() - t0);
    return rep.clear() ? 0 : 1;
}
