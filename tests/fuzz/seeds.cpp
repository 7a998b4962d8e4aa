// fuzzseeds: first inputs for each fuzz target, from the built gwk.dat's objects.  Usage: fuzzseeds CORPUS
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include "tooling.h"
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/stat.h>

// Writes ready-made inputs, one file each, that start the fuzz targets near the cases worth
// reaching. main builds every input as bytes in the order its target's Input reader consumes them,
// mostly a few choosing bytes put in front by with_prefix, and seed stores it in that target's
// folder. Real sheets, sounds, rooms and readme come from the built datafile through object, which
// needs Allegro installed and the datafile's password set first. A target whose input layout
// changes needs its seeds changed here too.
static Bytes object(const char *name)
{
    Bytes b;
    if (!read_packfile(std::string(BUILD_DIR "/" DATAFILE_NAME "#") + name, b)) {
        fprintf(stderr, "fuzzseeds: no object %s\n", name);
        exit(1);
    }
    return b;
}

static void seed(const std::string &corpus, const char *target, const char *name, const Bytes &b)
{
    std::string dir = corpus + "/" + target;
    // mkdir makes one level at a time, so the corpus folder comes first. Results are ignored
    // because the folders may exist already; a real failure shows when fopen fails.
    mkdir(corpus.c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/seed_" + name;
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp) {
        fprintf(stderr, "fuzzseeds: cannot write %s\n", path.c_str());
        exit(1);
    }
    fwrite(b.data(), 1, b.size(), fp);
    fclose(fp);
}

