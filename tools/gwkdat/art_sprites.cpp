// Reads assets/art/sprites.txt: the player's and the nasties' frames, drawn onto the sprite sheet.
// SPDX-License-Identifier: MIT
#include "art.h"
#include <stdlib.h>

namespace {

// Reads sprites one after another and draws their frames onto a sheet the caller supplies.
// draw_sprites keeps one open SpriteSource: frame lines store pictures in it by name, either typed
// out below the line or derived from an earlier frame through apply. A cycle line then hands the
// chosen names to place_cycle, which works out the positions and calls place to check and write
// the pixels. The used map covers the whole run, so clashes between different sprites are found
// too. Each sprite goes in the order header, frames, cycle, and frame names do not carry over to
// the next sprite.
typedef std::vector<std::string> Picture;   // rows of characters, '.' transparent

struct SpriteSource {
    std::string name;
    // x and y are the top-left corner of the first frame on the sheet; size is both the width and
    // the height of a frame.
    int x = 0, y = 0, mode = 0, size = 16;
    bool player = false;
    std::map<std::string, Picture> frames;
};

}

// One operation on a picture: mirror, flip, rot (a quarter turn clockwise), shift dx dy
// (what moves in is transparent), roll dx dy (with wrap-around), swap XY (colour X becomes Y).
static Picture apply(const TextLines &t, int line, const Picture &p, const std::vector<std::string> &w, size_t &i)
{
    // Pictures are square, so the number of rows also serves as the width.
    int s = (int)p.size();
    Picture out = p;
    const std::string &op = w[i];
    // Takes the next word as a number and moves the caller's i onto it. op was bound before i
    // moves, so it still names the operation in the message.
    auto arg = [&](void) {
        if (++i >= w.size())
            fail_at(t.path, line, 0, op + " needs more arguments");
        return read_number(t.path, line, w[i]);
    };
    if (op == "mirror" || op == "flip" || op == "rot") {
        // Each target pixel looks up its source. For rot at size 16, out[0][15] reads p[0][0], so
        // the top-left corner lands at the top right.
        for (int y = 0; y < s; y++)
            for (int x = 0; x < s; x++)
                out[y][x] = op == "mirror" ? p[y][s - 1 - x] : op == "flip" ? p[s - 1 - y][x] : p[s - 1 - x][y];
    } else if (op == "shift" || op == "roll") {
        // The two declarations run in order, so dx takes the first number and dy the second.
        int dx = arg(), dy = arg();
        for (int y = 0; y < s; y++)
            for (int x = 0; x < s; x++) {
                // Looking backwards from the target makes a positive dx move the picture right.
                // With size 16, dx 3 and x 0, sx is -3: shift finds nothing there and writes '.',
                // while roll gets (-3 + 16) % 16 = 13. The extra + s is needed because % keeps the
                // sign of a negative number.
                int sx = x - dx, sy = y - dy;
                if (op == "roll")
                    sx = ((sx % s) + s) % s, sy = ((sy % s) + s) % s;
                out[y][x] = sx >= 0 && sx < s && sy >= 0 && sy < s ? p[sy][sx] : '.';
            }
    } else if (op == "swap") {
        if (++i >= w.size() || w[i].size() != 2)
            fail_at(t.path, line, 0, "swap needs two characters, as in swap ab");
        // The change goes one way: characters that are already Y stay, so "swap ab swap ba" leaves
        // only a.
        for (std::string &r : out)
            for (char &c : r)
                if (c == w[i][0])
                    c = w[i][1];
    } else {
        fail_at(t.path, line, 0, "unknown operation " + op);
    }
    return out;
}

// Claims the whole square of the frame in used, transparent pixels included, so two frames may not
// share cells even where both are clear.
static void place(const TextLines &t, int line, const ArtPalette &ap, const SpriteSource &sp,
                  const Picture &p, int fx, int fy, Image &sheet, std::vector<uint8_t> &used)
{
    int s = sp.size;
    // This comes first because the indexing into used and the sheet below relies on it.
    if (fx < 0 || fy < 0 || fx + s > sheet.w || fy + s > sheet.h)
        fail_at(t.path, line, 0, sp.name + ": a frame lies outside the sheet");
    for (int y = 0; y < s; y++)
        for (int x = 0; x < s; x++) {
            int X = fx + x, Y = fy + y;
            // Tested for each pixel, so a frame that straddles the region's edge fails for the
            // player and for other sprites alike.
            if (in_player_region(X, Y) != sp.player)
                fail_at(t.path, line, 0, sp.name + (sp.player ? ": the player's frames stay inside the top-left 128x48"
                                                              : ": only the player's frames lie in the top-left 128x48"));
            if (used[(size_t)Y * sheet.w + X])
                fail_at(t.path, line, 0, sp.name + ": a frame overlaps another one");
            used[(size_t)Y * sheet.w + X] = 1;
            char c = p[y][x];
            if (c == '.')
                continue;
            const std::map<char, int> &chars = sp.player ? ap.player_chars : ap.sprite_chars;
            auto it = chars.find(c);
            if (it == chars.end())
                fail_at(t.path, line, 0, sp.name + std::string(": character ") + c + " is not a " +
                                             (sp.player ? "player" : "sprite") + " colour");
            sheet.at(X, Y) = (uint8_t)it->second;
        }
}

