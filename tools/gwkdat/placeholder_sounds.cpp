// Placeholder samples and module, until the music and sound land.
#include "objects.h"
#include <string.h>

// Makes each sample as an 8-bit mono WAV at 11025 Hz holding a square wave, and the module as
// zeros with a name, a song length and a tag.
static Bytes wav(int samples)
{
    Bytes b;
    auto put = [&](uint32_t v, int n) { for (int i = 0; i < n; i++) b.push_back((uint8_t)(v >> (8 * i))); };
    b.insert(b.end(), { 'R', 'I', 'F', 'F' });
    put(36 + samples, 4);
    b.insert(b.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    put(16, 4); put(1, 2); put(1, 2); put(11025, 4); put(11025, 4); put(1, 2); put(8, 2);
    b.insert(b.end(), { 'd', 'a', 't', 'a' });
    put(samples, 4);
    // Flips every 8 samples between 88 and 168, so a period is 16 samples, about 689 Hz.
    for (int i = 0; i < samples; i++)
        b.push_back((uint8_t)(128 + ((i / 8) % 2 ? 40 : -40)));
    return b;
}

Bytes build_die(const std::string &, const std::string &) { return wav(2000); }
Bytes build_collect(const std::string &, const std::string &) { return wav(1000); }

Bytes build_module(const std::string &, const std::string &)
{
    // A 1084-byte header, then one empty pattern: 64 rows of 4 channels at 4 bytes each.
    Bytes m(1084 + 1024, 0);
    memcpy(&m[0], "placeholder", 11);
    m[950] = 1;                  // song length
    m[951] = 127;
    memcpy(&m[1080], "M.K.", 4);
    return m;
}
