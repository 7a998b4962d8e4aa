// One game: the set-up, the frame in its fixed order, the per-frame keys, the pause and the three ends.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include <string.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

int tick = 0;

const RGB flash_colours[7] = {
    //  red green blue
    {    0,   0,  63, 0 },
    {   63,   0,   0, 0 },
    {   63,   0,  63, 0 },
    {    0,  63,   0, 0 },
    {    0,  63,  63, 0 },
    {   63,  63,   0, 0 },
    {   63,  63,  63, 0 },
};

static void advance_tick(void)
{
    tick++;
    if (tick > 15)
        tick = 0;
}

// J and M toggle once per press: a press lasts several frames, and toggling in each of them
// left the setting to chance.
static void joystick_key(void)
{
    if (key_press(KEY_J))
        toggle_joystick();
}

static void music_key(void)
{
    if (key_press(KEY_M)) {
        toggle_pause_mode();
        clear_keybuf();
    }
}

// The colour is drawn every frame, so the generator moves on whether or not it is used.
static void flash(void)
{
    int c = (int)(gwk_random() % 7);
    if (tick == 1 || tick == 5 || tick == 9 || tick == 13)
        set_pal_color(15, &flash_colours[c]);
}

// Music silenced with M before the pause stays silent after it.
static void pause_key(void)
{
    if (key[KEY_P] == 0)
        return;
    bool paused_here = false;
    if (!is_mod_paused()) {
        pause_mod();
        paused_here = true;
    }
    window("Pause Game", -1);
    if (paused_here)
        resume_mod();
}

// Allegro's packfile password would encrypt the file too: written without it, any viewer opens it.
static void screenshot_key(void)
{
    if (key[KEY_F12] == 0)
        return;
    use_no_password();
    save_snapshot(bmp, pal);
    use_dat_password();
}

// The frame starts black. The status line's rows are left: draw_status writes every pixel of
// them. A plain bitmap is cleared 64 bytes a step, others through the library.
static void clear_frame(void)
{
#ifdef __SSE2__
    if (tiles_plain(bmp, bmp) && bmp->h == SCREEN_H_PX) {
        __m128i zero = _mm_setzero_si128();
        unsigned char *p = bmp->line[0];
        unsigned char *end = p + (long)192 * SCREEN_W_PX;
        for (; p < end; p += 64) {
            _mm_storeu_si128((__m128i *)p, zero);
            _mm_storeu_si128((__m128i *)(p + 16), zero);
            _mm_storeu_si128((__m128i *)(p + 32), zero);
            _mm_storeu_si128((__m128i *)(p + 48), zero);
        }
        return;
    }
#endif
    clear_to_color(bmp, 0);
}

static void show_frame(void)
{
    present(bmp);
    vvsync();
}

// The clock runs on through pauses, so paused time counts.
static void stop_game(long start_time)
{
    zarno.time = (int)(clock_seconds() - start_time);
    stop_mod();
    pause_when_unfocused = 0;
}

// Returns the start time, the clock when the game begins.
static long set_up(void)
{
    memcpy(map, maptmp, MAP_SIZE);
    init_frames();
    init_blockdat();
    init_zarno();
    set_nastas();
    re_vari();
    tick = 0;
    play_mod(module, 1);
    zarno.time = 0;
    pause_when_unfocused = 1;   // from here to the end of the game, losing the window's focus pauses it
    return clock_seconds();
}

// Returns 0 after ESC, 1 after game over or completion; the result stays in zarno.
int game(void)
{
    long start_time = set_up();
    for (;;) {
        if (key[KEY_ESC] != 0) {
            stop_game(start_time);
            window("Game Over", 100);
            return 0;
        }
        advance_tick();
        clear_frame();
        skrollaa();
        draw_map(LAYER_BACK);
        move_nastas();
        zarno_probe();
        zarno_scan();
        zarno_move();
        joystick_key();
        music_key();
        draw_zarno();
        draw_map(LAYER_FRONT);
        draw_status();
        zarno_exit();
        flash();
        pause_key();
        if (zarno.dead)
            zarno_die();
        // completion before game over: the last item and the last life in one frame completes
        if (zarno.items > ITEM_TOTAL - 1) {
            stop_game(start_time);
            hinner();
            // the sequence leaves 192..255 as its grey ramp; the next game needs the real colours
            set_pal(pal);
            return 1;
        }
        if (zarno.lives < 0) {
            stop_game(start_time);
            window("Game Over", 100);
            return 1;
        }
        screenshot_key();
        show_frame();
    }
}
