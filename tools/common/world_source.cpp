// Reads the legend and the room files of assets/world/ into the 120000-byte map object.
// SPDX-License-Identifier: MIT
#include "world_source.h"
#include <algorithm>
#include <dirent.h>
#include <stdlib.h>
#include <string.h>

// Turns a folder of text into the map bytes in two passes. The legend is read first into a table
// from code point to cell value, then each room file is walked line by line, each header choosing
// a room's slot in the map and the rows under it filling that slot. Both passes share one UTF-8
// decoder, so columns count characters. Errors go to fail_at, and the code after each such call
// relies on it not returning. Only when all files are read are absent rooms looked for.
static bool blank(const std::string &l)
{
    return l.find_first_not_of(" \t") == std::string::npos;
}

// Decodes the UTF-8 character at byte `i` of `s` into `c` and moves `i` past it; false for a
// malformed or overlong sequence, a surrogate or a control character.
static bool next_char(const std::string &s, size_t &i, uint32_t &c)
{
    unsigned char b = (unsigned char)s[i];
    // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot start a
    // character.
    int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // Refuses a character cut off by the end of the string, so the loop below never reads past it.
    if (more < 0 || i + more >= s.size())
        return false;
    // Keeps the payload bits of the lead byte: 0xC3 with one more byte gives 3, and a following
    // 0xA9 makes 3 << 6 | 0x29 = 0xE9.
    c = more == 0 ? b : b & (0x3f >> more);
    for (int k = 1; k <= more; k++) {
        unsigned char t = (unsigned char)s[i + k];
        if ((t >> 6) != 2)
            return false;
        c = (c << 6) | (t & 0x3f);
    }
    // The smallest code point that needs each length; a lower result is overlong, as with C0 80,
    // which decodes to 0.
    static const uint32_t least[] = { 0, 0x80, 0x800, 0x10000 };
    i += more + 1;
    // A plain space passes here, so a caller that does not want it must test for it.
    return c >= least[more] && c <= 0x10ffff && (c < 0xd800 || c > 0xdfff) && c >= ' '
           && (c < 0x7f || c >= 0xa0);
}

// The reverse of next_char, for quoting a character in an error message. It does no checking of
// its own and expects a code point next_char accepted.
static std::string utf8(uint32_t c)
{
    std::string s;
    if (c < 0x80)
        s += (char)c;
    else if (c < 0x800)
        s += {(char)(0xc0 | c >> 6), (char)(0x80 | (c & 0x3f))};
    else if (c < 0x10000)
        s += {(char)(0xe0 | c >> 12), (char)(0x80 | (c >> 6 & 0x3f)), (char)(0x80 | (c & 0x3f))};
    else
        s += {(char)(0xf0 | c >> 18), (char)(0x80 | (c >> 12 & 0x3f)), (char)(0x80 | (c >> 6 & 0x3f)),
              (char)(0x80 | (c & 0x3f))};
    return s;
}

int legend_value(const Legend &legend, uint32_t c)
{
    // Looks up with find, which adds no entry; -1 cannot clash with a cell value, since
    // load_legend admits only 0 to 255.
    auto it = legend.value.find(c);
    return it == legend.value.end() ? -1 : it->second;
}

Legend load_legend(const std::string &path)
{
    Legend lg;
    lg.file = path;
    std::vector<std::string> lines = read_lines(path).lines;
    for (size_t n = 0; n < lines.size(); n++) {
        const std::string &l = lines[n];
        int line = (int)n + 1;
        // The blank test comes first, so l[0] is read only on a line that has characters.
        if (blank(l) || l[0] == ';')
            continue;
        uint32_t c;
        size_t width = 0;
        // Since a space is refused here and ';' opens a comment, neither can be a cell character
        // in a legend loaded this way.
        if (!next_char(l, width, c) || c == ' ')
            fail_at(path, line, 1, "a cell character must be one visible character (UTF-8)");
        // Only the character must be unique; two characters may share one cell value.
        if (lg.value.count(c))
            fail_at(path, line, 1, "character '" + utf8(c) + "' is already in the legend");
        // The search starts just past the character, so finding p at width means no space or tab
        // separates it from the value.
        size_t p = l.find_first_not_of(" \t", width);
        if (p == std::string::npos || p == width)
            fail_at(path, line, 2, "expected: character, cell value, name");
        char *end;
        long v = strtol(l.c_str() + p, &end, 10);
        size_t after = (size_t)(end - l.c_str());
        // An unmoved end means no digits were found; the last test refuses text stuck to the
        // number, such as "12x".
        if (after == p || v < 0 || v > 255 || (after < l.size() && l[after] != ' ' && l[after] != '\t'))
            fail_at(path, line, (int)p + 1, "the cell value must be a number from 0 to 255");
        size_t q = l.find_first_not_of(" \t", after);
        if (q == std::string::npos)
            fail_at(path, line, (int)after + 1, "every cell value needs a name");
        lg.value[c] = (int)v;
        // The name is the rest of the line, inner spaces included.
        lg.name[c] = l.substr(q);
    }
    return lg;
}

// A name shows on the status line through the font: visible ASCII and spaces, and no '_',
// which ends a short name in the record.
static void check_name(const std::string &file, int line, int col, const std::string &name)
{
    if (name.empty())
        fail_at(file, line, col, "the room needs a name");
    for (size_t i = 0; i < name.size(); i++) {
        unsigned char c = (unsigned char)name[i];
        if (i >= NAME_LEN)
            fail_at(file, line, col + (int)i, "room name longer than 30 characters");
        if (c == '_')
            fail_at(file, line, col + (int)i, "'_' may not stand in a room name");
        if (c < ' ' || c > '~')
            fail_at(file, line, col + (int)i, "a room name uses the font's characters only");
    }
}

