// Fuzz target: the sample and module objects' bytes through the loaders the program uses for them.
// SPDX-License-Identifier: MIT
#include "fuzz.h"

// input: a byte choosing the loader (even: a sample, checked then read as the program does;
// odd: the music kit), then the object
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup(false);
    if (size < 1)
        return 0;
    write_plain("object.bin", data + 1, size - 1);
    use_no_password();
    if (data[0] % 2 == 0) {
        SAMPLE *s = wav_check(data + 1, (long)size - 1) == 0 ? load_wav("object.bin") : nullptr;
        if (s) {
            // what was allocated lies within what the object holds
            if (s->len * (s->bits / 8) * (s->stereo ? 2 : 1) > size)
                abort();
            destroy_sample(s);
        }
    } else {
        MODFILE *m = load_mod("object.bin");
        play_mod(m, 1);
        stop_mod();
        destroy_mod(m);
    }
    use_dat_password();
    return 0;
}
