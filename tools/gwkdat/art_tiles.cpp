// Reads assets/art/blocks.txt: one 8x8 picture per cell value, written with the palette's characters.
// SPDX-License-Identifier: MIT
#include "art.h"
#include <stdlib.h>

namespace {

// Turns 8x8 character pictures into a table of tiles indexed by cell value, each with its pixels
// and a second shade. For each tile line read_tiles takes the name and ramps, then either copies
// an earlier tile's characters with borrow_tile or reads new rows with read_tile_picture, and has
// paint_tile turn the characters into colour numbers. Each TileSource keeps characters, not
// colours, so a later tile can borrow the picture and resolve it with other ramps. Borrowing only
// looks upwards, as a tile counts as drawn once it is painted.
struct TileSource {
    int line = 0;                      // where the picture starts, for errors
    int like_line = 0;                 // the "like" line that borrowed the picture, if any
    std::vector<std::string> rows;     // 8 rows of 8 characters
    // Empty when the tile has no hand-drawn shade; paint_tile then takes the shade from the
    // palette.
    std::vector<std::string> shade_rows;
    // At most two names: the first serves digits 1..4, the second 5..8.
    std::vector<std::string> ramps;
};

}

// Start cells and markers steer nasties and are never drawn.
static bool never_drawn(int v)
{
    // read_tiles uses this list twice, to refuse such values and to leave them out of the final
    // completeness check.
    return (v >= 17 && v <= 30) || (v >= 50 && v <= 63) || (v >= 100 && v <= 107) || (v >= 134 && v <= 141);
}

static std::string picture_row(const TextLines &t, size_t n)
{
    // Rows are read in order, so the first missing one has n equal to the line count, and the
    // error names the last line of the file.
    if (n >= t.lines.size())
        fail_at(t.path, (int)n, 0, "the picture ends early");
    const std::string &s = t.lines[n];
    if (s.size() < 8)
        fail_at(t.path, (int)n + 1, (int)s.size() + 1, "a tile row has 8 characters");
    // After the eight picture characters only blanks or a '#' remark may follow; a '#' within the
    // eight belongs to the picture.
    for (size_t i = 8; i < s.size(); i++)
        if (s[i] == '#')
            break;
        else if (s[i] != ' ' && s[i] != '\t')
            fail_at(t.path, (int)n + 1, (int)i + 1, "a tile row has 8 characters");
    return s.substr(0, 8);
}

static std::vector<std::string> transform(std::vector<std::string> rows, const std::string &op)
{
    // Reads from rows and writes to out, so no pixel is overwritten before it is used.
    std::vector<std::string> out = rows;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            if (op == "mirror")
                out[y][x] = rows[y][7 - x];
            else if (op == "flip")
                out[y][x] = rows[7 - y][x];
        }
    return out;
}

static uint8_t resolve(const TextLines &t, const ArtPalette &ap, const TileSource &src, int row, int col, char c)
{
    if (src.like_line)      // the borrowed picture's own line would mislead
        row = col = -1;
    int line = src.like_line ? src.like_line : src.line + row;
    if (c == '.')
        return 0;
    if (c >= '1' && c <= '8') {
        // '6' gives 5: 5 / 4 picks the second ramp and 5 % 4 its second colour.
        size_t r = (size_t)(c - '1') / 4;
        if (r >= src.ramps.size())
            fail_at(t.path, line, col + 1, std::string("digit ") + c + " needs ramp " + std::to_string(r + 1) + " after the ':'");
        return (uint8_t)ap.ramps.at(src.ramps[r])[(size_t)(c - '1') % 4];
    }
    auto it = ap.block_chars.find(c);
    if (it == ap.block_chars.end())
        fail_at(t.path, line, col + 1, std::string("character ") + c + " is not in the palette");
    return (uint8_t)it->second;
}

// "tile VALUE name [: ramp [ramp]]": the name and the ramps; i ends at what follows them.
static void read_tile_header(const TextLines &t, int line, const std::vector<std::string> &w, const ArtPalette &ap,
                             Tile &tile, TileSource &src, size_t &i)
{
    // Name words are joined with single spaces. The name ends at a separate ":" or "like", so it
    // cannot contain either word.
    for (i = 2; i < w.size() && w[i] != ":" && w[i] != "like"; i++)
        tile.name += (tile.name.empty() ? "" : " ") + w[i];
    // Afterwards i is either w.size() or on "like", which is how read_tiles chooses between rows
    // and borrowing.
    if (i < w.size() && w[i] == ":")
        for (i++; i < w.size() && w[i] != "like"; i++) {
            if (!ap.ramps.count(w[i]))
                fail_at(t.path, line, 0, "no ramp named " + w[i]);
            if (src.ramps.size() == 2)
                fail_at(t.path, line, 0, "a tile takes at most two ramps");
            src.ramps.push_back(w[i]);
        }
}