Bytes parse_rooms(const Legend &legend, const std::vector<std::string> &files)
{
    Bytes map(MAP_SIZE, 0);
    std::vector<std::string> seen_file(ROOM_COUNT);
    // Lines count from 1, so 0 can mean that the room has not been seen.
    std::vector<int> seen_line(ROOM_COUNT, 0);
    std::string last_file;
    int last_line = 0;
    for (const std::string &file : files) {
        std::vector<std::string> lines = read_lines(file).lines;
        last_file = file;
        last_line = (int)lines.size();
        size_t n = 0;
        while (n < lines.size()) {
            const std::string &l = lines[n];
            int line = (int)n + 1;
            n++;
            if (blank(l) || l[0] == ';')
                continue;
            if (l.compare(0, 5, "room ") != 0)
                fail_at(file, line, 1, "expected a room header \"room NUMBER NAME\"");
            size_t p = l.find_first_not_of(' ', 5);
            char *end;
            // With no number after "room ", strtol gets the terminating zero and converts nothing;
            // the p test below then reports it.
            long r = strtol(l.c_str() + (p == std::string::npos ? l.size() : p), &end, 10);
            size_t after = (size_t)(end - l.c_str());
            if (p == std::string::npos || after == p || r < 0 || r >= ROOM_COUNT
                || (after < l.size() && l[after] != ' '))
                fail_at(file, line, (int)(p == std::string::npos ? 6 : p + 1),
                        "the room number must be from 0 to 99");
            if (seen_line[r])
                fail_at(file, line, (int)p + 1,
                        "room " + std::to_string(r) + " is already defined at " + seen_file[r] + ":"
                        + std::to_string(seen_line[r]));
            seen_file[r] = file;
            seen_line[r] = line;
            size_t q = l.find_first_not_of(' ', after);
            std::string name = q == std::string::npos ? "" : l.substr(q);
            // Trailing spaces are dropped before the check, so they do not count toward the length
            // limit.
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            check_name(file, line, (int)(q == std::string::npos ? l.size() + 1 : q + 1), name);

            uint8_t *room = &map[(size_t)r * ROOM_SIZE];
            // Moves the same n as the outer loop, which therefore resumes at the line after the
            // last row. Blank lines and ';' get no special treatment in here.
            for (int row = 0; row < ROOM_ROWS; row++, n++) {
                if (n >= lines.size())
                    fail_at(file, (int)n + 1, 1,
                            "room " + std::to_string(r) + " ends after " + std::to_string(row)
                            + " of its 25 rows");
                const std::string &g = lines[n];
                // No valid row can begin this way, as load_legend keeps the space out of the
                // legend; it must be the next header.
                if (g.compare(0, 5, "room ") == 0)
                    fail_at(file, (int)n + 1, 1,
                            "room " + std::to_string(r) + " ends after " + std::to_string(row)
                            + " of its 25 rows");
                // columns count characters, so a row of 40 cells may hold more than 40 bytes
                int cells = 0;
                for (size_t i = 0; i < g.size(); cells++) {
                    uint32_t ch;
                    if (!next_char(g, i, ch))
                        fail_at(file, (int)n + 1, cells + 1, "not a visible UTF-8 character");
                    // Cells past the last column are counted but not stored, so the message can
                    // give the true length and nothing spills into the next row.
                    if (cells >= ROOM_COLS)
                        continue;
                    int v = legend_value(legend, ch);
                    if (v < 0)
                        fail_at(file, (int)n + 1, cells + 1,
                                "character '" + utf8(ch) + "' is not in the legend");
                    room[row * ROOM_COLS + cells] = (uint8_t)v;
                }
                // Points at the first absent or surplus cell: column 38 for a row of 37 cells,
                // column 41 for one of 43.
                if (cells != ROOM_COLS)
                    fail_at(file, (int)n + 1, std::min(cells, ROOM_COLS) + 1,
                            "a room row has 40 cells, this one " + std::to_string(cells));
            }
            // the status line centres the name by counting the bytes that are not '_'
            for (int i = 0; i < NAME_LEN; i++)
                room[NAME_OFFSET + i] = i < (int)name.size() ? (uint8_t)name[i] : '_';
        }
    }
    // Checked only after all files, so rooms may come in any order and be spread over files in any
    // way.
    for (int r = 0; r < ROOM_COUNT; r++)
        if (!seen_line[r]) {
            // point at the room before it, where it belongs
            if (r > 0 && seen_line[r - 1])
                fail_at(seen_file[r - 1], seen_line[r - 1], 1,
                        "room " + std::to_string(r) + " is missing (expected after room "
                        + std::to_string(r - 1) + ")");
            // Reached only for room 0, because a gap after a room that was seen is reported above.
            fail_at(last_file.empty() ? legend.file : last_file, last_line, 1,
                    "room " + std::to_string(r) + " is missing");
        }
    return map;
}

Bytes build_world(const std::string &folder)
{
    Legend legend = load_legend(folder + "/legend.txt");
    std::vector<std::string> files;
    // If the folder cannot be opened the list stays empty, and parse_rooms then stops at room 0.
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0 && n != "legend.txt")
                files.push_back(folder + "/" + n);
        }
        closedir(d);
    }
    // readdir promises no order. Sorting does not alter the map, as each room has its own slot,
    // but it makes the error reported first the same on every run.
    std::sort(files.begin(), files.end());
    return parse_rooms(legend, files);
}
