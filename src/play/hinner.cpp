// The completion sequence: star field, spinning figure, drifting items and the closing words, until ESC.
// SPDX-License-Identifier: MIT
#include "gwk.h"

static const int STAR_COUNT = 200;
static const int DROP_COUNT = 30;

struct Star {
    float x, y;
    float depth;    // 0..63: speed 0.05 * depth to the left, colour 255 - depth
};

struct Drop {
    int x, y;
    int tile;       // block sheet tiles 43..48, the pictures of items
};

static int rnd(int n)
{
    return (int)(gwk_random() % n);
}

// Entry 255 black up to 192 white, so the faster a star the brighter it is.
static void grey_ramp(void)
{
    for (int i = 0; i < 64; i++) {
        RGB c = { (unsigned char)i, (unsigned char)i, (unsigned char)i, 0 };
        set_pal_color(255 - i, &c);
    }
}

static void move_stars(Star *stars)
{
    for (int i = 0; i < STAR_COUNT; i++) {
        Star &s = stars[i];
        s.x -= 0.05f * s.depth;
        if (s.x < 0) {
            s.x = (float)(rnd(320) + 320);
            s.y = (float)rnd(200);
        }
        putpixel(bmp, (int)s.x, (int)s.y, 255 - (int)s.depth);
    }
}

static void move_drops(Drop *drops)
{
    for (int i = 0; i < DROP_COUNT; i++) {
        Drop &d = drops[i];
        d.x += rnd(3) - 2;
        d.y += 1;
        if (d.y > 200)
            d.y = -rnd(200);
        if (d.x < -16)
            d.x = 320;
        masked_copy(blocks, bmp, 8 * (d.tile % 40), 200 + 8 * (d.tile / 40), d.x, d.y, 8, 8);
    }
}

// The only way out is ESC; without a working bitmap the sequence runs without the figure.
void hinner(void)
{
    Star stars[STAR_COUNT];
    Drop drops[DROP_COUNT];

    grey_ramp();
    for (int i = 0; i < STAR_COUNT; i++) {
        stars[i].x = (float)(rnd(320) + 320);
        stars[i].y = (float)rnd(200);
        stars[i].depth = (float)rnd(64);
    }
    for (int i = 0; i < DROP_COUNT; i++) {
        drops[i].tile = rnd(6) + 43;
        drops[i].x = rnd(320);
        drops[i].y = -rnd(200);
    }
    float angle = 0;
    BITMAP *figure = create_bitmap(16, 16);
    if (figure) {
        clear_to_color(figure, 0);
        blit(sprites, figure, 0, 32, 0, 0, 16, 16);
    }
    int counter = 0;

    for (;;) {
        if (key[KEY_ESC] != 0)
            break;
        angle += 2;
        if (angle > 255)
            angle -= 256;
        counter++;
        if (counter > 15)
            counter = 0;
        int c = rnd(7);
        if (counter == 1 || counter == 5 || counter == 9 || counter == 13)
            set_pal_color(15, &flash_colours[c]);
        clear_to_color(bmp, 0);
        move_stars(stars);
        if (figure)
            rotate_scaled_sprite(bmp, figure, 152, 92, ftofix(angle), itofix(2));
        move_drops(drops);
        teksti(bmp, "            EVERY ITEM COLLECTED", 70, 10);
        teksti(bmp, "WELL DONE! YOU HAVE COMPLETED GROMMELWICK!", 70, 30);
        teksti(bmp, "ZARNO NOW WARPS INTO HIGHER DIMENSIONS OF EXISTENCE...", 60, 180);
        teksti(bmp, "... RETURNING IN 'GROMMELWICK II' ... PERHAPS!", 60, 190);
        present(bmp);
        vvsync();
    }
    if (figure)
        destroy_bitmap(figure);
}