static Bytes with_prefix(std::initializer_list<uint8_t> head, const Bytes &rest)
{
    Bytes b(head);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: fuzzseeds CORPUS\n");
        return 2;
    }
    std::string corpus = argv[1];
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    use_dat_password();

    const char *text = "Hello_ world\nAB\nCD\x01\x80\xff~{}|";
    seed(corpus, "fuzz_text", "plain", with_prefix({ 10, 0, 20, 0, 12, 0 }, Bytes(text, text + strlen(text))));
    // Words are read low byte first and signed: 0xfc, 0xff is x -4 and 0xfb, 0xff is y -5. Target
    // 3 is bit 1, the small bitmap, plus bit 2, the message box.
    seed(corpus, "fuzz_text", "window", with_prefix({ 0xfc, 0xff, 0xfb, 0xff, 40, 3 }, Bytes(text, text + strlen(text))));

    // a table of three results, packed, with a result and a typed name after it
    Bytes hall;
    for (int i = 0; i < 100; i++) {
        Bytes name(32, 0);
        for (int k = 0; k < 30; k++)
            name[k] = i < 3 ? (uint8_t)('A' + i) : ' ';
        hall.insert(hall.end(), name.begin(), name.end());
        for (int v : { i < 3 ? 30 - i : 0, i < 3 ? 20 : 0, i < 3 ? 3725 : 0 })
            for (int k = 0; k < 4; k++)
                hall.push_back((uint8_t)((unsigned)v >> (8 * k)));
    }
    // 100 records of 32 + 12 bytes make 4400, sent low byte first as 48, 17.
    Bytes head = { 2, 29, 0, 0, 0, 5, 0, 0, 0, 100, 0, 0, 0, (uint8_t)(hall.size() & 255), (uint8_t)(hall.size() >> 8) };
    Bytes entry = head;
    entry.insert(entry.end(), hall.begin(), hall.end());
    // hall_tick takes three bytes when no press is waiting: scan code, character, held keys. Here
    // 2 holds Down. Once these run out it presses Enter.
    for (uint8_t c : { KEY_Z, KEY_A, KEY_BACKSPACE, KEY_Q })
        entry.insert(entry.end(), { c, (uint8_t)('a' + c % 26), 2 });
    seed(corpus, "fuzz_hall", "entry", entry);
    // Without flag 2 the table is only shown, but the three numbers must stay, as they are read
    // regardless.
    head[0] = 0;
    Bytes show = head;
    show.insert(show.end(), hall.begin(), hall.end());
    show.insert(show.end(), { 0, 0, 2, 0, 0, 2, 0, 0, 1 });
    seed(corpus, "fuzz_hall", "show", show);

    seed(corpus, "fuzz_readme", "readme", with_prefix({ 0x1f }, object("readme")));

    seed(corpus, "fuzz_sheet", "bobs", with_prefix({ 1 }, object("bobs")));
    seed(corpus, "fuzz_sheet", "blocks", with_prefix({ 2 }, object("blocks")));
    seed(corpus, "fuzz_sheet", "font", with_prefix({ 3 }, object("font")));
    seed(corpus, "fuzz_sheet", "title", with_prefix({ 4 }, object("title")));
    Image tiny(4, 2);
    tiny.at(1, 1) = 3;
    seed(corpus, "fuzz_sheet", "tiny", with_prefix({ 0 }, lbm_encode(tiny)));

    // 200 gives a frame limit of 1 + 200 % 4 = 1, and 5 % 6 takes five room records.
    Bytes map = object("map"), rooms = { 200, 5 };
    // The order must match ROOMS in fuzz_map.cpp, since records carry no room number.
    for (int r : { 51, 41, 50, 52, 61 })
        rooms.insert(rooms.end(), map.begin() + r * ROOM_SIZE, map.begin() + (r + 1) * ROOM_SIZE);
    for (int i = 0; i < 200; i++)
        rooms.push_back((uint8_t)(i < 60 ? 2 : i < 90 ? 6 : i < 150 ? 1 : 5));
    seed(corpus, "fuzz_map", "start", rooms);

    // a small datafile of every object's name, each with the first bytes of the real one:
    // as it unpacks (flag 1) and as the file holds it (flag 0)
    std::vector<DatObject> small;
    for (const char *name : { "map", "blocks", "bobs", "font", "title", "readme", "die", "collect", "module" }) {
        Bytes b = object(name);
        b.resize(b.size() < 48 ? b.size() : 48);
        small.push_back({ name, b });
    }
    Bytes stream = { 1 };
    // Allegro's datafiles hold their numbers high byte first, unlike the low-first table above.
    auto m32 = [&](uint32_t v) {
        for (int k = 3; k >= 0; k--)
            stream.push_back((uint8_t)(v >> (8 * k)));
    };
    m32(DAT_MAGIC);
    m32((uint32_t)small.size());
    for (const DatObject &o : small) {
        m32(DAT_PROPERTY);
        m32(DAT_NAME);
        m32((uint32_t)o.name.size());
        stream.insert(stream.end(), o.name.begin(), o.name.end());
        m32(DAT_DATA);
        m32((uint32_t)o.data.size());
        m32((uint32_t)o.data.size());
        stream.insert(stream.end(), o.data.begin(), o.data.end());
    }
    seed(corpus, "fuzz_datafile", "directory", stream);
    // Relies on the earlier seed calls having made the corpus folder.
    std::string packed = corpus + "/small.dat";
    if (!write_datafile(packed, small, DAT_PASSWORD))
        return 1;
    seed(corpus, "fuzz_datafile", "file", with_prefix({ 0 }, read_file(packed)));
    // the same put in the real datafile's place while the game runs: renamed over, copied over
    Bytes changed = stream;
    changed[0] = 1 | 2;
    seed(corpus, "fuzz_datafile", "changed", changed);
    changed[0] = 1 | 2 | 4;
    seed(corpus, "fuzz_datafile", "changed_in_place", changed);
    remove(packed.c_str());
    // The reads of object below need this password current.
    use_dat_password();

    seed(corpus, "fuzz_sound", "die", with_prefix({ 0 }, object("die")));
    seed(corpus, "fuzz_sound", "collect", with_prefix({ 0 }, object("collect")));
    seed(corpus, "fuzz_sound", "module", with_prefix({ 1 }, object("module")));
    return 0;
}
