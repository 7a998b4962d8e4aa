// Reads assets/art/palette.txt: the main palette's entries and ramps, the sprite palette, the player's colours.
// SPDX-License-Identifier: MIT
#include "art.h"
#include <stdlib.h>

// "r,g,b" on the 0..255 scale
static void colour(const TextLines &t, int line, const std::string &s, uint8_t out[3])
{
    size_t a = s.find(','), b = s.rfind(',');
    // With a single comma both searches stop at the same index, so this catches one comma as well
    // as none. A third comma would land in the middle field and is left to read_number.
    if (a == std::string::npos || a == b)
        fail_at(t.path, line, 0, "\"" + s + "\" is not a colour r,g,b");
    out[0] = (uint8_t)read_number(t.path, line, s.substr(0, a), 0, 255);
    out[1] = (uint8_t)read_number(t.path, line, s.substr(a + 1, b - a - 1), 0, 255);
    out[2] = (uint8_t)read_number(t.path, line, s.substr(b + 1), 0, 255);
}

// Entries the game overwrites at start-up: sprite colours, the player's fixed colours, the title.
static bool overwritten(int e)
{
    // Entry 48 lies in the gap between the ranges, so a source line may still define it.
    return (e >= 16 && e <= 47) || (e >= 49 && e <= 51) || (e >= 128 && e <= 159);
}

// Entry, ramp and player lines all pass through here, so no two of them can set the same main
// entry.
static void claim(const TextLines &t, int line, ArtPalette &ap, int e)
{
    if (ap.defined[e])
        fail_at(t.path, line, 0, "palette entry " + std::to_string(e) + " is given twice");
    ap.defined[e] = true;
}

// A "-" gives the colour no character. Each caller passes its own map, so one character may stand
// for a block colour and a sprite colour at once.
static void add_char(const TextLines &t, int line, std::map<char, int> &chars, const std::string &c, int value)
{
    if (c == "-")
        return;
    if (c.size() != 1 || c == ".")
        fail_at(t.path, line, 0, "\"" + c + "\" is not a picture character");
    if (!chars.emplace(c[0], value).second)
        fail_at(t.path, line, 0, "character " + c + " is given twice");
}

// The second shade of a ramp colour: the same hue, a little darker.
static const int RAMP_TWIN = 96;
// Applied per channel in whole numbers, rounding down: 200 becomes 156.
static const int TWIN_PERCENT = 78;

