// Sheets are checked before Allegro's LBM reader sees them, and a bad one stops the start-up like a missing one.
// SPDX-License-Identifier: MIT
#include "faults.h"
#include <string.h>

namespace {

// Builds small IFF picture files byte by byte and holds `lbm_check`'s verdict against them, then
// starts the game with damaged datafiles. The byte builders nest: a header or pixel body is
// wrapped by `chunk`, the chunks by `form`, and the result goes to the check as a memory block.
// One packed sheet also goes through Allegro's own loader, to show that checker and loader agree
// on the pixels. The last test works on the datafile instead: it swaps one object at a time and
// expects the start-up to fail and name that object.
Bytes chunk(const char *id, const Bytes &data)
{
    // Takes exactly four characters and no terminator, so an id must be padded with blanks to
    // four, as "PBM " is.
    Bytes b(id, id + 4);
    uint32_t n = (uint32_t)data.size();
    // Lengths are big-endian: 768 is 0x300 and goes out as 00 00 03 00.
    for (int s = 24; s >= 0; s -= 8)
        b.push_back((uint8_t)(n >> s));
    b.insert(b.end(), data.begin(), data.end());
    // An odd chunk gets a zero so that the next one starts at an even offset, but the length
    // written above leaves it out: a BMHD of 19 bytes says 19 and takes 20.
    if (data.size() % 2)
        b.push_back(0);
    return b;
}

Bytes form(const std::vector<Bytes> &chunks, const char *type = "PBM ")
{
    Bytes body(type, type + 4);
    for (const Bytes &c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b = { 'F', 'O', 'R', 'M' };
    // The length counts the type and the chunks with their padding, not the eight bytes of "FORM"
    // and the length itself; with no chunks it is 4.
    uint32_t n = (uint32_t)body.size();
    for (int s = 24; s >= 0; s -= 8)
        b.push_back((uint8_t)(n >> s));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// `size` lets a case ask for a header of the wrong length, such as 19 or 22 bytes. It must be at
// least 4, since the width and height are stored whatever it is.
Bytes bmhd(int w, int h, int planes = 8, int packing = 0, size_t size = 20)
{
    Bytes b(size, 0);
    b[0] = (uint8_t)(w >> 8), b[1] = (uint8_t)w;
    b[2] = (uint8_t)(h >> 8), b[3] = (uint8_t)h;
    // Offset 10 is the highest one written, so a shorter header leaves both fields out instead of
    // writing past its end.
    if (size > 10) {
        b[8] = (uint8_t)planes;
        b[10] = (uint8_t)packing;
    }
    return b;
}

// 256 colours of three bytes each, a full palette.
const Bytes CMAP = Bytes(768, 7);

// Rows of w bytes as ByteRun1: each row one repeat run of 2 and literal runs of 2.
Bytes packed_rows(int w, int h)
{
    Bytes b;
    // A row of w pixels takes 2 + 3 * (w - 2) / 2 bytes, 23 for w = 16, so four rows make 92. w
    // must be even: with 17 the last pair would run one pixel past the row.
    for (int y = 0; y < h; y++) {
        b.push_back(255);                 // repeat the next byte twice
        b.push_back((uint8_t)y);
        for (int x = 2; x < w; x += 2) {
            b.push_back(1);               // two literal bytes
            // A literal pixel has its own column as its value, while the first two pixels of a row
            // hold the row number; the loading test below relies on both.
            b.push_back((uint8_t)x);
            b.push_back((uint8_t)(x + 1));
        }
    }
    return b;
}

struct Case {
    // Printed when the verdict is wrong, as the only sign of which row of the table failed.
    const char *what;
    Bytes bytes;
    bool good;
};

TEST(LbmCheck, AcceptsOnlyWellFormedSheetsOfTheNeededSize)
{
    const int W = 16, H = 4;
    Bytes plain(W * H, 3);
    Bytes crossing = packed_rows(W, H);
    crossing[crossing.size() - 3] = 2;   // the last literal run asks for 3 bytes where 2 are left in the row
    Bytes short_packed = packed_rows(W, H);
    // Done before `chunk` wraps it, so the BODY length honestly says 91. The padding zero that
    // then follows lies outside that length and must not be taken for the missing pixel.
    short_packed.pop_back();
    Bytes truncated = form({ chunk("BMHD", bmhd(W, H)), chunk("CMAP", CMAP), chunk("BODY", plain) });
    // Cut after `form` has run, so the FORM and BODY lengths still promise the ten bytes that are
    // gone.
    truncated.resize(truncated.size() - 10);
    Bytes long_form = form({ chunk("BMHD", bmhd(W, H)), chunk("CMAP", CMAP), chunk("BODY", plain) });
    // Byte 7 is the low byte of the FORM length. That length is 4 + 28 + 776 + 72 = 880, or 0x370,
    // so adding 2 gives 882 without a carry, two more than the file holds.
    long_form[7] += 2;

    // Where a case changes the width or height, its body is sized to match, so that the dimension
    // alone is at fault. The palette of 771 bytes is 257 colours, one too many.
    const Case cases[] = {
        // what                                  bytes                                                                                          good
        { "plain body",                          form({ chunk("BMHD", bmhd(W, H)), chunk("CMAP", CMAP), chunk("BODY", plain) }),                true },
        { "ByteRun1 body",                       form({ chunk("BMHD", bmhd(W, H, 8, 1)), chunk("CMAP", CMAP), chunk("BODY", packed_rows(W, H)) }), true },
        { "short palette",                       form({ chunk("BMHD", bmhd(W, H)), chunk("CMAP", Bytes(96, 1)), chunk("BODY", plain) }),        true },
        { "odd width",                           form({ chunk("BMHD", bmhd(W + 1, H)), chunk("CMAP", CMAP), chunk("BODY", Bytes((W + 1) * H)) }), false },
        { "narrower than needed",                form({ chunk("BMHD", bmhd(W - 2, H)), chunk("CMAP", CMAP), chunk("BODY", Bytes((W - 2) * H)) }), false },
        { "lower than needed",                   form({ chunk("BMHD", bmhd(W, H - 1)), chunk("CMAP", CMAP), chunk("BODY", Bytes(W * (H - 1))) }), false },
        { "four planes",                         form({ chunk("BMHD", bmhd(W, H, 4)), chunk("CMAP", CMAP), chunk("BODY", plain) }),             false },
        { "unknown packing",                     form({ chunk("BMHD", bmhd(W, H, 8, 2)), chunk("CMAP", CMAP), chunk("BODY", plain) }),          false },
        { "BMHD of 19 bytes",                    form({ chunk("BMHD", bmhd(W, H, 8, 0, 19)), chunk("CMAP", CMAP), chunk("BODY", plain) }),      false },
        { "BMHD of 22 bytes",                    form({ chunk("BMHD", bmhd(W, H, 8, 0, 22)), chunk("CMAP", CMAP), chunk("BODY", plain) }),      false },
        { "CMAP before BMHD",                    form({ chunk("CMAP", CMAP), chunk("BMHD", bmhd(W, H)), chunk("BODY", plain) }),                false },
        { "BODY before CMAP",                    form({ chunk("BMHD", bmhd(W, H)), chunk("BODY", plain), chunk("CMAP", CMAP) }),                false },
        { "no CMAP",                             form({ chunk("BMHD", bmhd(W, H)), chunk("BODY", plain) }),                                     false },
        { "no BODY",                             form({ chunk("BMHD", bmhd(W, H)), chunk("CMAP", CMAP) }),                                      false },
        { "two palettes",                        form({ chunk("BMHD", bmhd(W, H)), chunk("CMAP", CMAP), chunk("CMAP", CMAP), chunk("BODY", plain) }), false },
        { "palette past 256 colours",            form({ chunk("BMHD", bmhd(W, H)), chunk("CMAP", Bytes(771)), chunk("BODY", plain) }),          false },
        { "chunk of our own after the header",   form({ chunk("BMHD", bmhd(W, H)), chunk("CRNG", Bytes(8)), chunk("CMAP", CMAP), chunk("BODY", plain) }), false },
        { "body one byte short",                 form({ chunk("BMHD", bmhd(W, H)), chunk("CMAP", CMAP), chunk("BODY", Bytes(W * H - 1)) }),     false },
        { "packed run across a row end",         form({ chunk("BMHD", bmhd(W, H, 8, 1)), chunk("CMAP", CMAP), chunk("BODY", crossing) }),       false },
        { "packed body cut short",               form({ chunk("BMHD", bmhd(W, H, 8, 1)), chunk("CMAP", CMAP), chunk("BODY", short_packed) }),   false },
        { "ILBM",                                form({ chunk("BMHD", bmhd(W, H)), chunk("CMAP", CMAP), chunk("BODY", plain) }, "ILBM"),        false },
        { "file cut short",                      truncated,                                                                                    false },
        { "FORM longer than the file",           long_form,                                                                                    false },
        { "nothing",                             Bytes(),                                                                                      false },
        { "FORM and nothing else",               Bytes({ 'F', 'O', 'R', 'M', 0, 0, 0, 4, 'P', 'B', 'M', ' ' }),                                false },
    };
    // Comparing with `good` catches a good sheet refused as well as a bad one let through. The
    // empty case passes length 0 with a pointer that may be null.
    for (const Case &c : cases)
        EXPECT_EQ(lbm_check(c.bytes.data(), (long)c.bytes.size(), W, H) == 0, c.good) << c.what;
}

// What the check lets through, Allegro reads as the check read it.
TEST(LbmCheck, AcceptedPackedSheetLoadsWithItsPixels)
{
    // A plain TEST has no `FaultTest::SetUp` to do this for it.
    headless_once();
    const int W = 16, H = 4;
    Bytes b = form({ chunk("BMHD", bmhd(W, H, 8, 1)), chunk("CMAP", CMAP), chunk("BODY", packed_rows(W, H)) });
    ASSERT_EQ(lbm_check(b.data(), (long)b.size(), W, H), 0);
    // Must be a writable array, because mkstemp puts the name it chose over the X's.
    char path[] = "/tmp/gwk_lbm_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, b.data(), b.size()), (ssize_t)b.size());
    close(fd);
    // Allegro applies the current password to plain files as well, so with the datafile's still
    // set these unencrypted bytes would be read as garbage.
    use_no_password();
    PALETTE p;
    BITMAP *pic = load_lbm(path, p);
    // The password and the file are dealt with before the assertion on `pic`, which leaves the
    // test at once when the load failed.
    use_dat_password();
    unlink(path);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->w, W);
    EXPECT_EQ(pic->h, H);
    // Columns 0 and 1 come from the repeat run and hold y; column 7 is the second byte of the
    // literal pair 6, 7. Both kinds of run are thus checked in every row.
    for (int y = 0; y < H; y++) {
        EXPECT_EQ(getpixel(pic, 0, y), y);
        EXPECT_EQ(getpixel(pic, 1, y), y);
        EXPECT_EQ(getpixel(pic, 7, y), 7);
    }
    destroy_bitmap(pic);
}

TEST(LbmCheck, TheBuiltSheetsPassWithTheSizesTheGameNeeds)
{
    headless_once();
    const struct { const char *object; int w, h; } sheets[] = {
        // object   width     height
        { "bobs",   BOBS_W,   BOBS_H },
        { "blocks", BLOCKS_W, BLOCKS_H },
        { "font",   FONT_W,   FONT_H },
        { "title",  TITLE_W,  TITLE_H },
    };
    for (const auto &s : sheets) {
        Bytes b = real_object(s.object);
        EXPECT_EQ(lbm_check(b.data(), (long)b.size(), s.w, s.h), 0) << s.object;
    }
}

struct StartupTest : FaultTest {
    // load_resources_headless's result and what it printed
    int load(std::string &out)
    {
        // Sends out text buffered earlier before stdout is redirected, so that `out` holds only
        // what the start-up prints.
        fflush(stdout);
        testing::internal::CaptureStdout();
        int r = load_resources_headless();
        fflush(stdout);
        out = testing::internal::GetCapturedStdout();
        // Runs after a failed load too, as the cases load again and again in one process.
        unload_resources();
        return r;
    }
};

TEST_F(StartupTest, ABadOrMissingObjectIsNamedAndStopsTheStartUp)
{
    Image odd(BOBS_W + 1, BOBS_H);
    Bytes odd_bobs = lbm_encode(odd);
    Bytes small_title = lbm_encode(Image(TITLE_W, 200));
    Bytes cut_font = real_object("font");
    cut_font.resize(cut_font.size() / 2);
    // An empty object and a missing one are different cases: with `leave_out` false, "die" is in
    // the datafile with no bytes; with true it is not there at all.
    const struct { const char *object; Bytes data; bool leave_out; } cases[] = {
        // object    data                 left out
        { "bobs",    odd_bobs,            false },
        { "title",   small_title,         false },
        { "font",    cut_font,            false },
        { "blocks",  Bytes(5000, 0xA5),   false },
        { "blocks",  Bytes(),             true },
        { "map",     Bytes(119999, 1),    false },
        { "map",     Bytes(),             true },
        { "die",     Bytes(),             true },
        { "collect", Bytes(300, 0x11),    false },
        { "die",     Bytes(),             false },
    };
    for (const auto &c : cases) {
        // Rewrites the whole datafile from the real objects, so the damage of the case before is
        // gone and only this object can be to blame.
        write_dat_with(c.object, c.data, c.leave_out);
        std::string out;
        EXPECT_EQ(load(out), -1) << c.object;
        // The quotes are part of the search, so the name has to appear as a quoted object name and
        // not just inside some other word.
        EXPECT_NE(out.find(std::string("\"") + c.object + "\""), std::string::npos) << c.object << ": " << out;
    }
    write_dat_with("readme", {}, true);     // the information screen does without the readme
    std::string out;
    // Also shows that the ten failed loads before it do not stop a later good one in the same
    // process.
    EXPECT_EQ(load(out), 0) << out;
}

} // namespace
