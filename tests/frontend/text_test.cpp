// Text drawing: glyph placement, line feeds and the underscore line.
#include "headless.h"

namespace {

struct TextTest : ::testing::Test {
    void SetUp() override
    {
        headless_once();
        // a font sheet whose glyphs are solid blocks of their own colour
        gwkfont = create_bitmap(320, 144);
        clear_to_color(gwkfont, 0);
        for (int c = 33; c < 128; c++) {
            int gx = c <= 96 ? (c - 32) * 4 : (c - 97) * 4, gy = c <= 96 ? 128 : 136;
            rectfill(gwkfont, gx, gy, gx + 3, gy + 7, c);
        }
        target = create_bitmap(64, 64);
        clear_to_color(target, 0);
    }
    void TearDown() override
    {
        destroy_bitmap(target);
        destroy_bitmap(gwkfont);
        gwkfont = nullptr;
    }
    BITMAP *target = nullptr;
};

TEST_F(TextTest, LineFeedsMoveDownButNotBack)
{
    EXPECT_EQ(teksti(target, "AB\nCD", 0, 0), 1);
    EXPECT_EQ(getpixel(target, 0, 0), 'A');
    EXPECT_EQ(getpixel(target, 4, 0), 'B');
    EXPECT_EQ(getpixel(target, 8, 0), 0);
    EXPECT_EQ(getpixel(target, 12, 10), 'C');
    EXPECT_EQ(getpixel(target, 16, 10), 'D');
}

} // namespace
