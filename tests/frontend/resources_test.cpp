// Colour remapping of the sprite sheet and the title picture, and the main palette's ranges.
// SPDX-License-Identifier: MIT
#include "headless.h"
#include <unistd.h>

namespace {

struct RemapTest : ::testing::Test {
    void SetUp() override { headless_once(); }
};

TEST_F(RemapTest, SpriteSheetColoursLandOnTheirRanges)
{
    struct { int x, y, p, want; } cases[] = {
        // x    y    colour  becomes
        { 0,    0,   3,      51 },    // the player's region: p + 48, so 1..3 are the fixed colours
        { 127,  47,  1,      49 },
        { 64,   20,  2,      50 },
        { 5,    5,   255,    47 },    // sums wrap at 256
        { 128,  0,   3,      15 },    // outside the region colour 3 flashes
        { 0,    48,  3,      15 },
        { 200,  100, 1,      17 },    // elsewhere the sheet's own colour p + 16
        { 300,  10,  31,     47 },
        { 200,  5,   250,    10 },
        { 10,   10,  0,      0 },     // colour 0 stays transparent, inside and outside
        { 210,  100, 0,      0 },
    };
    BITMAP *b = create_bitmap(320, 240);
    clear_to_color(b, 0);
    for (auto &c : cases)
        putpixel(b, c.x, c.y, c.p);
    remap_sprites(b);
    for (auto &c : cases)
        EXPECT_EQ(getpixel(b, c.x, c.y), c.want) << "colour " << c.p << " at (" << c.x << ", " << c.y << ")";
    destroy_bitmap(b);
}

TEST_F(RemapTest, TitleColoursMoveUp128AndZeroIsAColour)
{
    BITMAP *b = create_bitmap(4, 1);
    int in[4] = { 0, 31, 127, 200 }, want[4] = { 128, 159, 255, 72 };
    for (int x = 0; x < 4; x++)
        putpixel(b, x, 0, in[x]);
    remap_title(b);
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(getpixel(b, x, 0), want[x]) << "colour " << in[x];
    destroy_bitmap(b);
}

// The real datafile: the main palette is the block sheet's, with the sprite sheet's and
// the title's colours and the player's fixed colours laid over it.
struct PaletteTest : ::testing::Test {
    void SetUp() override
    {
        headless_once();
        ASSERT_EQ(chdir(BUILD_DIR), 0);
        use_dat_password();
    }
    void TearDown() override
    {
        for (BITMAP **b : { &sprites, &blocks, &gwkfont, &title })
            if (*b) {
                destroy_bitmap(*b);
                *b = nullptr;
            }
        use_no_password();
    }
    static PALETTE own[3];
};
PALETTE PaletteTest::own[3];

static bool same(const RGB &a, const RGB &b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST_F(PaletteTest, MainPaletteTakesEachRangeFromItsSource)
{
    const char *objects[3] = { DATAFILE_NAME "#blocks", DATAFILE_NAME "#bobs", DATAFILE_NAME "#title" };
    BITMAP *raw_title = nullptr;
    for (int i = 0; i < 3; i++) {
        BITMAP *b = load_lbm(objects[i], own[i]);
        ASSERT_NE(b, nullptr) << objects[i];
        if (i == 2)
            raw_title = b;
        else
            destroy_bitmap(b);
    }
    ASSERT_EQ(load_pictures(), 0);
    const RGB fixed[3] = { { 24, 24, 24, 0 }, { 63, 38, 32, 0 }, { 36, 16, 8, 0 } };
    for (int i = 0; i < 256; i++) {
        const RGB *want = &own[0][i];
        if (i >= 16 && i < 48)
            want = &own[1][i - 16];
        else if (i >= 49 && i <= 51)
            want = &fixed[i - 49];
        else if (i >= 128 && i < 160)
            want = &own[2][i - 128];
        EXPECT_TRUE(same(pal[i], *want)) << "entry " << i;
    }
    // the title comes out remapped, the font as it was
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(getpixel(title, 7, 200), (getpixel(raw_title, 7, 200) + 128) & 255);
    destroy_bitmap(raw_title);
}

} // namespace
