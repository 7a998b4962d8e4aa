// The replay script: a small line format of held keys by run length or up to a frame, presses and marks.
//
//   # comment                    to the end of the line, anywhere
//   N [KEY ...]                  hold the keys for the next N frames (no key: nothing held)
//   @F [KEY ...]                 hold the keys from the next frame up to frame F, included
//   press KEY ...                queue a press of each key for readkey, before the next frame
//   type TEXT                    queue the characters of TEXT (to the end of the line; "_" is a blank)
//   state [LABEL]                print the summary of the last frame so far
//   snap NAME                    save the last frame so far as NAME.png (with --frames DIR)
//   hall N                       print the first N records of hiscore.dat as the program left it
//
// Frames count the program's retrace waits from 1; the cursor starts before frame 1.
// SPDX-License-Identifier: MIT
#include "replay.h"
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <fstream>
#include <sstream>

struct KeyName {
    const char *name;
    int scancode;
    char ch;                     // the character the key types, 0 for none
};

static const KeyName KEY_NAMES[] = {
    // name        scancode         character
    { "LEFT",      KEY_LEFT,        0 },
    { "RIGHT",     KEY_RIGHT,       0 },
    { "UP",        KEY_UP,          0 },
    { "DOWN",      KEY_DOWN,        0 },
    { "SPACE",     KEY_SPACE,       ' ' },
    { "ESC",       KEY_ESC,         27 },
    { "ENTER",     KEY_ENTER,       13 },
    { "BACKSPACE", KEY_BACKSPACE,   8 },
    { "LCONTROL",  KEY_LCONTROL,    0 },
    { "RCONTROL",  KEY_RCONTROL,    0 },
    { "LSHIFT",    KEY_LSHIFT,      0 },
    { "RSHIFT",    KEY_RSHIFT,      0 },
    { "PGUP",      KEY_PGUP,        0 },
    { "PGDN",      KEY_PGDN,        0 },
    { "F12",       KEY_F12,         0 },
    { "TAB",       KEY_TAB,         9 },
};

int key_by_name(const std::string &name)
{
    for (const KeyName &k : KEY_NAMES)
        if (name == k.name)
            return k.scancode;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return KEY_A + (name[0] - 'A');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return KEY_0 + (name[0] - '0');
    return 0;
}

static int press_by_name(const std::string &name)
{
    for (const KeyName &k : KEY_NAMES)
        if (name == k.name)
            return k.scancode << 8 | (unsigned char)k.ch;
    int sc = key_by_name(name);
    return sc ? sc << 8 | (unsigned char)tolower(name[0]) : 0;
}

int key_for_char(char c)
{
    int sc = 0;
    if (isalpha((unsigned char)c))
        sc = KEY_A + (toupper((unsigned char)c) - 'A');
    else if (c >= '0' && c <= '9')
        sc = KEY_0 + (c - '0');
    else if (c == ' ')
        sc = KEY_SPACE;
    return sc << 8 | (unsigned char)c;
}

static bool fail(const std::string &path, int line, const std::string &message)
{
    fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, message.c_str());
    return false;
}

static bool read_keys(std::istringstream &in, std::vector<int> &keys, std::string &bad)
{
    std::string word;
    while (in >> word) {
        int sc = key_by_name(word);
        if (!sc) {
            bad = word;
            return false;
        }
        keys.push_back(sc);
    }
    return true;
}

bool parse_script(const std::string &path, Script &out)
{
    std::ifstream file(path);
    if (!file)
        return fail(path, 0, "cannot be read");
    long cursor = 0;             // the last frame spoken of so far
    std::string text;
    int line = 0;
    while (std::getline(file, text)) {
        line++;
        size_t hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        std::istringstream in(text);
        std::string word;
        if (!(in >> word))
            continue;
        std::string bad;
        if (isdigit((unsigned char)word[0]) || word[0] == '@') {
            char *end = nullptr;
            long n = strtol(word.c_str() + (word[0] == '@'), &end, 10);
            if (*end != 0)
                return fail(path, line, "not a frame count: " + word);
            long last = word[0] == '@' ? n : cursor + n;
            if (last < cursor)
                return fail(path, line, "frame " + word + " lies before frame " + std::to_string(cursor));
            KeySpan span{ cursor + 1, last, {} };
            if (!read_keys(in, span.keys, bad))
                return fail(path, line, "unknown key: " + bad);
            if (span.last >= span.first)
                out.spans.push_back(span);
            cursor = last;
        } else if (word == "press") {
            int n = 0;
            while (in >> word) {
                int code = press_by_name(word);
                if (!code)
                    return fail(path, line, "unknown key: " + word);
                out.presses.push_back({ cursor, code });
                n++;
            }
            if (n == 0)
                return fail(path, line, "press needs a key");
        } else if (word == "type") {
            std::string rest;
            std::getline(in, rest);
            size_t start = rest.find_first_not_of(' ');
            if (start == std::string::npos)
                return fail(path, line, "type needs text");
            for (char c : rest.substr(start)) {
                if (c == ' ')
                    continue;
                out.presses.push_back({ cursor, key_for_char(c == '_' ? ' ' : c) });
            }
        } else if (word == "state" || word == "snap") {
            std::string label;
            in >> label;
            if (word == "snap" && label.empty())
                return fail(path, line, "snap needs a name");
            out.events.push_back({ cursor, word == "state" ? EVENT_STATE : EVENT_SNAP, label });
        } else if (word == "hall") {
            int n = 0;
            if (!(in >> n) || n < 1 || n > 100)
                return fail(path, line, "hall needs a count of 1 to 100");
            out.events.push_back({ cursor, EVENT_HALL, std::to_string(n) });
        } else {
            return fail(path, line, "unknown line: " + word);
        }
    }
    out.last_frame = cursor;
    return true;
}
