// Shared by the fuzz targets: headless Allegro and the real resources once, a scratch folder, input reading.
#pragma once
#include "gwk.h"
#include "platform/seams.h"
#include "tooling.h"
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>

// Bytes of a fuzz input taken from the front; zeros once it runs out.
struct Input {
    const uint8_t *p;
    size_t n, at = 0;
    Input(const uint8_t *data, size_t size) : p(data), n(size) {}
    size_t left(void) const { return n - at; }
    int byte(void) { return at < n ? p[at++] : 0; }
    int word(void) { int lo = byte(); return lo | byte() << 8; }
    const uint8_t *take(size_t k, size_t &got)
    {
        got = k < left() ? k : left();
        const uint8_t *q = p + at;
        at += got;
        return q;
    }
};

inline void write_plain(const char *path, const void *data, size_t size)
{
    FILE *fp = fopen(path, "wb");
    if (!fp)
        abort();
    if (size)
        fwrite(data, 1, size, fp);
    fclose(fp);
}

inline void fuzz_tick(void) {}

// Headless Allegro in a scratch folder; with `resources`, the real sheets, palette and
// map of the built gwk.dat are loaded as the program loads them.
inline void fuzz_setup(bool resources)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static char tmpl[] = "/tmp/gwk_fuzz_XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0)
        abort();
    // the folder goes again when the run ends (libFuzzer ends a timed run with exit)
    atexit([] {
        if (chdir("/") == 0)
            system((std::string("rm -rf '") + tmpl + "'").c_str());
    });
    if (headless_init() != 0)
        abort();
    use_dat_password();
    tick_hook = fuzz_tick;
    present_hook = fuzz_tick;
    if (resources) {
        if (symlink(BUILD_DIR "/" DATAFILE_NAME, DATAFILE_NAME) != 0 || load_resources_headless() != 0)
            abort();
    }
}
