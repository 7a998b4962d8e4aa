// The datafile: what the builder writes reads back by name under the password and only so,
// and gwk.dat's font and title keep the shapes every screen relies on.
// SPDX-License-Identifier: MIT
#include "headless.h"
#include "tooling.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// DATAFILE_NAME has to be a string literal, since it is joined to "/" by the compiler.
std::string gwk_dat(void) { return std::string(BUILD_DIR) + "/" DATAFILE_NAME; }

// The password is state shared by the whole process. TearDown also runs when an ASSERT leaves a
// test early, so a password set there does not reach the next test.
struct DatafileTest : ::testing::Test {
    void SetUp() override { headless_once(); }
    void TearDown() override { use_no_password(); }
};

TEST_F(DatafileTest, ObjectsReadBackByNameOnlyWithThePassword)
{
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("gwk_dat_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string file = (dir / "round.dat").string();
    Bytes big;
    // 70000 bytes need a length of more than 16 bits. The i / 300 term shifts the 256-byte cycle
    // of i * 7 by one every 300 bytes, so a misplaced block shows up: byte 300 is 2101 mod 256, or
    // 53.
    for (int i = 0; i < 70000; i++)
        big.push_back((uint8_t)(i * 7 + i / 300));
    std::vector<DatObject> objects = {
        { "first", big },
        { "second", Bytes{ 'h', 'e', 'l', 'l', 'o' } },
        { "empty", Bytes{} },
    };
    ASSERT_TRUE(write_datafile(file, objects, "p4ssw0rd.1"));

    // One buffer serves every read, so the "empty" object passes only if the five bytes of
    // "second" are gone from it.
    Bytes got;
    packfile_password("p4ssw0rd.1");
    for (const DatObject &o : objects) {
        ASSERT_TRUE(read_packfile(file + "#" + o.name, got)) << o.name;
        EXPECT_EQ(got, o.data) << o.name;
    }
    EXPECT_FALSE(read_packfile(file + "#third", got));

    // The cast gives both list elements the type const char *, without which the loop's list has
    // no common type to deduce.
    for (const char *wrong : { (const char *)nullptr, "p4ssw0rd.2" }) {
        packfile_password(wrong);
        bool opened = read_packfile(file + "#second", got);
        // Opening may succeed under a wrong password; what must not happen is that the true bytes
        // come out.
        EXPECT_TRUE(!opened || got != objects[1].data) << (wrong ? wrong : "no password");
    }
    use_no_password();
    fs::remove_all(dir);
}

TEST_F(DatafileTest, GwkDatHoldsEveryObjectInItsFormat)
{
    use_dat_password();
    Bytes b;
    ASSERT_TRUE(read_packfile(gwk_dat() + "#map", b));
    EXPECT_EQ(b.size(), (size_t)MAP_SIZE);
    for (const char *o : { "readme", "module" }) {
        ASSERT_TRUE(read_packfile(gwk_dat() + "#" + o, b)) << o;
        EXPECT_FALSE(b.empty()) << o;
    }
    for (const char *o : { "die", "collect" }) {
        SAMPLE *s = load_wav((gwk_dat() + "#" + o).c_str());
        EXPECT_NE(s, nullptr) << o;
        // A sample that fails to load is reported without ending the test, so the other one is
        // still tried and null is never destroyed.
        if (s)
            destroy_sample(s);
    }
    PALETTE p;
    for (const char *o : { "blocks", "bobs", "font", "title" }) {
        BITMAP *pic = load_lbm((gwk_dat() + "#" + o).c_str(), p);
        // An ASSERT here, because the next lines dereference pic.
        ASSERT_NE(pic, nullptr) << o;
        EXPECT_EQ(bitmap_color_depth(pic), 8) << o;
        EXPECT_EQ(pic->w % 2, 0) << o << ": the LBM reader needs even widths";
        destroy_bitmap(pic);
    }
    use_no_password();
    // The same path loaded a moment ago with the password set, so a null now comes from the
    // missing password and not from a wrong name.
    EXPECT_EQ(load_lbm((gwk_dat() + "#font").c_str(), p), nullptr) << "readable without the password";
}

// Adds a loader that holds the password only during the read. The caller owns the returned bitmap,
// which is null on failure, and palette keeps the colours of the last picture loaded.
struct SheetTest : DatafileTest {
    BITMAP *load(const char *object)
    {
        use_dat_password();
        BITMAP *b = load_lbm((gwk_dat() + "#" + object).c_str(), palette);
        use_no_password();
        return b;
    }
    PALETTE palette;
};

TEST_F(SheetTest, FontHasAGlyphOfItsOwnForEveryPrintableCharacter)
{
    BITMAP *font = load("font");
    ASSERT_NE(font, nullptr);
    // The furthest glyph to the right is code 96 at x 256, ending at 260; the lower row ends at
    // 136 + 8 = 144.
    ASSERT_GE(font->w, 260);
    ASSERT_GE(font->h, 144);
    std::set<std::vector<int>> shapes;
    for (int c = 32; c < 128; c++) {
        // Codes 32 to 96 lie in the row at y 128, the rest in the row at y 136. 'A' (65) is at
        // (132, 128) and 'a' (97) at (0, 136).
        int gx = c <= 96 ? (c - 32) * 4 : (c - 97) * 4, gy = c <= 96 ? 128 : 136;
        std::vector<int> shape;
        int face = 0;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 4; x++) {
                int v = getpixel(font, gx + x, gy + y);
                shape.push_back(v);
                // white, light grey and the shadow index the main palette directly
                EXPECT_TRUE(v >= 0 && v <= 3) << "code " << c << " uses colour " << v;
                // Counts only colours 1 and 2, so a glyph made of shadow alone does not pass as
                // visible.
                face += v == 1 || v == 2;
                // the fourth column is spacing: only shadow may fall there
                if (x == 3) {
                    EXPECT_TRUE(v == 0 || v == 3) << "code " << c << " has face in its spacing column";
                }
            }
        if (c == ' ') {
            EXPECT_EQ(face, 0);
        } else {
            EXPECT_GT(face, 0) << "code " << c << " has no face";
            // A shape is all 32 colours in reading order, and insert reports false when an equal
            // one is already in the set. Space stays out of the set.
            EXPECT_TRUE(shapes.insert(shape).second) << "code " << c << " looks like another glyph";
        }
    }
    destroy_bitmap(font);
}

