// The room sources: how the builder turns legend and room files into the map, and how it stops on bad input.
// SPDX-License-Identifier: MIT
#include "world_source.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <unistd.h>

// Feeds small worlds, written as text under /tmp, to build_world and load_legend, and checks the
// bytes of the finished map or the message of a build that stops. A test composes its text from
// grid and world_text, changing one room, and folder_with saves it beside the shared legend. Bad
// input ends the process, so those builds run inside EXPECT_EXIT. The folders' names gather in
// made, which RemoveFolders goes through after the last test.
static const char *LEGEND =
    "; test legend\n"
    ".  0   empty\n"
    "#  1   stone\n"
    "*  44  gem\n"
    ";  comment lines start with a semicolon\n";

// Every folder a test makes goes at the end of the run.
static std::vector<std::string> made;
struct RemoveFolders : ::testing::Environment {
    void TearDown() override
    {
        for (const std::string &d : made)
            std::filesystem::remove_all(d);
    }
};
// GoogleTest takes ownership of the registered environment, so nothing here deletes it. The
// initializer runs before main, and so before the tests start, which registration requires.
static ::testing::Environment *const remove_folders = ::testing::AddGlobalTestEnvironment(new RemoveFolders);

// A folder with the legend and one room file holding `text`.
static std::string folder_with(const std::string &text)
{
    // mkdtemp writes the folder's final name over the X's, so this has to be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/gwk_rooms_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    made.push_back(dir);
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before a build reads it.
    std::ofstream(dir + "/legend.txt") << LEGEND;
    std::ofstream(dir + "/row0.txt") << text;
    return dir;
}

// A row is 40 cells and a line end, so cell (col, row) of the text is at row * 41 + col: (7, 3) is
// at 130.
static std::string grid(char fill = '.')
{
    std::string g;
    for (int row = 0; row < 25; row++)
        g += std::string(40, fill) + "\n";
    return g;
}

// Rooms 0..99 with plain grids, with room `special` given by `room_text` instead (header and all).
static std::string world_text(int special = -1, const std::string &room_text = "")
{
    std::string t;
    for (int r = 0; r < 100; r++) {
        // The text goes in as it stands, so an empty one leaves the room out altogether. The
        // default of -1 matches no room.
        if (r == special) {
            t += room_text;
            continue;
        }
        t += "room " + std::to_string(r) + " ROOM " + std::to_string(r) + "\n" + grid();
    }
    return t;
}

TEST(WorldSource, CellsNamesAndPaddingLandWhereTheGameReadsThem)
{
    std::string g = grid();
    g[0] = '#';                             // cell (0, 0)
    g[24 * 41 + 39] = '*';                  // cell (39, 24)
    g[3 * 41 + 7] = '#';                    // cell (7, 3)
    std::string thirty(30, 'Q');
    std::string text = world_text(5, "; a comment between rooms\n\nroom 5 THE  GEM ROOM  \n" + g);
    std::string dir = folder_with(text);
    Bytes map = build_world(dir);
    ASSERT_EQ(map.size(), (size_t)MAP_SIZE);
    const uint8_t *room = &map[5 * ROOM_SIZE];
    // The map has no line ends, so its rows are 40 bytes apart: the cell at 24 * 41 + 39 = 1023 in
    // the text comes out at 24 * 40 + 39 = 999.
    EXPECT_EQ(room[0], 1);
    EXPECT_EQ(room[24 * 40 + 39], 44);
    EXPECT_EQ(room[3 * 40 + 7], 1);
    EXPECT_EQ(room[1], 0);
    // trailing spaces go, inner ones stay; the rest of the 30 bytes is '_'
    EXPECT_EQ(std::string((const char *)room + 1000, 30), "THE  GEM ROOM_________________");
    for (int i = 1030; i < 1200; i++)
        ASSERT_EQ(room[i], 0) << i;

    // A name of exactly 30 characters is the longest allowed and fills its field, leaving no room
    // for padding.
    std::string dir30 = folder_with(world_text(7, "room 7 " + thirty + "\n" + grid()));
    Bytes map30 = build_world(dir30);
    EXPECT_EQ(std::string((const char *)&map30[7 * ROOM_SIZE + 1000], 30), thirty);
}

TEST(WorldSource, RoomsMayComeInAnyOrderAndFilesAndCrLfLineEnds)
{
    std::string text;
    // Only the headers end in CR LF here while the grid rows end in LF, so one file mixes both. A
    // CR left on a header would show up in the name compared below.
    for (int r = 99; r >= 0; r--)
        text += "room " + std::to_string(r) + " R" + std::to_string(r) + "\r\n" + grid('#');
    std::string dir = folder_with(text);
    Bytes map = build_world(dir);
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[99 * ROOM_SIZE + 999], 1);
    EXPECT_EQ(std::string((const char *)&map[42 * ROOM_SIZE + 1000], 4), "R42_");
}

// The message is searched for within the error output, so a case can leave out the folder's
// changing path. Literal parentheses need a backslash.
struct BadSource {
    const char *what;
    std::string text;
    const char *message;     // regex on the build's error line
};

