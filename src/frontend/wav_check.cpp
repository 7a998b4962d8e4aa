// The check of a sample's WAV bytes before they reach Allegro's reader, which allocates whatever the header says.
// SPDX-License-Identifier: MIT
#include "gwk.h"

static uint32_t le32(const unsigned char *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static int le16(const unsigned char *p)
{
    return p[0] | p[1] << 8;
}

static bool is_id(const unsigned char *p, const char *id)
{
    return p[0] == id[0] && p[1] == id[1] && p[2] == id[2] && p[3] == id[3];
}

// 0 when the bytes are a RIFF WAVE whose "fmt " chunk (PCM, one or two channels of 8 or
// 16 bits, a rate above 0) comes before a "data" chunk that the bytes really hold; -1
// otherwise. Allegro's reader takes the data length on trust: a length past the end of the
// object, or one that reads as negative, asks for an allocation of any size at all.
int wav_check(const unsigned char *data, long size)
{
    if (!data || size < 12 || !is_id(data, "RIFF") || !is_id(data + 8, "WAVE"))
        return -1;
    bool format = false;
    long at = 12;
    while (size - at >= 8) {
        const unsigned char *id = data + at;
        uint32_t len = le32(data + at + 4);
        at += 8;
        if ((uint64_t)len > (uint64_t)(size - at))
            return -1;
        const unsigned char *p = data + at;
        if (is_id(id, "fmt ")) {
            if (format || len < 16)
                return -1;
            int tag = le16(p), channels = le16(p + 2), bits = le16(p + 14);
            if (tag != 1 || channels < 1 || channels > 2 || (bits != 8 && bits != 16) || le32(p + 4) == 0)
                return -1;
            format = true;
        } else if (is_id(id, "data")) {
            return format && len > 0 ? 0 : -1;
        }
        if (len % 2 != 0)
            return -1;     // where a pad byte follows is read differently by different readers
        at += len;
    }
    return -1;
}
