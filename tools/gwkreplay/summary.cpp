// The state summary of a frame (positions, counts, hashes of the world's tables) and frame pictures.
// SPDX-License-Identifier: MIT
#include "replay.h"
#include "tooling.h"
#include <stdio.h>
#include <string.h>

static unsigned char shown[SCREEN_W_PX * SCREEN_H_PX];

// FNV-1a over 32-bit values, so the hash of a table does not depend on struct padding.
struct Hash {
    uint32_t h = 2166136261u;
    void byte(uint8_t b)
    {
        h ^= b;
        h *= 16777619u;
    }
    void word(int32_t v)
    {
        for (int i = 0; i < 4; i++)
            byte((uint8_t)((uint32_t)v >> (8 * i)));
    }
};

// The rooms entered so far, each as its number and its bytes (cells and name).
static uint32_t map_hash(void)
{
    Hash h;
    for (int r = 0; r < ROOM_COUNT; r++) {
        if (!room_seen(r))
            continue;
        h.word(r);
        for (int i = 0; i < ROOM_SIZE; i++)
            h.byte(map[r * ROOM_SIZE + i]);
    }
    return h.h;
}

static uint32_t nasta_hash(void)
{
    Hash h;
    for (const NASTA &n : nasta) {
        h.word(n.x);
        h.word(n.y);
        h.word(n.dx);
        h.word(n.dy);
        h.word(n.type);
    }
    return h.h;
}

// Every field of the player record but `time`, which the summary shows by itself.
static uint32_t zarno_hash(void)
{
    const ZARNO &z = zarno;
    const int fields[] = {
        z.x, z.y, z.walkframe, z.lives, z.airborne, z.aircount, z.items, z.rooms, z.dir,
        z.footcol, z.footrow, z.rightcol, z.leftcol, z.bodyrow, z.headrow,
        z.foot, z.footup, z.footleft, z.footright, z.headidx, z.rightidx, z.leftidx,
        z.xoff, z.roombase, z.vy, z.airanim, z.vx, z.dead, z.respawnx, z.respawny,
        z.right, z.left, z.jump, z.room,
    };
    Hash h;
    for (int v : fields)
        h.word(v);
    for (int v : z.visited)
        h.word(v);
    return h.h;
}

std::string state_summary(long frame)
{
    char line[256];
    snprintf(line, sizeof line,
             "frame %ld room %d x %d y %d lives %d items %d rooms %d time %d map %08x nasta %08x zarno %08x",
             frame, zarno.room, zarno.x, zarno.y, zarno.lives, zarno.items, zarno.rooms, zarno.time,
             map_hash(), nasta_hash(), zarno_hash());
    return line;
}

void capture_frame(void)
{
    if (bmp)
        for (int y = 0; y < SCREEN_H_PX; y++)
            memcpy(shown + y * SCREEN_W_PX, bmp->line[y], SCREEN_W_PX);
}

// Palette components 0..63 widened the way a display does, 63 to 255.
bool save_frame_png(const std::string &path, int scale)
{
    Image img(SCREEN_W_PX, SCREEN_H_PX);
    memcpy(img.px.data(), shown, sizeof shown);
    for (int i = 0; i < 256; i++) {
        img.pal[i][0] = (uint8_t)(shown_pal[i].r * 255 / 63);
        img.pal[i][1] = (uint8_t)(shown_pal[i].g * 255 / 63);
        img.pal[i][2] = (uint8_t)(shown_pal[i].b * 255 / 63);
    }
    return png_write(path, img, scale);
}

static int32_t le32(const unsigned char *p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

// The first records of hiscore.dat as the program left it, read under its password.
std::string hall_summary(int records)
{
    unsigned char hall[4400] = {};
    use_hiscore_password();
    PACKFILE *p = pack_fopen("hiscore.dat", "rp");
    long n = p ? pack_fread(hall, sizeof hall, p) : -1;
    if (p)
        pack_fclose(p);
    use_dat_password();
    if (n < 0)
        return "hall: no hiscore.dat";
    std::string out;
    for (int i = 0; i < records && i < 100 && (i + 1) * 44 <= n; i++) {
        const unsigned char *r = hall + 44 * i;
        std::string name((const char *)r, strnlen((const char *)r, 32));
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        char line[160];
        snprintf(line, sizeof line, "%shall %d \"%s\" items %d rooms %d time %d", i ? "\n" : "", i + 1,
                 name.c_str(), le32(r + 32), le32(r + 36), le32(r + 40));
        out += line;
    }
    return out;
}
