// Samples are checked before Allegro's WAV reader sees them: it allocates whatever length the header gives.
// SPDX-License-Identifier: MIT
#include "faults.h"

namespace {

// Appends the low n bytes of v, least significant first, the order RIFF uses. put(b, 11025, 4)
// gives 11 2B 00 00 in hex.
void put(Bytes &b, uint32_t v, int n)
{
    for (int i = 0; i < n; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

// Builds id, length, data. A len of zero or more replaces the stored length but not the data, so a
// header can lie about its size. No pad byte follows odd data: the odd LIST case below depends on
// that. The id must have at least four characters.
Bytes chunk(const char *id, const Bytes &data, long len = -1)
{
    Bytes b(id, id + 4);
    // With a 64-bit long, 0xffff2f60 is positive and is stored unchanged; a reader taking the
    // field as signed 32-bit sees -53408.
    put(b, len < 0 ? (uint32_t)data.size() : (uint32_t)len, 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Gives the 16-byte PCM format body, with the two derived fields kept consistent: 22050 Hz,
// stereo, 16 bits yields 88200 bytes a second and 4 bytes a frame.
Bytes fmt(int tag = 1, int channels = 1, int rate = 11025, int bits = 8)
{
    Bytes b;
    put(b, tag, 2);
    put(b, channels, 2);
    put(b, rate, 4);
    put(b, rate * channels * bits / 8, 4);
    put(b, channels * bits / 8, 2);
    put(b, bits, 2);
    return b;
}

// The RIFF length counts "WAVE" and the chunks but not its own 8-byte header: fmt (24) plus 400
// bytes of data (408) gives 436.
Bytes riff(const std::vector<Bytes> &chunks)
{
    Bytes body = { 'W', 'A', 'V', 'E' };
    for (const Bytes &c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b = { 'R', 'I', 'F', 'F' };
    put(b, (uint32_t)body.size(), 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TEST(WavCheck, AcceptsPcmWhoseDataLiesWithinTheObject)
{
    // 400 bytes divide evenly into 4-byte stereo frames, and 128 is silence in unsigned 8-bit
    // samples.
    const Bytes pcm(400, 128);
    Bytes short_fmt = fmt();
    // Cuts off the last field, the bits per sample, which starts at offset 14.
    short_fmt.resize(14);
    const struct { const char *what; Bytes bytes; bool good; } cases[] = {
        // what                              bytes                                                              good
        { "8-bit mono",                      riff({ chunk("fmt ", fmt()), chunk("data", pcm) }),                 true },
        { "16-bit stereo",                   riff({ chunk("fmt ", fmt(1, 2, 22050, 16)), chunk("data", pcm) }),  true },
        { "a chunk of notes between",        riff({ chunk("fmt ", fmt()), chunk("LIST", Bytes(6)), chunk("data", pcm) }), true },
        { "data longer than the object",     riff({ chunk("fmt ", fmt()), chunk("data", pcm, 401) }),            false },
        { "data length read as negative",    riff({ chunk("fmt ", fmt()), chunk("data", pcm, 0xffff2f60) }),     false },
        { "data before fmt",                 riff({ chunk("data", pcm), chunk("fmt ", fmt()) }),                 false },
        { "no data",                         riff({ chunk("fmt ", fmt()) }),                                     false },
        { "empty data",                      riff({ chunk("fmt ", fmt()), chunk("data", Bytes()) }),             false },
        { "compressed",                      riff({ chunk("fmt ", fmt(2)), chunk("data", pcm) }),                false },
        { "three channels",                  riff({ chunk("fmt ", fmt(1, 3)), chunk("data", pcm) }),             false },
        { "24 bits",                         riff({ chunk("fmt ", fmt(1, 1, 11025, 24)), chunk("data", pcm) }),  false },
        { "a rate of 0",                     riff({ chunk("fmt ", fmt(1, 1, 0)), chunk("data", pcm) }),          false },
        { "fmt of 14 bytes",                 riff({ chunk("fmt ", short_fmt), chunk("data", pcm) }), false },
        { "an odd chunk before the data",    riff({ chunk("fmt ", fmt()), chunk("LIST", Bytes(5)), chunk("data", pcm) }), false },
        { "not RIFF",                        Bytes(300, 'R'),                                                    false },
        { "nothing",                         Bytes(),                                                            false },
    };
    // Only a result of 0 counts as accepted, and the case name is printed on failure.
    for (const auto &c : cases)
        EXPECT_EQ(wav_check(c.bytes.data(), (long)c.bytes.size()) == 0, c.good) << c.what;
}

// The table above uses made-up files; this one keeps the check from becoming too strict for the
// game's own samples.
TEST(WavCheck, TheBuiltSamplesPass)
{
    headless_once();
    for (const char *name : { "die", "collect" }) {
        Bytes b = real_object(name);
        EXPECT_EQ(wav_check(b.data(), (long)b.size()), 0) << name;
    }
}

} // namespace