TEST_F(SheetTest, TitleIsThirtyTwoColoursAndDarkUnderTheMenu)
{
    BITMAP *t = load("title");
    ASSERT_NE(t, nullptr);
    ASSERT_GE(t->w, 320);
    ASSERT_GE(t->h, 256);
    int brightest = 0;
    for (int y = 0; y < t->h; y++)
        for (int x = 0; x < t->w; x++) {
            int v = getpixel(t, x, y);
            // ASSERT stops at the first bad pixel instead of reporting thousands.
            ASSERT_LT(v, 32) << "(" << x << ", " << y << ") uses a colour the game does not take";
            // the menu texts sit on rows 120..199 of the region from (0, 56), x 80..240
            if (y >= 56 + 120 && x >= 80 && x <= 240) {
                const RGB &c = palette[v];
                brightest = std::max({ brightest, (int)c.r, (int)c.g, (int)c.b });
            }
        }
    // Allegro palette components run from 0 to 63, so the limit is about a quarter of full
    // brightness. Taking the maximum of all three also catches a strong single colour.
    EXPECT_LE(brightest, 16) << "the backdrop of the menu texts is too bright to read them on";
    destroy_bitmap(t);
}

// The builder stops on a broken font source and says where.
TEST(DatafileBuilder, BrokenFontSourceStopsTheBuildAtItsLine)
{
    struct { const char *what, *from, *to; int line; const char *message; } cases[] = {
        // what            replace           with              line  message says
        { "long row",      "char A\n.#.\n",  "char A\n.#..\n",  1,    "a glyph row is 3 characters" },
        { "control code",  "char A\n",       "char \x01\n",    0,    "outside 32..127" },
        { "given twice",   "char B\n",       "char A\n",        0,    "is given twice" },
    };
    fs::path base = fs::temp_directory_path() / ("gwk_builder_test_" + std::to_string(getpid()));
    for (auto &c : cases) {
        // A fresh copy for each case keeps edits from adding up and ensures that no out.dat exists
        // before the builder runs.
        fs::remove_all(base);
        fs::create_directories(base);
        fs::copy(fs::path(SOURCE_DIR) / "assets", base / "assets", fs::copy_options::recursive);
        fs::path glyphs = base / "assets" / "font" / "glyphs.txt";
        std::ifstream in(glyphs);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t at = text.find(c.from);
        // If the glyph source no longer contains the text to replace, the case must fail here, as
        // at is used as a position below.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, strlen(c.from), c.to);
        // the report names the file and the line: the replaced header's, or a row below it
        int line = 1 + (int)std::count(text.begin(), text.begin() + at, '\n') + c.line;
        std::string where = "glyphs.txt:" + std::to_string(line) + ":";
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the builder reads it.
        std::ofstream(glyphs) << text;
        std::string log = (base / "log").string();
        std::string cmd = std::string(BUILD_DIR) + "/gwkdat " + (base / "assets").string() + " " +
                          (base / "out.dat").string() + " 2>" + log;
        int status = system(cmd.c_str());
        // WIFEXITED excludes a builder killed by a signal: it has to stop by itself with a
        // non-zero status.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << c.what;
        std::ifstream l(log);
        std::string said((std::istreambuf_iterator<char>(l)), std::istreambuf_iterator<char>());
        EXPECT_NE(said.find(c.message), std::string::npos) << c.what << ": " << said;
        EXPECT_NE(said.find(where), std::string::npos) << c.what << ": " << said;
        // A failed build must not leave a datafile that could be taken for a good one.
        EXPECT_FALSE(fs::exists(base / "out.dat")) << c.what;
    }
    fs::remove_all(base);
}

} // namespace
