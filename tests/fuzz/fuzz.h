// Shared by the fuzz targets: headless Allegro and the real resources once, a scratch folder, input reading.
// SPDX-License-Identifier: MIT
#pragma once
#include "gwk.h"
#include "platform/seams.h"
#include "tooling.h"
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The targets work in a scratch folder of their own, so the corpus folders and the file
// paths libFuzzer is given are made absolute before it reads them: a corpus named
// relative to where the target was started works from anywhere.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return 0;
    static std::vector<std::string> kept;
    static std::vector<char *> args;
    kept.reserve((size_t)*argc);
    for (int i = 0; i < *argc; i++) {
        std::string a = (*argv)[i];
        static const char *const PATH_FLAGS[] = { "-artifact_prefix=", "-exact_artifact_path=", "-dict=" };
        if (i > 0 && !a.empty() && a[0] != '-' && a[0] != '/') {
            a = std::string(cwd) + "/" + a;
        } else {
            for (const char *flag : PATH_FLAGS) {
                size_t n = strlen(flag);
                if (a.compare(0, n, flag) == 0 && a.size() > n && a[n] != '/')
                    a = a.substr(0, n) + cwd + "/" + a.substr(n);
            }
        }
        kept.push_back(a);
    }
    for (std::string &a : kept)
        args.push_back(&a[0]);
    args.push_back(nullptr);
    *argv = args.data();
    return 0;
}

// Headless Allegro in a scratch folder; with `resources`, the real sheets, palette and
// map of the built gwk.dat are loaded as the program loads them.
inline void fuzz_setup(bool resources)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // in memory where there is such a folder: the saves' fsync then costs nothing
    static char tmpl[] = "/dev/shm/gwk_fuzz_XXXXXX";
    if (!mkdtemp(tmpl)) {
        memcpy(tmpl, "/tmp/gwk_fuzz_XXXXXX", sizeof "/tmp/gwk_fuzz_XXXXXX");
        if (!mkdtemp(tmpl))
            abort();
    }
    if (chdir(tmpl) != 0)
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