TEST(WorldSource, BadSourcesStopTheBuildAtFileLineAndColumn)
{
    std::string g = grid();
    std::string unknown = g, shorter = g, longer = g;
    unknown[2 * 41 + 17] = 'Z';                     // row 2, column 17 (0-based)
    shorter.erase(4 * 41 + 39, 1);                  // row 4 has 39 cells
    longer.insert(6 * 41 + 40, ".");                // row 6 has 41 cells
    std::string rows24 = g.substr(0, 24 * 41);
    // every room lies at 26 lines; room 3's header is line 79
    const BadSource cases[] = {
        { "unknown character", world_text(3, "room 3 X\n" + unknown),
          "row0.txt:82:18: character 'Z' is not in the legend" },
        { "short line", world_text(3, "room 3 X\n" + shorter),
          "row0.txt:84:40: a room row has 40 cells, this one 39" },
        { "long line", world_text(3, "room 3 X\n" + longer),
          "row0.txt:86:41: a room row has 40 cells, this one 41" },
        { "missing room", world_text(3, ""), "row0.txt:53:1: room 3 is missing \\(expected after room 2\\)" },
        { "duplicate room", world_text(3, "room 2 AGAIN\n" + g),
          "row0.txt:79:6: room 2 is already defined at .*row0.txt:53" },
        { "name over 30", world_text(3, "room 3 " + std::string(31, 'N') + "\n" + g),
          "row0.txt:79:38: room name longer than 30 characters" },
        { "underscore in a name", world_text(3, "room 3 LOW_ROAD\n" + g),
          "row0.txt:79:11: '_' may not stand in a room name" },
        { "no name", world_text(3, "room 3\n" + g), "row0.txt:79:7: the room needs a name" },
        { "room number out of range", world_text(3, "room 100 FAR\n" + g),
          "row0.txt:79:6: the room number must be from 0 to 99" },
        { "too few rows", world_text(3, "room 3 X\n" + rows24),
          "row0.txt:104:1: room 3 ends after 24 of its 25 rows" },
        { "stray text between rooms", world_text(3, "hello\n"), "row0.txt:79:1: expected a room header" },
    };
    for (const BadSource &c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is made outside EXPECT_EXIT because that statement runs in a child process,
        // whose additions to made would never reach this one.
        std::string dir = folder_with(c.text);
        EXPECT_EXIT(build_world(dir), ::testing::ExitedWithCode(1), c.message);
    }
}

TEST(WorldSource, BadLegendEntriesStopTheBuild)
{
    // The column points at the offending field, or just past the end when something is absent: "#
    // 1" has four characters, so its missing name is reported at column 5.
    const std::pair<const char *, const char *> cases[] = {
        { ".  0  empty\n.  1  again\n", "legend.txt:2:1: character '.' is already in the legend" },
        { "#  256  too big\n", "legend.txt:1:4: the cell value must be a number from 0 to 255" },
        { "#  1\n", "legend.txt:1:5: every cell value needs a name" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        char tmpl[] = "/tmp/gwk_legend_XXXXXX";
        std::string dir = mkdtemp(tmpl);
        made.push_back(dir);
        std::ofstream(dir + "/legend.txt") << c.first;
        EXPECT_EXIT(load_legend(dir + "/legend.txt"), ::testing::ExitedWithCode(1), c.second);
    }
}

TEST(WorldSource, TheRealLegendNamesEveryCellValueOnce)
{
    Legend lg = load_legend(SOURCE_DIR "/assets/world/legend.txt");
    std::vector<int> seen(256, 0);
    for (const auto &[c, v] : lg.value) {
        // The count is compared before it is raised, so the first character with a value sees 0
        // and a second one sees 1 and fails.
        EXPECT_EQ(seen[v]++, 0) << "value " << v << " has two characters";
        EXPECT_FALSE(lg.name.at(c).empty());
    }
}

// Every tile of the block sheet can be placed: the legend runs out of ASCII, so it goes on
// in UTF-8, and a row of 40 such characters is 40 cells whatever its length in bytes.
TEST(WorldSource, CharactersBeyondAsciiAreOneCellEach)
{
    char tmpl[] = "/tmp/gwk_rooms_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    made.push_back(dir);
    std::ofstream(dir + "/legend.txt") << LEGEND << "\u00c7  31  wooden crate\n\u2550  143  pipe, across\n";
    // The two end characters take 2 and 3 bytes in UTF-8, so this row is 43 bytes long before its
    // line end but still 40 cells.
    std::string row = "\u00c7" + std::string(38, '.') + "\u2550\n";
    std::string room = "room 0 CRATES\n" + row;
    for (int r = 1; r < 25; r++)
        room += std::string(40, '.') + "\n";
    std::ofstream(dir + "/row0.txt") << world_text(0, room);
    Bytes map = build_world(dir);
    EXPECT_EQ(map[0], 31);
    EXPECT_EQ(map[39], 143);
    EXPECT_EQ(map[1], 0);

    // The rows fail for different reasons: one cell too many, a lead byte followed by '.' instead
    // of a continuation byte, and a well-formed character that the legend lacks.
    const std::pair<std::string, const char *> bad[] = {
        { "\u00c7" + std::string(39, '.') + "\u2550", "a room row has 40 cells, this one 41" },
        { "\xc3" + std::string(39, '.'), "row0.txt:2:1: not a visible UTF-8 character" },
        { "\u00e9" + std::string(39, '.'), "row0.txt:2:1: character '\u00e9' is not in the legend" },
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.second);
        std::string r = "room 0 CRATES\n" + b.first + "\n";
        for (int k = 1; k < 25; k++)
            r += std::string(40, '.') + "\n";
        // Opening the stream truncates the file, so each case replaces the previous rooms while
        // the legend stays.
        std::ofstream(dir + "/row0.txt") << world_text(0, r);
        EXPECT_EXIT(build_world(dir), ::testing::ExitedWithCode(1), b.second);
    }
}