// One pass fills the tables line by line; only the shade references wait until every line has been
// seen.
ArtPalette read_palette(const std::string &path)
{
    TextLines t = read_lines(path);
    ArtPalette ap;
    // The array has no initial values, and an entry without a shade must map to itself.
    for (int i = 0; i < 256; i++)
        ap.shade[i] = (uint8_t)i;
    std::vector<std::pair<int, int>> shade_of;   // entry, shade entry, checked at the end
    // Kept in step with shade_of, so the late check can still name the source line.
    std::vector<int> shade_line;
    for (size_t n = 0; n < t.lines.size(); n++) {
        int line = (int)n + 1;
        std::vector<std::string> w = split_words(t.lines[n]);
        if (w.empty())
            continue;
        // w[4] is looked at only when there are six words; a line of five falls through to the
        // error at the end.
        if (w[0] == "entry" && (w.size() == 4 || w.size() == 6) && (w.size() == 4 || w[4] == "shade")) {
            int e = read_number(t.path, line, w[1], 0, 255);
            if (overwritten(e))
                fail_at(t.path, line, 0, "entry " + w[1] + " is overwritten at start-up");
            claim(t, line, ap, e);
            add_char(t, line, ap.block_chars, w[2], e);
            colour(t, line, w[3], ap.main[e]);
            if (w.size() == 6) {
                shade_of.push_back({ e, read_number(t.path, line, w[5], 0, 255) });
                shade_line.push_back(line);
            }
        } else if (w[0] == "ramp" && w.size() == 7) {
            // The upper bound is 156, which puts the last darker twin at 156 + 3 + 96 = 255.
            int e = read_number(t.path, line, w[2], 52, 255 - RAMP_TWIN - 3);
            std::vector<int> &r = ap.ramps[w[1]];
            // Looking up a new name creates an empty vector, so a filled one means the name was
            // used before.
            if (!r.empty())
                fail_at(t.path, line, 0, "ramp " + w[1] + " is given twice");
            for (int i = 0; i < 4; i++) {
                int a = e + i, b = a + RAMP_TWIN;
                // Together with the bounds above this leaves starts 64 to 124: 63 would put a twin
                // on 159, and 125 would reach 128.
                if (overwritten(a) || overwritten(b))
                    fail_at(t.path, line, 0, "ramp " + w[1] + " reaches entries overwritten at start-up");
                claim(t, line, ap, a);
                claim(t, line, ap, b);
                colour(t, line, w[3 + i], ap.main[a]);
                // Needs the light colour already parsed into ap.main[a].
                for (int c = 0; c < 3; c++)
                    ap.main[b][c] = (uint8_t)(ap.main[a][c] * TWIN_PERCENT / 100);
                ap.shade[a] = (uint8_t)b;
                r.push_back(a);
            }
        } else if (w[0] == "sprite" && w.size() == 4) {
            int p = read_number(t.path, line, w[1], 1, 31);
            add_char(t, line, ap.sprite_chars, w[2], p);
            if (w[3] == "flash") {
                if (p != 3)
                    fail_at(t.path, line, 0, "only sprite colour 3 flashes");
            } else {
                colour(t, line, w[3], ap.sprite[p]);
            }
        } else if (w[0] == "player" && w.size() == 4) {
            // colours 1..3 are the fixed entries 49..51; from 4 on they are main entries 48 + p
            int p = read_number(t.path, line, w[1], 1, 79);
            add_char(t, line, ap.player_chars, w[2], p);
            // p stops at 79, so e is at most 127, just below the title's entries.
            int e = 48 + p;
            if (p >= 4) {
                // Player colours share entries with ramps: p = 16 is entry 64 and clashes with a
                // ramp starting there.
                claim(t, line, ap, e);
                colour(t, line, w[3], ap.main[e]);
            } else if (w[3] != "fixed") {
                fail_at(t.path, line, 0, "player colours 1..3 are fixed");
            }
        } else {
            fail_at(t.path, line, 0, "expected: entry E CHAR r,g,b [shade E] | ramp NAME E c1 c2 c3 c4 | sprite P CHAR r,g,b|flash | player P CHAR r,g,b|fixed");
        }
    }
    // Done last so that a shade may name an entry defined further down. Overwritten entries are
    // never claimed, so they are refused here too.
    for (size_t i = 0; i < shade_of.size(); i++) {
        if (!ap.defined[shade_of[i].second])
            fail_at(t.path, shade_line[i], 0, "the shade entry " + std::to_string(shade_of[i].second) + " is not given");
        ap.shade[shade_of[i].first] = (uint8_t)shade_of[i].second;
    }
    return ap;
}

// On a 0..63 scale, unlike the source text; compose_main_palette widens them, 38 becoming 153.
static const uint8_t PLAYER_FIXED[3][3] = { { 24, 24, 24 }, { 63, 38, 32 }, { 36, 16, 8 } };

void compose_main_palette(const ArtPalette &ap, uint8_t out[256][3])
{
    for (int e = 0; e < 256; e++)
        for (int c = 0; c < 3; c++) {
            // Sprite colour 0 lands on entry 16 and stays black, since sprite lines start at 1.
            if (e >= 16 && e <= 47)
                out[e][c] = ap.sprite[e - 16][c];
            else if (e >= 49 && e <= 51)
                out[e][c] = (uint8_t)(PLAYER_FIXED[e - 49][c] * 255 / 63);
            else
                out[e][c] = ap.main[e][c];
        }
}
