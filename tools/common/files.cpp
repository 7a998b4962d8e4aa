// File reading and build-stopping error reports for the tools.
// SPDX-License-Identifier: MIT
#include "tooling.h"
#include <allegro.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

// Loads whole files for the tools, as raw bytes, as text lines or through Allegro's packfile
// layer, and ends the program on fatal errors. read_file stops through fail_at when a file cannot
// be opened, so read_lines needs no check, while read_packfile returns false and lets its caller
// decide.
Bytes read_file(const std::string &path)
{
    FILE *fp = fopen(path.c_str(), "rb");
    if (!fp)
        fail_at(path, 0, 0, "cannot be read");
    Bytes b;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0)
        b.insert(b.end(), buf, buf + n);
    fclose(fp);
    return b;
}

TextLines read_lines(const std::string &path)
{
    Bytes b = read_file(path);
    TextLines t{ path, {} };
    std::string cur;
    for (uint8_t c : b) {
        if (c == '\n') {
            t.lines.push_back(cur);
            cur.clear();
        } else {
            cur += (char)c;
        }
    }
    // Text after the last line end still counts as a line: "a\nb" gives two lines, "a\n" only one.
    if (!cur.empty())
        t.lines.push_back(cur);
    // a file saved with CR LF line ends reads the same
    for (std::string &l : t.lines)
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
    return t;
}

bool read_packfile(const std::string &path, Bytes &out)
{
    out.clear();
    PACKFILE *p = pack_fopen(path.c_str(), "r");
    if (!p)
        return false;
    uint8_t buf[65536];
    long n;
    while ((n = pack_fread(buf, sizeof buf, p)) > 0)
        out.insert(out.end(), buf, buf + n);
    pack_fclose(p);
    return true;
}

bool file_exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Never returns. Lines and columns count from 1, and 0 means unknown, which leaves that part out
// of the message.
void fail_at(const std::string &file, int line, int col, const std::string &message)
{
    if (line > 0 && col > 0)
        fprintf(stderr, "%s:%d:%d: %s\n", file.c_str(), line, col, message.c_str());
    else if (line > 0)
        fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, message.c_str());
    else
        fprintf(stderr, "%s: %s\n", file.c_str(), message.c_str());
    exit(1);
}
