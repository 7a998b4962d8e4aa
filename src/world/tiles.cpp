// The animated tiles: eight squares of the block sheet rotated by one pixel every frame.
// SPDX-License-Identifier: MIT
#include "gwk.h"

// Where scroll_block assembles the rotated square; the sheet has no tile there.
#define SCRATCH_X 8
#define SCRATCH_Y 32

// Rotates the 8x8 square at (x, y) of the block sheet by one pixel with wrap-around:
// right for dx = 1, left for dx = -1, down for dy = 1.
void scroll_block(int x, int y, int dx, int dy)
{
    if (dx == 1) {
        copy_block(blocks, x, y, SCRATCH_X + 1, SCRATCH_Y, 8, 8);
        copy_block(blocks, x + 7, y, SCRATCH_X, SCRATCH_Y, 1, 8);
    } else if (dx == -1) {
        copy_block(blocks, x, y, SCRATCH_X - 1, SCRATCH_Y, 8, 8);
        copy_block(blocks, x, y, SCRATCH_X + 7, SCRATCH_Y, 1, 8);
    } else if (dy == 1) {
        copy_block(blocks, x, y, SCRATCH_X, SCRATCH_Y + 1, 8, 8);
        copy_block(blocks, x, y + 7, SCRATCH_X, SCRATCH_Y, 8, 1);
    }
    copy_block(blocks, SCRATCH_X, SCRATCH_Y, x, y, 8, 8);
}

// Called once a frame. The sheet itself turns, so every cell showing these tiles moves in
// step and the rotation carries on from game to game.
static const struct {
    int x, y, dx, dy;
} ANIMATED[] = {
    //  x    y   dx  dy     cell value, shade
    {   8, 216,  1,  0 },  // 82 scenery, first shade
    { 200, 208, -1,  0 },  // 66 conveyor left, first shade
    { 208, 208,  1,  0 },  // 67 conveyor right, first shade
    {  56, 184,  0,  1 },  // 88 scenery, second shade
    {   8, 184,  1,  0 },  // 82 second shade
    { 200, 176, -1,  0 },  // 66 second shade
    { 208, 176,  1,  0 },  // 67 second shade
    {  56, 216,  0,  1 },  // 88 first shade
};

void skrollaa(void)
{
    for (const auto &a : ANIMATED)
        scroll_block(a.x, a.y, a.dx, a.dy);
}
