// Placeholder title picture, until the real one lands.
#include "objects.h"
#include <string.h>

// Paints sixteen bands of 16 rows each, colours 0 to 15 from top to bottom, under a dark blue ramp
// of 32 entries.
Bytes build_title(const std::string &, const std::string &)
{
    Image img(320, 256);
    for (int i = 0; i < 32; i++) {
        img.pal[i][2] = (uint8_t)(i * 4);
        img.pal[i][0] = img.pal[i][1] = (uint8_t)(i * 2);
    }
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 320; x++)
            img.at(x, y) = (uint8_t)(y / 16);
    return lbm_encode(img);
}

