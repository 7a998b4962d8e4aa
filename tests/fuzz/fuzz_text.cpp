// Fuzz target: text drawing of arbitrary bytes at arbitrary places, on the work bitmap and a small one.
// SPDX-License-Identifier: MIT
#include "fuzz.h"
#include <vector>

// input: x (2 bytes), y (2), a length byte, a target byte, then the text's bytes
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup(true);
    static BITMAP *small = create_bitmap(37, 23);
    Input in(data, size);
    int x = (int16_t)in.word(), y = (int16_t)in.word();
    int length = (int8_t)in.byte();
    int target = in.byte();
    size_t got;
    const uint8_t *text = in.take(in.left(), got);
    std::vector<char> s(text, text + got);
    s.push_back(0);
    BITMAP *b = target & 1 ? small : bmp;
    int feeds = teksti(b, s.data(), x, y);
    // tekstil draws exactly `length` bytes, zeros included: never more than there are
    int n = length < (int)got ? length : (int)got;
    int feeds_l = tekstil(b, s.data(), x, y, n);
    if (n >= (int)strlen(s.data()) && feeds_l < feeds)
        abort();
    if (target & 2)
        window(s.data(), target >> 6);
    return 0;
}
