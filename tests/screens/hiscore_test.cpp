// The hall of fame: ranking, the name entry, "hiscore.dat" through the packfile layer, the view.
// SPDX-License-Identifier: MIT
#include "screens.h"
#include "hall_files.h"
#include <deque>
#include <string.h>
#include <sys/stat.h>

namespace {

// Plays complete calls of hiscore() against a "hiscore.dat" built byte by byte, then checks both
// the saved bytes and the text left in the frame bitmap. A test prepares the file with encode()
// and write_packed(), calls run() with a result and a queue of keys, and afterwards reads back
// through read_packed() and decode() or through row(). run() acts as the player from inside the
// tick callback: it feeds the name entry first, then steers the table until ESC ends it. The
// packfile password is shared state, so the file helpers switch it for their own access and then
// put the datafile's password back. The last test calls hiscore() directly because it needs ESC
// held from the start.
typedef std::vector<hiscore_entry> Hall;
// Upper bound in ticks for one run(), so a screen that never ends becomes a test failure and not a
// hang. It has to stay well above the longest script here, the 600 frames of scrolling down.
const long GIVE_UP = 5000;

// Names shorter than 32 bytes are padded with zeros, while one of 32 or more fills the field and
// leaves no terminator. Code reading e.name must therefore bound its length, as name_of() does.
hiscore_entry entry(const std::string &name, int items, int rooms, int time)
{
    hiscore_entry e;
    memset(e.name, 0, sizeof e.name);
    memcpy(e.name, name.data(), name.size() < 32 ? name.size() : 32);
    e.items = items;
    e.rooms = rooms;
    e.time = time;
    return e;
}

// The name of an unused record, and what the entry field holds before anything is typed: 30
// spaces, which entry() follows with two zero bytes.
const std::string SPACES30(30, ' ');

Hall blank_hall(void)
{
    return Hall(100, entry(SPACES30, 0, 0, 0));
}

std::string name_of(const hiscore_entry &e)
{
    // strnlen stops at 32, so a name without a terminating zero does not run on into the integers
    // behind it.
    return std::string(e.name, strnlen(e.name, 32));
}

// Names are compared up to their first zero, so bytes after it may differ unnoticed. Tests that
// care about those bytes look at the raw file.
bool same(const hiscore_entry &a, const hiscore_entry &b)
{
    return name_of(a) == name_of(b) && a.items == b.items && a.rooms == b.rooms && a.time == b.time;
}

// The file's own layout, written out byte by byte: 32 name bytes, three little-endian ints.
std::vector<uint8_t> encode(const Hall &h)
{
    // A record takes 32 + 3 * 4 = 44 bytes, so a full table of 100 comes to 4400. Writing the
    // bytes singly keeps the expected file independent of struct padding and of the host's byte
    // order.
    std::vector<uint8_t> b;
    for (const hiscore_entry &e : h) {
        b.insert(b.end(), e.name, e.name + 32);
        for (int32_t v : { e.items, e.rooms, e.time })
            for (int i = 0; i < 4; i++)
                b.push_back((uint8_t)((uint32_t)v >> (8 * i)));
    }
    return b;
}

Hall decode(const std::vector<uint8_t> &b)
{
    Hall h;
    // Whole records are taken and a shorter tail is dropped: 98 bytes would give two records and
    // ignore the last ten. Tests check for a size of 100 before they index the result.
    for (size_t r = 0; r + 44 <= b.size(); r += 44) {
        hiscore_entry e;
        memcpy(e.name, &b[r], 32);
        int32_t v[3];
        for (int k = 0; k < 3; k++) {
            uint32_t u = 0;
            // The bytes are gathered in an unsigned value because shifting a set bit into the sign
            // of an int would not be portable.
            for (int i = 0; i < 4; i++)
                u |= (uint32_t)b[r + 32 + 4 * k + i] << (8 * i);
            v[k] = (int32_t)u;
        }
        e.items = v[0];
        e.rooms = v[1];
        e.time = v[2];
        h.push_back(e);
    }
    return h;
}

void write_packed(const std::vector<uint8_t> &bytes)
{
    // The password has to be current before the file is opened, since the packfile layer encrypts
    // with it.
    use_hiscore_password();
    PACKFILE *p = pack_fopen("hiscore.dat", "wp");
    ASSERT_NE(p, nullptr);
    pack_fwrite(bytes.data(), (long)bytes.size(), p);
    pack_fclose(p);
    use_dat_password();
}

std::vector<uint8_t> read_packed(void)
{
    std::vector<uint8_t> b;
    use_hiscore_password();
    PACKFILE *p = pack_fopen("hiscore.dat", "rp");
    // A file that does not open gives an empty vector, which then fails the callers' size checks.
    // The datafile password is restored on this path too.
    if (p) {
        int c;
        while ((c = pack_getc(p)) != EOF)
            b.push_back((uint8_t)c);
        pack_fclose(p);
    }
    use_dat_password();
    return b;
}

// Key values carry the scancode in the high byte and the character in the low one. The cast keeps
// a negative char from spreading its sign bits over the scancode.
int typed(char c) { return (KEY_A << 8) | (unsigned char)c; }   // the scancode is never looked at
const int ENTER = (KEY_ENTER << 8) | 13;
const int BACKSPACE = (KEY_BACKSPACE << 8) | 8;
const int F1 = KEY_F1 << 8;                                        // keys without a character
const int LEFT = KEY_LEFT << 8;
const int E_DIAERESIS = (KEY_E << 8) | 0xeb;                       // a letter the font lacks
const int ESC = (KEY_ESC << 8) | 27;
const int TAB = (KEY_TAB << 8) | 9;
const int DEL = (KEY_DEL << 8) | 127;

struct HiscoreTest : ScreenTest {
    // What one call showed: the entry screen's lines at its first frame, the name line
    // before each key, and the table's frames.
    std::vector<std::string> entry_lines;
    std::vector<std::string> name_lines;
    long presents = 0;