// "like U [mirror] [flip] [swap XY]...", from w[i]: U's picture in this tile's ramps, then the
// operations in order.
static void borrow_tile(const TextLines &t, int line, const std::vector<std::string> &w, size_t i,
                        const std::vector<Tile> &tiles, const std::vector<TileSource> &srcs, TileSource &src)
{
    if (i + 1 >= w.size())
        fail_at(t.path, line, 0, "like needs a cell value");
    int u = read_number(t.path, line, w[i + 1], 1, 160);
    // paint_tile sets drawn last of all, so a tile cannot borrow from itself or from one further
    // down.
    if (!tiles[u].drawn)
        fail_at(t.path, line, 0, "like " + w[i + 1] + ": that tile is not given above");
    src.line = srcs[u].line;
    src.like_line = line;
    src.rows = srcs[u].rows;
    src.shade_rows = srcs[u].shade_rows;
    // A tile's own ramps replace the borrowed ones as a set. With one ramp of its own, a borrowed
    // picture that uses digit 5 fails in resolve.
    if (src.ramps.empty())
        src.ramps = srcs[u].ramps;
    for (i += 2; i < w.size(); i++) {
        if (w[i] == "mirror" || w[i] == "flip") {
            src.rows = transform(src.rows, w[i]);
            if (!src.shade_rows.empty())
                src.shade_rows = transform(src.shade_rows, w[i]);
        } else if (w[i] == "swap" && i + 1 < w.size() && w[i + 1].size() == 2) {
            char a = w[i + 1][0], b = w[i + 1][1];
            // Both pictures change together so that the shade still matches. The swap works on
            // characters before colours are resolved: "swap 15" moves digit 1 to the first colour
            // of the second ramp.
            for (auto *rows : { &src.rows, &src.shade_rows })
                for (std::string &r : *rows)
                    for (char &c : r)
                        if (c == a)
                            c = b;
            i++;
        } else {
            fail_at(t.path, line, 0, "unknown operation " + w[i]);
        }
    }
}

// The eight picture rows after the tile line n, and an optional hand-drawn second shade
// instead of the palette's shade colours; the index of the last line read.
static size_t read_tile_picture(const TextLines &t, size_t n, TileSource &src)
{
    src.line = (int)n + 2;
    for (int r = 0; r < 8; r++)
        src.rows.push_back(picture_row(t, n + 1 + r));
    n += 8;
    // "shade" must stand directly below the eighth row; after a blank line read_tiles would reject
    // it as no tile line.
    if (n + 1 < t.lines.size() && split_words(t.lines[n + 1]) == std::vector<std::string>{ "shade" }) {
        for (int r = 0; r < 8; r++)
            src.shade_rows.push_back(picture_row(t, n + 2 + r));
        // The word and its eight rows: for a tile at index 0, n goes from 8 to 17.
        n += 9;
    }
    return n;
}

static void paint_tile(const TextLines &t, const ArtPalette &ap, const TileSource &src, Tile &tile)
{
    tile.drawn = true;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            tile.px[y][x] = resolve(t, ap, src, y, x, src.rows[y][x]);
            // The palette shade depends on the pixel just resolved, so the order matters. 9 + y
            // makes error lines right: eight rows and the word "shade" come before the first shade
            // row.
            tile.shade[y][x] = src.shade_rows.empty() ? ap.shade[tile.px[y][x]]
                                                      : resolve(t, ap, src, 9 + y, x, src.shade_rows[y][x]);
        }
}

std::vector<Tile> read_tiles(const std::string &path, const ArtPalette &ap)
{
    TextLines t = read_lines(path);
    // One entry more than the highest value, so a cell value is its own index. The vectors never
    // grow, which keeps references into them valid.
    std::vector<Tile> tiles(161);
    std::vector<TileSource> srcs(161);
    for (size_t n = 0; n < t.lines.size(); n++) {
        int line = (int)n + 1;
        std::vector<std::string> w = split_words(t.lines[n]);
        if (w.empty())
            continue;
        if (w[0] != "tile" || w.size() < 2)
            fail_at(t.path, line, 1, "expected: tile VALUE name [: ramp [ramp]] [like VALUE [mirror] [flip] [swap XY]...]");
        int v = read_number(t.path, line, w[1], 1, 160);
        if (never_drawn(v))
            fail_at(t.path, line, 0, "cell value " + w[1] + " is a nasty start or marker and never drawn");
        if (tiles[v].drawn)
            fail_at(t.path, line, 0, "cell value " + w[1] + " is given twice");
        size_t i;
        read_tile_header(t, line, w, ap, tiles[v], srcs[v], i);
        if (i < w.size())
            borrow_tile(t, line, w, i, tiles, srcs, srcs[v]);
        else
            n = read_tile_picture(t, n, srcs[v]);
        paint_tile(t, ap, srcs[v], tiles[v]);
    }
    for (int v = 1; v <= 160; v++)
        if (!never_drawn(v) && !tiles[v].drawn)
            fail_at(t.path, 0, 0, "cell value " + std::to_string(v) + " has no tile");
    return tiles;
}
