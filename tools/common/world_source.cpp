// Reads the legend and the room files of assets/world/ into the 120000-byte map object.
#include "world_source.h"
#include <algorithm>
#include <dirent.h>
#include <stdlib.h>
#include <string.h>

static bool blank(const std::string &l)
{
    return l.find_first_not_of(" \t") == std::string::npos;
}

Legend load_legend(const std::string &path)
{
    Legend lg;
    lg.file = path;
    for (int &v : lg.value)
        v = -1;
    std::vector<std::string> lines = read_lines(path).lines;
    for (size_t n = 0; n < lines.size(); n++) {
        const std::string &l = lines[n];
        int line = (int)n + 1;
        if (blank(l) || l[0] == ';')
            continue;
        unsigned char c = (unsigned char)l[0];
        if (c <= ' ' || c > '~')
            fail_at(path, line, 1, "a cell character must be a visible ASCII character");
        if (lg.value[c] >= 0)
            fail_at(path, line, 1, std::string("character '") + (char)c + "' is already in the legend");
        size_t p = l.find_first_not_of(" \t", 1);
        if (p == std::string::npos || p == 1)
            fail_at(path, line, 2, "expected: character, cell value, name");
        char *end;
        long v = strtol(l.c_str() + p, &end, 10);
        size_t after = (size_t)(end - l.c_str());
        if (after == p || v < 0 || v > 255 || (after < l.size() && l[after] != ' ' && l[after] != '\t'))
            fail_at(path, line, (int)p + 1, "the cell value must be a number from 0 to 255");
        size_t q = l.find_first_not_of(" \t", after);
        if (q == std::string::npos)
            fail_at(path, line, (int)after + 1, "every cell value needs a name");
        lg.value[c] = (int)v;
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
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            check_name(file, line, (int)(q == std::string::npos ? l.size() + 1 : q + 1), name);

            uint8_t *room = &map[(size_t)r * ROOM_SIZE];
            for (int row = 0; row < ROOM_ROWS; row++, n++) {
                if (n >= lines.size())
                    fail_at(file, (int)n + 1, 1,
                            "room " + std::to_string(r) + " ends after " + std::to_string(row)
                            + " of its 25 rows");
                const std::string &g = lines[n];
                if (g.compare(0, 5, "room ") == 0)
                    fail_at(file, (int)n + 1, 1,
                            "room " + std::to_string(r) + " ends after " + std::to_string(row)
                            + " of its 25 rows");
                for (size_t c = 0; c < g.size() && c < ROOM_COLS; c++) {
                    int v = legend.value[(unsigned char)g[c]];
                    if (v < 0)
                        fail_at(file, (int)n + 1, (int)c + 1,
                                std::string("character '") + g[c] + "' is not in the legend");
                    room[row * ROOM_COLS + c] = (uint8_t)v;
                }
                if (g.size() != ROOM_COLS)
                    fail_at(file, (int)n + 1, (int)std::min(g.size(), (size_t)ROOM_COLS) + 1,
                            "a room row has 40 cells, this one " + std::to_string(g.size()));
            }
            // the status line centres the name by counting the bytes that are not '_'
            for (int i = 0; i < NAME_LEN; i++)
                room[NAME_OFFSET + i] = i < (int)name.size() ? (uint8_t)name[i] : '_';
        }
    }
    for (int r = 0; r < ROOM_COUNT; r++)
        if (!seen_line[r]) {
            // point at the room before it, where it belongs
            if (r > 0 && seen_line[r - 1])
                fail_at(seen_file[r - 1], seen_line[r - 1], 1,
                        "room " + std::to_string(r) + " is missing (expected after room "
                        + std::to_string(r - 1) + ")");
            fail_at(last_file.empty() ? legend.file : last_file, last_line, 1,
                    "room " + std::to_string(r) + " is missing");
        }
    return map;
}

Bytes build_world(const std::string &folder)
{
    Legend legend = load_legend(folder + "/legend.txt");
    std::vector<std::string> files;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0 && n != "legend.txt")
                files.push_back(folder + "/" + n);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return parse_rooms(legend, files);
}
