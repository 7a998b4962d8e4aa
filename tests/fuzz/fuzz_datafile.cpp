// Fuzz target: gwk.dat from arbitrary bytes through start-up's loading, its directory check first, and as a file that changes under the game.
// SPDX-License-Identifier: MIT
#include "fuzz.h"

// The real datafile's bytes, once.
static const std::vector<uint8_t> &real_datafile(void)
{
    static std::vector<uint8_t> bytes;
    if (bytes.empty()) {
        FILE *fp = fopen(BUILD_DIR "/" DATAFILE_NAME, "rb");
        if (!fp)
            abort();
        int c;
        while ((c = fgetc(fp)) != EOF)
            bytes.push_back((uint8_t)c);
        fclose(fp);
    }
    return bytes;
}

// The fuzzed datafile at `path`: with flag 1 the bytes are the datafile as it unpacks (its
// directory and objects), packed here under the password; else they are the file itself.
static void write_fuzzed(const char *path, int flags, const uint8_t *body, size_t got)
{
    if (flags & 1) {
        datafile_directory_check(body, (long)got);
        use_dat_password();
        PACKFILE *p = pack_fopen(path, F_WRITE_PACKED);
        if (!p)
            abort();
        if (got)
            pack_fwrite(body, (long)got, p);
        pack_fclose(p);
    } else {
        write_plain(path, body, got);
    }
}

// input: a flag byte, then the datafile. Flag 2: the real datafile is loaded first and the
// fuzzed one then put in its place (flag 4: copied over it in place) while the game runs: the
// information screen, the next game's map, and start-up's loading after its check must read
// only what was checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup(false);
    Input in(data, size);
    int flags = in.byte();
    size_t got;
    const uint8_t *body = in.take(in.left(), got);
    // the messages of refused objects are not wanted on the fuzzer's output
    static FILE *quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    if (!(flags & 2)) {
        write_fuzzed(DATAFILE_NAME, flags, body, got);
        use_dat_password();
        load_resources_headless();
        unload_resources();
        return 0;
    }
    const std::vector<uint8_t> &real = real_datafile();
    unlink(DATAFILE_NAME);
    write_plain(DATAFILE_NAME, real.data(), real.size());
    use_dat_password();
    if (check_datafile() != 0)
        abort();
    if (flags & 4) {
        write_fuzzed(DATAFILE_NAME, flags, body, got);
    } else {
        write_fuzzed("changed.dat", flags, body, got);
        if (rename("changed.dat", DATAFILE_NAME) != 0)
            abort();
    }
    use_dat_password();
    // start-up loads from the file check_datafile opened before the change (the window
    // cannot open here, which ends the loading after everything was read)
    load_resources();
    unload_resources();
    key[KEY_ESC] = -1;
    information();
    key[KEY_ESC] = 0;
    read_map();
    return 0;
}