// cycle A B C D: mode 0 four frames; mode 1 those facing right and, mirrored (or four more
// names given), facing left; mode 2 one frame.
static void place_cycle(const TextLines &t, int line, const ArtPalette &ap, const SpriteSource &sp,
                        const std::vector<std::string> &w, Image &sheet, std::vector<uint8_t> &used)
{
    size_t want = sp.mode == 2 ? 1 : 4;
    // w still holds the word "cycle" itself, hence the - 1.
    if (w.size() - 1 != want && !(sp.mode == 1 && w.size() - 1 == 8))
        fail_at(t.path, line, 0, sp.name + ": mode " + std::to_string(sp.mode) + " takes " + std::to_string(want) + " frames");
    std::vector<Picture> pics;
    for (size_t i = 1; i < w.size(); i++) {
        auto it = sp.frames.find(w[i]);
        if (it == sp.frames.end())
            fail_at(t.path, line, 0, sp.name + ": no frame " + w[i]);
        pics.push_back(it->second);
    }
    // The mirrored pictures follow the four originals in the same order, just where four extra
    // names would have put them.
    if (sp.mode == 1 && pics.size() == 4)
        for (int i = 0; i < 4; i++) {
            std::vector<std::string> op{ "mirror" };
            size_t k = 0;
            pics.push_back(apply(t, line, pics[i], op, k));
        }
    // The step is 16 whatever the size, which works because a 32x32 sprite has a single frame.
    // With sp.x at 128, frames 0..3 start at 128..176 and frames 4..7 at 192..240.
    for (size_t i = 0; i < pics.size(); i++)
        place(t, line, ap, sp, pics[i], sp.x + 16 * (int)i, sp.y, sheet, used);
}

void draw_sprites(const std::string &path, const ArtPalette &ap, Image &sheet)
{
    TextLines t = read_lines(path);
    std::vector<uint8_t> used((size_t)sheet.w * sheet.h, 0);
    SpriteSource sp;
    bool open = false, placed = true;
    int sprite_line = 0;
    for (size_t n = 0; n < t.lines.size(); n++) {
        int line = (int)n + 1;
        std::vector<std::string> w = split_words(t.lines[n]);
        if (w.empty())
            continue;
        if (w[0] == "sprite") {
            // Must run before sp is replaced, since the message needs the name of the sprite just
            // ended.
            if (open && !placed)
                fail_at(t.path, sprite_line, 0, sp.name + ": no cycle line");
            if (w.size() < 7 || w[2] != "at" || w[5] != "mode")
                fail_at(t.path, line, 0, "expected: sprite NAME at X Y mode M [player] [size 32]");
            // A fresh value drops the previous sprite's frames and restores the defaults for the
            // optional words.
            sp = SpriteSource();
            sp.name = w[1];
            sp.x = read_number(t.path, line, w[3]);
            sp.y = read_number(t.path, line, w[4]);
            sp.mode = read_number(t.path, line, w[6]);
            if (sp.mode < 0 || sp.mode > 2)
                fail_at(t.path, line, 0, "mode is 0, 1 or 2");
            for (size_t i = 7; i < w.size(); i++)
                if (w[i] == "player")
                    sp.player = true;
                else if (w[i] == "size" && i + 1 < w.size())
                    sp.size = read_number(t.path, line, w[++i]);
                else
                    fail_at(t.path, line, 0, "unknown word " + w[i]);
            if (sp.size != 16 && !(sp.size == 32 && sp.mode == 2))
                fail_at(t.path, line, 0, "frames are 16x16; only a still sprite may be 32x32");
            open = true;
            placed = false;
            sprite_line = line;
        } else if (!open) {
            fail_at(t.path, line, 0, "a sprite line comes first");
        } else if (w[0] == "frame" && w.size() == 2) {
            Picture p;
            for (int r = 0; r < sp.size; r++) {
                size_t k = n + 1 + (size_t)r;
                if (k >= t.lines.size())
                    fail_at(t.path, line, 0, "the picture ends early");
                std::string s = t.lines[k];
                // The search starts after the last picture column, so a '#' inside the picture is
                // an ordinary character. At size 16 the line must end there or go on with a blank
                // or '#'; a seventeenth picture character fails.
                size_t end = s.find_first_of(" \t#", (size_t)sp.size);
                if (s.size() < (size_t)sp.size || (end != std::string::npos && end != (size_t)sp.size) ||
                    (end == std::string::npos && s.size() != (size_t)sp.size))
                    fail_at(t.path, (int)k + 1, 0, sp.name + ": a frame row has " + std::to_string(sp.size) + " characters");
                p.push_back(s.substr(0, (size_t)sp.size));
            }
            // Leaves n on the last row; the loop's n++ then moves past the picture.
            n += (size_t)sp.size;
            sp.frames[w[1]] = p;
        } else if (w[0] == "frame" && w.size() >= 4 && w[2] == "=") {
            auto it = sp.frames.find(w[3]);
            if (it == sp.frames.end())
                fail_at(t.path, line, 0, sp.name + ": no frame " + w[3]);
            Picture p = it->second;
            // apply leaves i on the last word it used. In "frame b = a shift 1 0 mirror" it goes
            // from 4 to 6, and i++ reaches mirror at 7.
            for (size_t i = 4; i < w.size(); i++)
                p = apply(t, line, p, w, i);
            sp.frames[w[1]] = p;
        } else if (w[0] == "cycle") {
            // A second cycle line for the same sprite would start on the same cells, and place
            // would refuse it as an overlap.
            place_cycle(t, line, ap, sp, w, sheet, used);
            placed = true;
        } else {
            fail_at(t.path, line, 0, "expected: frame NAME, frame NAME = OTHER [operations], or cycle NAMES");
        }
    }
    // The last sprite has no sprite line after it to trigger this check.
    if (open && !placed)
        fail_at(t.path, sprite_line, 0, sp.name + ": no cycle line");
}
