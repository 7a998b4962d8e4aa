// gwkcheck: proves the built world can be completed and draws it.  Usage: gwkcheck [BUILD_DIR]
// Loads gwk.dat from BUILD_DIR (default "."), explores the world, prints a line per room and
// the totals, writes BUILD_DIR/world.png, and exits 1 when it finds a fault.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include "tooling.h"
#include "world_check.h"
#include "world_draw.h"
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

// All 100 rooms as the game draws them, 10 x 10, with the nasties at their starts and Zarno
// at the start point.
static void write_overview(const char *path)
{
    RgbPicture pic(10 * SCREEN_W_PX, 10 * SCREEN_H_PX);
    for (int r = 0; r < ROOM_COUNT; r++) {
        draw_room(r);
        put_bmp(pic, (r % 10) * SCREEN_W_PX, (r / 10) * SCREEN_H_PX, 1);
    }
    if (!png_write_rgb(path, pic.w, pic.h, pic.px))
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
    print_shape(maptmp, rep, stdout);

    memcpy(map, maptmp, MAP_SIZE);
    write_overview("world.png");
    printf("wrote %s/world.png; checked in %.1f s\n", dir, now() - t0);
    return rep.clear() ? 0 : 1;
}