    // Runs hiscore(mode) with the result; `keys` are pressed one at a time while the name
    // entry waits, then `step` sees each frame of the table (from 1), sets the keys for
    // the next one and returns false to leave with ESC.
    void run(int mode, int items, int rooms, int time, std::deque<int> keys,
             std::function<bool(long)> step = [](long) { return false; })
    {
        zarno.items = items;
        zarno.rooms = rooms;
        zarno.time = time;
        entry_lines.clear();
        name_lines.clear();
        presents = 0;
        // The hook's lambda captures nothing and reaches the member through this static pointer.
        // Google Test builds a new fixture object for each test, so the pointer is set again on
        // every run.
        static long *counter;
        counter = &presents;
        present_hook = [] { ++*counter; };
        long shown = 0;
        install_tick_step([&](long n) {
            // Either loop may be the one that is stuck, so both ways out are offered: ESC held
            // down for the table and an Enter keypress for the name entry.
            if (n > GIVE_UP) {
                ADD_FAILURE() << "the hall of fame kept running";
                clear_keys();
                key[KEY_ESC] = 1;
                simulate_keypress(ENTER);
                return;
            }
            // As long as keys are queued the tick is taken to belong to the name entry. One key
            // goes in per tick, so name_lines[i] shows the field as it stood before key i took
            // effect.
            if (!keys.empty()) {
                // An empty vector marks the first tick. The three lines are the heading, the
                // position and the prompt, in that order.
                if (entry_lines.empty())
                    for (int y : { 0, 10, 30 })
                        entry_lines.push_back(read_text(0, y, 40));
                // The prompt "Enter Your Name>" is 16 characters of 4 pixels, so the name begins
                // at x = 64.
                name_lines.push_back(read_text(64, 30, 32));
                simulate_keypress(keys.front());
                keys.pop_front();
                return;
            }
            // Keys do not carry over between frames; a step that wants one held must set it again
            // each time.
            clear_keys();
            if (!step(++shown))
                key[KEY_ESC] = 1;
        });
        // An ESC still held from an earlier run would close the table before its first frame.
        clear_keys();
        hiscore(mode);
        EXPECT_TRUE(keys.empty()) << "keys left unread";
        // Whatever way hiscore() took, it must hand back the datafile password, or later reads of
        // packed data would fail.
        EXPECT_TRUE(dat_password_current());
        EXPECT_EQ(temporary_files(), 0) << "a temporary file was left behind";
    }

