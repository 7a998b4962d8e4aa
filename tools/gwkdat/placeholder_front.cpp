// Placeholder font sheet and title picture, until the real ones land.
#include "objects.h"
#include <string.h>

Bytes build_font(const std::string &, const std::string &)
{
    Image img(320, 144);
    img.pal[1][0] = 255;
    img.pal[2][0] = img.pal[2][1] = img.pal[2][2] = 255;
    for (int c = 33; c < 128; c++) {
        int gx = c <= 96 ? (c - 32) * 4 : (c - 97) * 4, gy = c <= 96 ? 128 : 136;
        for (int j = 1; j < 7; j++)
            for (int i = 0; i < 3; i++)
                if ((c + i * 3 + j) % 4 != 0)
                    img.at(gx + i, gy + j) = 2;
    }
    return lbm_encode(img);
}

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

