// Placeholder block and sprite sheets, until the art lands.
#include "objects.h"

// Fills both sheets with computed patterns under one grey ramp, whose entry 1 is turned red and
// shows in the sprites, drawn in colours 1 to 3.
static void grey_palette(Image &img)
{
    for (int i = 0; i < 256; i++)
        img.pal[i][0] = img.pal[i][1] = img.pal[i][2] = (uint8_t)i;
    img.pal[1][0] = 255;
}

Bytes build_blocks(const std::string &, const std::string &)
{
    Image img(320, 232);
    grey_palette(img);
    for (int t = 0; t < 160; t++)
        for (int j = 0; j < 8; j++)
            for (int i = 0; i < 8; i++) {
                int x = (t % 40) * 8 + i, y = 200 + (t / 40) * 8 + j;
                img.at(x, y) = (uint8_t)(64 + t);
                img.at(x, y - 32) = (uint8_t)(32 + t);
            }
    return lbm_encode(img);
}

Bytes build_bobs(const std::string &, const std::string &)
{
    Image img(416, 240);
    grey_palette(img);
    for (int f = 0; f < 240; f++) {
        // Frames lie in three groups of 80, each 8 across and 10 down: frame 85 is the sixth of
        // the second group, at x 144 + 80 = 224, y 32.
        int fx = 144 * (f / 80) + 16 * (f % 8), fy = 32 + 16 * ((f % 80) / 8);
        for (int j = 2; j < 14; j++)
            for (int i = 3; i < 13; i++)
                img.at(fx + i, fy + j) = (uint8_t)(1 + (i + j) % 3);
    }
    return lbm_encode(img);
}