    // Table row r counts from 0 below a 10 pixel header, so row 0 is at y = 10 and row 18 at y =
    // 190. The bitmap keeps the last frame, which lets tests call this after run() has returned.
    static std::string row(int r, int x, int n) { return read_text(x, 10 + 10 * r, n); }
};

// Places 0 to 99 hold results falling from 100 items to 1, each in 10 seconds.
Hall falling_hall(void)
{
    Hall h;
    for (int i = 0; i < 100; i++)
        h.push_back(entry("R" + std::to_string(i), 100 - i, 0, 10));
    return h;
}

// Ranking goes by more items, then more rooms, then less time, and a full tie goes below the
// records already there. With 5 items, 10 rooms and 100 seconds in place 0, a time of 99 takes
// place 0 while 100 takes place 1.
TEST_F(HiscoreTest, ResultTakesThePlaceOfTheFirstRecordItBeats)
{
    struct Case {
        const char *what;
        Hall before;
        int items, rooms, time;
        int pos;   // 100: no place
    };
    Hall five = blank_hall(), three_equal = blank_hall();
    five[0] = entry("FIVE", 5, 10, 100);
    for (int i = 0; i < 3; i++)
        three_equal[i] = entry("EQ" + std::to_string(i), 5, 10, 100);
    const Case cases[] = {
        // what                         before           items rooms time  place
        { "an item beats blank",        blank_hall(),    1,    0,    0,    0 },
        { "a room beats blank",         blank_hall(),    0,    1,    0,    0 },
        { "nothing beats nothing",      blank_hall(),    0,    0,    0,    100 },
        { "time alone ties blank",      blank_hall(),    0,    0,    99,   100 },
        { "more items",                 five,            6,    0,    999,  0 },
        { "fewer items, more rooms",    five,            4,    99,   0,    1 },
        { "same items, more rooms",     five,            5,    11,   999,  0 },
        { "same items, fewer rooms",    five,            5,    9,    0,    1 },
        { "same items and rooms, less time", five,       5,    10,   99,   0 },
        { "same items and rooms, more time", five,       5,    10,   101,  1 },
        { "equal to one goes below it", five,            5,    10,   100,  1 },
        { "equal to three goes below",  three_equal,     5,    10,   100,  3 },
        { "beats all: place 1",         falling_hall(),  101,  0,    0,    0 },
        { "beats only the last",        falling_hall(),  1,    0,    9,    99 },
        { "beats none of a full table", falling_hall(),  1,    0,    10,   100 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_packed(encode(c.before));
        std::deque<int> keys;
        // Enter is queued just for results that earn a place, as the others go straight to the
        // table.
        if (c.pos < 100)
            keys = { ENTER };
        run(1, c.items, c.rooms, c.time, keys);
        Hall after = decode(read_packed());
        ASSERT_EQ(after.size(), 100u);
        if (c.pos == 100) {
            EXPECT_TRUE(entry_lines.empty());
            for (int i = 0; i < 100; i++)
                EXPECT_TRUE(same(after[i], c.before[i])) << i;
            continue;
        }
        // The line is read as 40 characters. The fixed words take 29, so the padding is 10, 9 or 8
        // blanks for a rank of one, two or three digits.
        EXPECT_EQ(entry_lines[1], "Position " + std::to_string(c.pos + 1) + " In The Hall Of Fame" +
                                      std::string(c.pos < 9 ? 10 : c.pos < 99 ? 9 : 8, ' '));
        for (int i = 0; i < c.pos; i++)
            EXPECT_TRUE(same(after[i], c.before[i])) << i;
        // Enter alone accepts the field unchanged, so the new record is stored under the 30
        // spaces.
        EXPECT_TRUE(same(after[c.pos], entry(SPACES30, c.items, c.rooms, c.time)));
        for (int i = c.pos + 1; i < 100; i++)   // moved down; the old 100th is gone
            EXPECT_TRUE(same(after[i], c.before[i - 1])) << i;
    }
}

// Typing overwrites the spaces from the left instead of inserting, so "AC" is followed by the
// remaining 28. The field takes 31 characters, one more than the spaces it starts with, and the
// 32nd byte stays zero.
TEST_F(HiscoreTest, NameEntryEditsA30SpaceFieldOf31Characters)
{
    std::deque<int> thirty_five;
    std::string first31;
    for (int i = 0; i < 35; i++) {
        char c = (char)('A' + i % 26);
        thirty_five.push_back(typed(c));
        if (i < 31)
            first31 += c;
    }
    // Backspace on the full field frees the 31st character, and 'z' takes its place. This shows
    // that the four ignored letters did not move the cursor.
    std::deque<int> full_then_fix = thirty_five;
    full_then_fix.push_back(BACKSPACE);
    full_then_fix.push_back(typed('z'));
    struct Case {
        const char *what;
        std::deque<int> keys;
        std::string name;
    };
    const Case cases[] = {
        { "Enter at once",              { ENTER },                                                   SPACES30 },
        { "Backspace at 0 does nothing", { BACKSPACE, typed('A'), typed('B'), BACKSPACE, typed('C'), ENTER },
                                                                                                     "AC" + SPACES30.substr(2) },
        { "the 32nd and later ignored", thirty_five,                                                 first31 },
        { "Backspace after the limit",  full_then_fix,                                               first31.substr(0, 30) + "z" },
        // keys with no printable character of the font are ignored: the name stays as typed
        { "keys without a character",   { typed('A'), LEFT, typed('B'), F1, typed('C'), ENTER },     "ABC" + SPACES30.substr(3) },
        { "a letter the font lacks",    { typed('Z'), typed('o'), E_DIAERESIS, typed('e'), ENTER },  "Zoe" + SPACES30.substr(3) },
        { "control codes and DEL",      { typed('A'), ESC, TAB, DEL, typed('B'), ENTER },            "AB" + SPACES30.substr(2) },
        { "Backspace after an ignored key", { typed('A'), F1, BACKSPACE, typed('C'), ENTER },        "C" + SPACES30.substr(1) },
        { "the field's ends typed",     { typed(' '), typed('~'), ENTER },                           " ~" + SPACES30.substr(2) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without a file the table starts blank, so one item is enough for place 0, where the name
        // is looked up below.
        remove("hiscore.dat");
        std::deque<int> keys = c.keys;
        // The two long key lists are built without Enter and get it here; the name entry would not
        // finish otherwise.
        if (keys.back() != ENTER)
            keys.push_back(ENTER);
        run(1, 1, 1, 1, keys);
        Hall after = decode(read_packed());
        ASSERT_EQ(after.size(), 100u);
        EXPECT_EQ(name_of(after[0]), c.name);
        EXPECT_EQ(after[0].name[31], 0);
        // the name as the table shows it, the zero ending it there
        std::string shown = c.name + std::string(32 - c.name.size(), ' ');
        EXPECT_EQ(row(0, 20, 32), shown);
        EXPECT_EQ(name_lines.back(), shown);   // as the entry line showed it before Enter
    }
    // These lines come from the last case, but they are captured before any key is pressed and so
    // do not depend on what it typed.
    EXPECT_EQ(entry_lines[0], "A NEW HIGH SCORE ENTRY!" + std::string(17, ' '));
    EXPECT_EQ(entry_lines[2], "Enter Your Name>" + SPACES30.substr(0, 24));
    EXPECT_EQ(name_lines[0], std::string(32, ' '));
}

// The scratch directory holds no "hiscore.dat", and time alone does not beat a blank record. The
// call must still create a file of 100 blank records.
TEST_F(HiscoreTest, NoPlaceStillWritesTheFileAndShowsTheHead)
{
    run(1, 0, 0, 7, {});
    EXPECT_TRUE(entry_lines.empty());
    Hall after = decode(read_packed());
    ASSERT_EQ(after.size(), 100u);
    for (const hiscore_entry &e : after)
        EXPECT_TRUE(same(e, entry(SPACES30, 0, 0, 0)));
    EXPECT_EQ(row(0, 0, 2), "1.");
    EXPECT_EQ(row(18, 0, 3), "19.");
}

// The top row is the new record's index less 9, held between 0 and 81. Index 49 gives 40, shown as
// "41."; index 99 would give 90 but stops at 81, shown as "82.", because 19 rows then reach
// exactly to record 100.
TEST_F(HiscoreTest, TheViewOpensWithTheNewRecordOnTheTenthRow)
{
    struct Case {
        int mode, pos;
        const char *first_rank;
    };
    const Case cases[] = {
        // mode  place  first row
        { 0,     0,     "1. " },
        { 1,     0,     "1. " },
        { 1,     8,     "1. " },
        { 1,     9,     "1. " },
        { 1,     10,    "2. " },
        { 1,     49,    "41." },
        { 1,     90,    "82." },
        { 1,     99,    "82." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pos);
        // The table is written afresh for each case, since the previous run may have saved its own
        // record into it.
        write_packed(encode(falling_hall()));
        // same items as place pos and one room more
        run(c.mode, 100 - c.pos, 1, 0, c.mode ? std::deque<int>{ typed('N'), ENTER } : std::deque<int>{});
        EXPECT_EQ(row(0, 0, 3), c.first_rank);
    }
}

// From one record down, the end lies 80 records or 800 pixels away, which takes 400 frames at 2
// pixels each. The 600 frames of the fourth step thus run well into the stop.
TEST_F(HiscoreTest, ScrollingStopsAtTheHeadAndAtTheLastRow)
{
    struct Step {
        int key, frames;
        int r, y;            // a row's rank drawn at this y
        const char *rank;
    };
    const Step steps[] = {
        // key       frames  row  y    rank
        { KEY_UP,    5,      0,   10,  "1." },      // at the head
        { KEY_DOWN,  1,      0,   8,   "1." },      // 2 pixels a frame
        { KEY_DOWN,  4,      0,   10,  "2." },      // 10 pixels: one record on
        { KEY_DOWN,  600,    18,  190, "100." },    // the end
        { KEY_DOWN,  1,      0,   10,  "82." },     // stays there
        { KEY_UP,    1,      1,   12,  "82." },     // back by 2: off 8 above top 80
    };
    size_t s = 0;
    int left = steps[0].frames;
    run(0, 0, 0, 0, {}, [&](long n) {
        // A frame shows the effect of keys set on earlier ones, so a step is checked on the tick
        // after its last key. The same tick then sets the first key of the next step.
        if (n > 1 && left == 0) {
            const Step &st = steps[s];
            EXPECT_EQ(read_text(0, st.y, (int)strlen(st.rank)), st.rank) << "after step " << s;
            if (++s == sizeof steps / sizeof steps[0])
                return false;
            left = steps[s].frames;
        }
        key[steps[s].key] = 1;
        left--;
        return true;
    });
    // Guards against a run that ended early and left some steps unchecked.
    EXPECT_EQ(s, sizeof steps / sizeof steps[0]);
}

// The results are stored with rising items, so the rows also show that the view keeps the file's
// order. Times are split into hours, minutes and seconds: 3725 is 3600 + 2 * 60 + 5, shown as
// "1:02:05".
TEST_F(HiscoreTest, RowsShowRankNameItemsRoomsAndTime)
{
    Hall h = blank_hall();
    const int times[] = { 3725, 0, 59, 60, 36000, 3599, 86399 };
    const char *shown[] = { "1:02:05", "0:00:00", "0:00:59", "0:01:00", "10:00:00", "0:59:59", "23:59:59" };
    for (int i = 0; i < 7; i++)
        h[i] = entry("P" + std::to_string(i), 100 + i, 42 + i, times[i]);
    write_packed(encode(h));
    run(0, 0, 0, 0, {});
    for (int i = 0; i < 7; i++) {
        SCOPED_TRACE(i);
        std::string t = shown[i];
        // Reading one cell past the text also proves that nothing is drawn right after it.
        EXPECT_EQ(row(i, 0, 3), std::to_string(i + 1) + ". ");
        EXPECT_EQ(row(i, 20, 3), "P" + std::to_string(i) + " ");
        EXPECT_EQ(row(i, 160, 4), std::to_string(100 + i) + " ");
        EXPECT_EQ(row(i, 200, 4), std::to_string(42 + i) + "% ");
        EXPECT_EQ(row(i, 280, (int)t.size()), t);
    }
    // At 4 pixels a character the headings start at columns 5, 40, 50 and 70, which are the x
    // values 20, 160, 200 and 280 used for the rows above.
    EXPECT_EQ(read_text(0, 0, 80), std::string(5, ' ') + "Name" + std::string(31, ' ') + "Items" + std::string(5, ' ') +
                                       "Rooms" + std::string(15, ' ') + "Time" + std::string(6, ' '));
}

// Rooms and time have different values in their bytes so that a swapped order would show: 0x0102
// must be stored as 2, 1, 0, 0.
TEST_F(HiscoreTest, FileRoundTripIsLittleEndianUnderTheHallOfFamePassword)
{
    run(1, 3, 0x0102, 0x01020304, { typed('Z'), typed('E'), typed('D'), ENTER });
    std::vector<uint8_t> raw = read_packed();
    ASSERT_EQ(raw.size(), 4400u);
    EXPECT_EQ(std::string(raw.begin(), raw.begin() + 32), "ZED" + SPACES30.substr(3) + std::string(2, '\0'));
    EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 32, raw.begin() + 44),
              (std::vector<uint8_t>{ 3, 0, 0, 0, 2, 1, 0, 0, 4, 3, 2, 1 }));
    // not readable as a plain file: it is packed and encrypted
    EXPECT_NE(plain_read("hiscore.dat").size(), 4400u);

    // A second call in mode 0 has to load the record from the file, which closes the round trip.
    run(0, 0, 0, 0, {});
    EXPECT_EQ(row(0, 20, 4), "ZED ");
    EXPECT_EQ(row(1, 20, 1), " ");
}

// A record cut off in the middle keeps the bytes that were there and reads as zero beyond them.
// The rest of the table is filled up with blank records.
TEST_F(HiscoreTest, DamagedFilesGiveWhatTheyHoldAndNoMore)
{
    // a short file: two whole records and ten bytes of the third's name
    Hall h = blank_hall();
    h[0] = entry("FIRST", 9, 9, 9);
    h[1] = entry("SECOND", 8, 8, 8);
    std::vector<uint8_t> bytes = encode(h);
    // 88 bytes are two records of 44, so the ten that follow belong to the third name and its
    // integers are missing entirely.
    bytes.resize(88);
    for (char c : std::string("PARTIALXYZ"))
        bytes.push_back((uint8_t)c);
    write_packed(bytes);
    run(0, 0, 0, 0, {});
    EXPECT_EQ(row(0, 20, 6), "FIRST ");
    EXPECT_EQ(row(1, 20, 7), "SECOND ");
    EXPECT_EQ(row(2, 20, 11), "PARTIALXYZ ");
    EXPECT_EQ(row(2, 160, 2), "0 ");
    EXPECT_EQ(row(3, 0, 2), "4.");

    // a corrupt file shows the blank table, and a save replaces it with a sound one
    plain_write("hiscore.dat", std::vector<uint8_t>(300, 0xA5));
    // One item beats the blank table that stands in for the corrupt file, so the result takes
    // place 0 and the save writes all 100 records.
    run(1, 1, 0, 0, { typed('Q'), ENTER });
    EXPECT_EQ(row(1, 20, 1), " ");
    EXPECT_EQ(row(1, 160, 2), "0 ");
    Hall after = decode(read_packed());
    ASSERT_EQ(after.size(), 100u);
    EXPECT_EQ(name_of(after[0]), "Q" + SPACES30.substr(1));
    EXPECT_TRUE(same(after[1], entry(SPACES30, 0, 0, 0)));
}

// Six items push the full-width name from place 0 to place 1, so it passes through loading,
// moving, drawing and saving without a terminator.
TEST_F(HiscoreTest, ANameFillingAll32BytesStaysInside)
{
    Hall h = blank_hall();
    h[0] = entry(std::string(32, 'N'), 5, 5, 5);
    write_packed(encode(h));
    run(1, 6, 0, 0, { ENTER });
    EXPECT_EQ(row(1, 20, 33), std::string(32, 'N') + " ");
    std::vector<uint8_t> raw = read_packed();
    ASSERT_EQ(raw.size(), 4400u);
    // The second record starts at byte 44 and its name ends at 76, where the low byte of its items
    // must follow.
    EXPECT_EQ(std::string(raw.begin() + 44, raw.begin() + 76), std::string(32, 'N'));
    EXPECT_EQ(raw[76], 5);   // its items follow at once
}

TEST_F(HiscoreTest, ASaveThatCannotCompleteKeepsTheOldTable)
{
    Hall h = blank_hall();
    h[0] = entry("KEEP", 50, 50, 50);
    write_packed(encode(h));
    // The file is compared in its stored, encrypted form, so any rewrite that changed a byte would
    // show, even if it still decoded to the same table.
    std::vector<uint8_t> before = plain_read("hiscore.dat");
    {
        FullDisc full;                               // the new file cannot be written
        run(1, 99, 0, 0, { typed('X'), ENTER });
    }
    EXPECT_EQ(plain_read("hiscore.dat"), before);
    EXPECT_EQ(row(0, 20, 2), "X ");                  // the table is shown all the same
}

// run() cannot be used here because it clears the keys before the call. The zero result earns no
// place, so no name entry waits for input, and the hook turns any frame shown into a failure.
TEST_F(HiscoreTest, EscHeldWhenTheListWouldAppearReturnsAtOnce)
{
    key[KEY_ESC] = 1;
    zarno.items = zarno.rooms = zarno.time = 0;
    present_hook = [] { ADD_FAILURE() << "a frame was shown"; };
    hiscore(1);
    EXPECT_EQ(decode(read_packed()).size(), 100u);   // saved before the list
    EXPECT_TRUE(dat_password_current());
}

} // namespace
