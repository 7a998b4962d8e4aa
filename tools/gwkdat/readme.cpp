// The readme object: assets/readme.txt as it stands, checked to fit the viewer and the font.
// SPDX-License-Identifier: MIT
#include "objects.h"
#include <string>

static const size_t README_MAX = 20000;   // the viewer reads no further
static const int LINE_MAX_CHARS = 80;     // one row of the viewer; longer lines wrap

Bytes build_readme(const std::string &assets, const std::string &)
{
    std::string path = assets + "/readme.txt";
    Bytes text = read_file(path);
    if (text.size() > README_MAX)
        fail_at(path, 0, 0, "longer than 20000 bytes: the viewer would cut it");
    int line = 1, col = 0;
    bool star = false;
    for (uint8_t c : text) {
        if (c == '\n') {
            line++;
            col = 0;
            continue;
        }
        col++;
        // the font draws 32..126; anything else would show as a gap
        if (c < 32 || c > 126)
            fail_at(path, line, col, "character " + std::to_string(c) + " has no glyph in the font");
        if (col > LINE_MAX_CHARS)
            fail_at(path, line, col, "line longer than 80 characters");
        star = star || c == '*';
    }
    // the first "*" is where scrolling ends; without one the text cannot scroll at all
    if (!star)
        fail_at(path, 0, 0, "no \"*\" marks where scrolling ends");
    return text;
}
