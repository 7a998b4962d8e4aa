// Text drawing: glyph placement, line feeds, the underscore line, characters without glyph.
// SPDX-License-Identifier: MIT
#include "font_fixture.h"
#include <string.h>

namespace {

struct TextTest : ::testing::Test {
    void SetUp() override
    {
        headless_once();
        gwkfont = make_block_font();
        target = create_bitmap(64, 64);
        clear_to_color(target, BACKGROUND);
    }
    void TearDown() override
    {
        destroy_bitmap(target);
        destroy_bitmap(gwkfont);
        gwkfont = nullptr;
    }
    // what the target holds where nothing was drawn
    static constexpr int BACKGROUND = 200;
    BITMAP *target = nullptr;
};

TEST_F(TextTest, LineFeedsMoveDownButNotBack)
{
    EXPECT_EQ(teksti(target, "AB\nCD", 0, 0), 1);
    EXPECT_TRUE(block_is(target, 0, 0, 'A'));
    EXPECT_TRUE(block_is(target, 4, 0, 'B'));
    EXPECT_TRUE(block_is(target, 8, 0, BACKGROUND));    // the line feed's own column
    EXPECT_TRUE(block_is(target, 12, 10, 'C'));
    EXPECT_TRUE(block_is(target, 16, 10, 'D'));
    EXPECT_TRUE(block_is(target, 12, 0, BACKGROUND));
}

TEST_F(TextTest, EachCharacterComesFromItsPlaceOnTheSheet)
{
    // each fixture glyph is a block of its own code, so the colour tells where it was cut
    for (int c = 33; c < 128; c++) {
        clear_to_color(target, BACKGROUND);
        char s[2] = { (char)c, 0 };
        teksti(target, s, 20, 30);
        EXPECT_TRUE(block_is(target, 20, 30, c)) << "code " << c;
        EXPECT_EQ(count_colour(target, c), 32) << "code " << c << " drew outside its 4x8 cell";
    }
}

TEST_F(TextTest, GlyphColourZeroIsTransparent)
{
    // a hole in the "A" glyph shows what was below
    putpixel(gwkfont, 132 + 1, 128 + 2, 0);
    teksti(target, "A", 8, 8);
    EXPECT_EQ(getpixel(target, 9, 10), BACKGROUND);
    EXPECT_EQ(getpixel(target, 8, 10), 'A');
}

TEST_F(TextTest, UnderscoreAddsALineBelowItsGlyph)
{
    teksti(target, "_", 40, 20);
    EXPECT_TRUE(block_is(target, 40, 20, '_'));
    for (int x = 39; x <= 42; x++)
        EXPECT_EQ(getpixel(target, x, 28), 1) << "x " << x;
    EXPECT_EQ(getpixel(target, 38, 28), BACKGROUND);
    EXPECT_EQ(getpixel(target, 43, 28), BACKGROUND);
    EXPECT_EQ(count_colour(target, 1), 4);
}

TEST_F(TextTest, UnderscoreLineFollowsLineFeeds)
{
    EXPECT_EQ(teksti(target, "\n_", 8, 0), 1);
    EXPECT_TRUE(block_is(target, 12, 10, '_'));
    EXPECT_EQ(getpixel(target, 11, 18), 1);
    EXPECT_EQ(getpixel(target, 14, 18), 1);
}

TEST_F(TextTest, CharactersWithoutGlyphTakeAColumnAndDrawNothing)
{
    // control codes and bytes of 128 and above (negative as signed chars)
    const char *cases[] = { "A\001B", "A\037B", "A\tB", "A\200B", "A\304B", "A\377B" };
    for (const char *s : cases) {
        clear_to_color(target, BACKGROUND);
        EXPECT_EQ(teksti(target, s, 0, 0), 0);
        EXPECT_TRUE(block_is(target, 0, 0, 'A'));
        EXPECT_TRUE(block_is(target, 4, 0, BACKGROUND)) << "byte " << (int)(unsigned char)s[1];
        EXPECT_TRUE(block_is(target, 8, 0, 'B'));
        EXPECT_EQ(count_colour(target, BACKGROUND), 64 * 64 - 64);
    }
}

TEST_F(TextTest, EmptyStringsAndLengthsDrawNothing)
{
    EXPECT_EQ(teksti(target, "", 0, 0), 0);
    EXPECT_EQ(tekstil(target, "ABC", 0, 0, 0), 0);
    EXPECT_EQ(tekstil(target, "\n\nA", 0, 0, -5), 0);
    EXPECT_EQ(count_colour(target, BACKGROUND), 64 * 64);
}

TEST_F(TextTest, TekstilDrawsExactlyLengthCharactersThroughZeros)
{
    const char text[] = { 'A', 0, 'B', '\n', 'C', '\n', 'D' };
    EXPECT_EQ(tekstil(target, text, 0, 0, 5), 1);
    EXPECT_TRUE(block_is(target, 0, 0, 'A'));
    EXPECT_TRUE(block_is(target, 4, 0, BACKGROUND));      // the zero byte keeps its column
    EXPECT_TRUE(block_is(target, 8, 0, 'B'));
    EXPECT_TRUE(block_is(target, 16, 10, 'C'));
    EXPECT_EQ(count_colour(target, 'D'), 0);               // beyond the length
    EXPECT_EQ(tekstil(target, text, 0, 0, 7), 2);
}

TEST_F(TextTest, TextOffTheBitmapIsClipped)
{
    // glyphs partly or wholly outside are cut by clipping, never written past the bitmap
    teksti(target, "AB\nCD", -6, -4);
    teksti(target, "WXYZ\n_", 58, 60);
    teksti(target, "far", 1000, -1000);
    EXPECT_EQ(getpixel(target, 0, 0), 'B');
    EXPECT_EQ(getpixel(target, 1, 3), 'B');
    EXPECT_EQ(getpixel(target, 6, 6), 'C');
    EXPECT_EQ(getpixel(target, 58, 63), 'W');
    EXPECT_EQ(getpixel(target, 63, 63), 'X');
    EXPECT_EQ(count_colour(target, 'A') + count_colour(target, 'Y') + count_colour(target, 'f'), 0);
}

} // namespace
