// The animated tiles: each turns one pixel a frame its own way and nothing around it moves.
#include "world_fixture.h"

namespace {

using TilesTest = WorldTest;

struct Square {
    int x, y, dx, dy;
};
const Square ANIMATED[] = {
    //  x    y   dx  dy
    {   8, 216,  1,  0 },
    {   8, 184,  1,  0 },
    { 200, 208, -1,  0 },
    { 200, 176, -1,  0 },
    { 208, 208,  1,  0 },
    { 208, 176,  1,  0 },
    {  56, 216,  0,  1 },
    {  56, 184,  0,  1 },
};

// A value for every pixel of every square, so a shift in any direction shows.
int original(int s, int i, int j) { return 1 + i + 8 * j + 64 * (s % 2); }

TEST_F(TilesTest, EachTileTurnsOnePixelAFrameAndIsBackAfterEight)
{
    for (int s = 0; s < 8; s++)
        for (int j = 0; j < 8; j++)
            for (int i = 0; i < 8; i++)
                putpixel(blocks, ANIMATED[s].x + i, ANIMATED[s].y + j, original(s, i, j));
    BITMAP *before = create_bitmap(320, 232);
    blit(blocks, before, 0, 0, 0, 0, 320, 232);
    for (int k = 1; k <= 8; k++) {
        skrollaa();
        for (int s = 0; s < 8; s++) {
            const Square &a = ANIMATED[s];
            for (int j = 0; j < 8; j++)
                for (int i = 0; i < 8; i++) {
                    int oi = ((i - k * a.dx) % 8 + 8) % 8, oj = ((j - k * a.dy) % 8 + 8) % 8;
                    ASSERT_EQ(getpixel(blocks, a.x + i, a.y + j), original(s, oi, oj))
                        << "square " << a.x << "," << a.y << " frame " << k << " pixel " << i << "," << j;
                }
        }
    }
    // nothing else on the sheet changed, the scratch area aside
    for (int y = 0; y < 232; y++)
        for (int x = 0; x < 320; x++) {
            if (x >= 7 && x <= 16 && y >= 32 && y <= 40)
                continue;
            ASSERT_EQ(getpixel(blocks, x, y), getpixel(before, x, y)) << x << "," << y;
        }
    destroy_bitmap(before);
}

} // namespace
