// The death sequence on its own: the flash from the game's generator, the colours set back,
// the lost life, the respawn and the room's nasties placed again.
// SPDX-License-Identifier: MIT
#include "play_fixture.h"
#include <vector>

namespace {

struct DeathTest : PlayTest {};

TEST_F(DeathTest, FlashesTwentyFiveRetracesThenRespawns)
{
    memset(map, 0, sizeof map);
    init_blockdat();
    init_frames();
    init_zarno();
    map[51 * ROOM_SIZE + 5 * ROOM_COLS + 5] = 17;       // a nasty of type 1 at (40, 40)
    set_nastas();
    nasta[0].x = 200;                                   // it has moved away
    zarno.x = 77;
    zarno.y = 99;
    zarno.respawnx = 30;
    zarno.respawny = 50;
    zarno.airborne = 1;
    zarno.walkframe = 2;
    zarno.dead = 1;
    zarno.vy = 2;
    zarno.vx = -1;
    zarno.aircount = 44;
    zarno.airanim = 1;

    std::vector<RGB> seen;
    install_tick_step([&](long) {
        for (int e = 49; e <= 51; e++)
            seen.push_back(shown_pal[e]);
    });
    gwk_srandom(1234);
    zarno_die();

    gwk_srandom(1234);
    ASSERT_EQ(seen.size(), 25u * 3);
    for (size_t i = 0; i < seen.size(); i++) {
        int r = (int)(gwk_random() % 63), g = (int)(gwk_random() % 63), b = (int)(gwk_random() % 63);
        EXPECT_EQ(seen[i].r, r) << "retrace " << i / 3 << " entry " << 49 + i % 3;
        EXPECT_EQ(seen[i].g, g);
        EXPECT_EQ(seen[i].b, b);
    }
    const RGB table[3] = { { 24, 24, 24, 0 }, { 63, 38, 32, 0 }, { 36, 16, 8, 0 } };
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(shown_pal[49 + i].r, table[i].r);
        EXPECT_EQ(shown_pal[49 + i].g, table[i].g);
        EXPECT_EQ(shown_pal[49 + i].b, table[i].b);
    }
    EXPECT_EQ(effects().deaths, 1);
    EXPECT_EQ(zarno.lives, 7);
    EXPECT_EQ(zarno.x, 30);
    EXPECT_EQ(zarno.y, 50);
    EXPECT_EQ(zarno.airborne, 0);
    EXPECT_EQ(zarno.walkframe, 0);
    EXPECT_EQ(zarno.dead, 0);
    // the air speeds and counters are left as they were
    EXPECT_EQ(zarno.vy, 2);
    EXPECT_EQ(zarno.vx, -1);
    EXPECT_EQ(zarno.aircount, 44);
    EXPECT_EQ(zarno.airanim, 1);
    EXPECT_EQ(nasta[0].type, 1);
    EXPECT_EQ(nasta[0].x, 40);
    EXPECT_EQ(nasta[0].y, 40);
}

} // namespace
