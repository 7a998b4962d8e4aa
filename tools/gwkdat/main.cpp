// gwkdat: builds gwk.dat from the text sources in assets/.  Usage: gwkdat ASSETS OUTPUT
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include "objects.h"
#include <stdio.h>
#include <string>

// Runs the builders of a fixed table in order, each with the assets directory and the output
// file's directory, and packs the returned bytes under the table's names into one datafile. A
// temporary file takes the data first and is renamed only once it is written, so a failed write
// does not touch an existing output.
struct ObjectBuilder {
    const char *name;
    Bytes (*build)(const std::string &, const std::string &);
};

static const ObjectBuilder OBJECTS[] = {
    // name       builder
    { "map",      build_map },
    { "blocks",   build_blocks },
    { "bobs",     build_bobs },
    { "font",     build_font },
    { "title",    build_title },
    { "readme",   build_readme },
    { "die",      build_die },
    { "collect",  build_collect },
    { "module",   build_module },
};

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: gwkdat ASSETS OUTPUT\n");
        return 2;
    }
    std::string assets = argv[1], output = argv[2];
    // "build/gwk.dat" gives "build"; a bare "gwk.dat" gives an empty string, replaced by "."
    // below.
    std::string out = output.substr(0, output.find_last_of('/') == std::string::npos ? 0 : output.find_last_of('/'));
    if (out.empty())
        out = ".";
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        fprintf(stderr, "gwkdat: cannot start Allegro\n");
        return 1;
    }
    std::vector<DatObject> objects;
    for (const ObjectBuilder &b : OBJECTS)
        objects.push_back({ b.name, b.build(assets, out) });
    std::string tmp = output + ".tmp";
    if (!write_datafile(tmp, objects, DAT_PASSWORD) || rename(tmp.c_str(), output.c_str()) != 0) {
        fprintf(stderr, "gwkdat: cannot write %s\n", output.c_str());
        remove(tmp.c_str());
        return 1;
    }
    return 0;
}
