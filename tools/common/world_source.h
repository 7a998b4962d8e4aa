// The world's text sources: the legend of cell characters and the room files, turned into the map object.
#pragma once
#include "gwk.h"
#include "tooling.h"
#include <string>
#include <vector>

// Which cell value each character stands for (-1: not in the legend), and its name.
struct Legend {
    int value[256];
    std::string name[256];
    std::string file;
};

// Reads "char value name" lines; ';' starts a comment line. Stops the build on a bad entry.
Legend load_legend(const std::string &path);

// The 120000 bytes of the map from room files: each room is a header line "room N NAME"
// followed by 25 lines of 40 characters; lines outside rooms are blank or ';' comments.
// Stops the build with file:line:col on an unknown character, a short or long line, a
// missing or duplicate room, or a bad name.
Bytes parse_rooms(const Legend &legend, const std::vector<std::string> &files);

// The whole world of a folder: legend.txt and every other *.txt in name order.
Bytes build_world(const std::string &folder);
