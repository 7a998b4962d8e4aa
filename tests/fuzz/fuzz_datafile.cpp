// Fuzz target: gwk.dat from arbitrary bytes through start-up's loading, its directory check first.
// SPDX-License-Identifier: MIT
#include "fuzz.h"

// input: a flag byte, then the datafile. Flag 1: the bytes are the datafile as it unpacks
// (its directory and objects), packed here under the password; else they are the file itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup(false);
    Input in(data, size);
    int flags = in.byte();
    size_t got;
    const uint8_t *body = in.take(in.left(), got);
    if (flags & 1) {
        datafile_directory_check(body, (long)got);
        use_dat_password();
        PACKFILE *p = pack_fopen(DATAFILE_NAME, F_WRITE_PACKED);
        if (!p)
            abort();
        if (got)
            pack_fwrite(body, (long)got, p);
        pack_fclose(p);
    } else {
        write_plain(DATAFILE_NAME, body, got);
    }
    // the messages of refused objects are not wanted on the fuzzer's output
    static FILE *quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    use_dat_password();
    load_resources_headless();
    unload_resources();
    return 0;
}
