// The information screen: the readme from gwk.dat in a scrolling view, or a fixed page without it.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include <string.h>

#define README_MAX  20000
#define GRID_ROWS   250
#define GRID_COLS   80
#define VIEW_ROWS   20
#define HINT_FRAMES 1000

static const char HINT[] =
    "Esc - Back To Main Menu    Down Arrow, Up Arrow, Page Up, Page Down - Scroll";

struct FixedLine {
    const char *text;
    int         x, y;
};

static const FixedLine FIXED_PAGE[] = {
    // text                                                                        x    y
    { "GROMMELWICK PC",                                                            10,  10 },
    { "Version 1.0 by the GROMMELWICK developers, released 2026",                  10,  30 },
    { "Design, code, rooms and pictures: the GROMMELWICK developers",              10,  50 },
    { "Music and sound effects: the GROMMELWICK developers",                       10,  60 },
    { "Guide Zarno through the numerous rooms, Collect all the flashing Items",    10,  85 },
    { "and Avoid mutants, monsters, nasties, meanies and long drops!",             10,  95 },
    { "Use Cursor keys or a Joystick to play the game.",                           10, 105 },
    { "Keyboard Commands",                                                         16, 122 },
    { "ESC - Abort Game",                                                          16, 135 },
    { "P - Pause Game",                                                            16, 145 },
    { "J - Toggle Joystick",                                                       16, 155 },
    { "M - Toggle Music",                                                          16, 165 },
    { "",                                                                          10, 182 },
};

// The readme laid out in rows of 80; a row shows up to its first zero byte, at most 80.
static char grid[GRID_ROWS][GRID_COLS];
static char raw[README_MAX];

// Fills the grid from the text and gives the end line: the line feeds before the first
// "*", plus 1, or 0 without one. Wrapped rows do not count as lines, so each one before
// the "*" keeps a row at the end out of reach; readmes are written with that in mind.
static int lay_out(const char *text, long n)
{
    memset(grid, 0, sizeof grid);
    int row = 0, col = 0, lines = 0, end_line = 0;
    for (long i = 0; i < n; i++) {
        char ch = text[i];
        if (ch == '*' && end_line == 0)
            end_line = lines + 1;
        if (ch == '\n') {
            row++;
            col = 0;
            lines++;
            continue;
        }
        if (row < GRID_ROWS)
            grid[row][col] = ch;
        if (++col == GRID_COLS) {
            row++;
            col = 0;
        }
    }
    return end_line;
}

static void draw_row(int row, int y)
{
    if (row < 0 || row >= GRID_ROWS)
        return;
    const char *r = grid[row];
    tekstil(bmp, r, 0, y, (int)strnlen(r, GRID_COLS));
}

static void view_readme(int end_line)
{
    int top = 0, fine = 0, idle = 0;
    bool scrolled = false;
    for (;;) {
        if (key[KEY_ESC] != 0)
            return;
        draw_background();
        // row -1 fills the top while the text moves down
        for (int j = -1; j <= VIEW_ROWS; j++)
            draw_row(top + j, 10 * j - fine);
        if (!scrolled && ++idle > HINT_FRAMES)
            teksti(bmp, HINT, 0, 0);
        present(bmp);
        vvsync();
        // Up is ignored at the top row even when the view rests a few pixels down
        if (top > 0) {
            if (key[KEY_UP] != 0)
                fine--;
            if (key[KEY_PGUP] != 0)
                top--;
        }
        if (top < end_line - VIEW_ROWS) {
            if (key[KEY_SPACE] != 0 || key[KEY_DOWN] != 0) {
                fine++;
                scrolled = true;
            }
            if (key[KEY_PGDN] != 0) {
                top++;
                scrolled = true;
            }
        }
        if (fine == 10) {
            fine = 0;
            top++;
        } else if (fine == -10) {
            fine = 0;
            top--;
        }
    }
}

static void view_fixed_page(void)
{
    for (;;) {
        if (key[KEY_ESC] != 0)
            return;
        draw_background();
        for (const FixedLine &l : FIXED_PAGE)
            teksti(bmp, l.text, l.x, l.y);
        present(bmp);
        vvsync();
    }
}

// The readme is read from gwk.dat checked afresh, never opened by its name: a file put in the
// datafile's place while the game runs could otherwise reach the library's parser unchecked.
void information(void)
{
    long n = read_readme(raw, README_MAX);
    if (n < 0) {
        view_fixed_page();
        return;
    }
    view_readme(lay_out(raw, n));
}
