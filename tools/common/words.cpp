// The words of a text source's lines and the whole numbers in them, for every text source of the tools.
// SPDX-License-Identifier: MIT
#include "tooling.h"
#include <ctype.h>
#include <stdlib.h>

std::vector<std::string> split_words(const std::string &line)
{
    std::vector<std::string> w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isspace((unsigned char)line[i]))
            i++;
        // a word that starts with '#' starts a comment; inside a word it is a character (C#2)
        if (i < line.size() && line[i] == '#')
            break;
        size_t j = i;
        while (j < line.size() && !isspace((unsigned char)line[j]))
            j++;
        if (j > i)
            w.push_back(line.substr(i, j - i));
        i = j;
    }
    return w;
}

static bool whole_number(const std::string &s, long &v)
{
    char *end = nullptr;
    v = strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == 0;
}

int read_number(const std::string &file, int line, const std::string &s, int lo, int hi)
{
    long v;
    if (!whole_number(s, v) || v < lo || v > hi)
        fail_at(file, line, 0, "\"" + s + "\" is not a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return (int)v;
}

int read_number(const std::string &file, int line, const std::string &s)
{
    long v;
    if (!whole_number(s, v))
        fail_at(file, line, 0, "\"" + s + "\" is not a number");
    return (int)v;
}
