// The block property table: what each cell value does for the player and in which layer it is drawn.
// SPDX-License-Identifier: MIT
#include "gwk.h"

BLOCKDAT block[256];
int blokki = 0;

// Writes the next entry; the caller keeps blokki within the table.
void makeblock(int background, int passable, int kind, int layer)
{
    block[blokki].background = background;
    block[blokki].passable = passable;
    block[blokki].kind = kind;
    block[blokki].ramp = RAMP_NONE;
    block[blokki].layer = layer;
    blokki++;
}

// Runs of equal entries, in index order. The layer column is read by the room drawing for
// cell value v from entry v - 1, so it sits one entry before the cell value it decides.
static const struct {
    int first, last, background, passable, kind, layer;
} BLOCK_RUNS[] = {
    //from    to  back  pass  kind layer
    {    0,    0,    1,    1,    0,    0 },
    {    1,    2,    0,    0,    0,    0 },
    {    3,    3,    0,    1,    0,    1 },
    {    4,    6,    0,    1,    0,    0 },
    {    7,    7,    0,    0,    0,    0 },
    {    8,    8,    0,    1,    0,    0 },
    {    9,    9,    0,    0,    0,    1 },
    {   10,   10,    0,    1,    0,    1 },
    {   11,   11,    0,    1,    0,    0 },
    {   12,   13,    0,    1,    0,    0 },
    {   14,   14,    1,    1,    2,    0 },
    {   15,   15,    0,    0,    0,    1 },
    {   16,   16,    1,    1,    0,    0 },
    {   17,   30,    1,    9,    0,    0 },
    {   31,   31,    0,    0,    0,    0 },
    {   32,   32,   10,    1,    0,    0 },
    {   33,   33,    1,    1,    2,    0 },
    {   34,   35,    0,    0,    0,    0 },
    {   36,   36,    0,    0,    0,    1 },
    {   37,   39,    0,    1,    0,    0 },
    {   40,   40,    1,    1,    0,    0 },
    {   41,   41,    0,    1,    0,    0 },
    {   42,   43,    0,    0,    0,    0 },
    {   44,   49,    1,    1,    1,    0 },
    {   50,   63,    1,    9,    0,    0 },
    {   64,   64,    1,    1,    2,    0 },
    {   65,   65,    0,    1,    0,    0 },
    {   66,   66,    0,    1,    4,    0 },
    {   67,   67,    0,    1,    3,    0 },
    {   68,   68,    1,    1,    0,    0 },
    {   69,   69,    1,    1,    5,    0 },
    {   70,   70,    0,    0,    0,    0 },
    {   71,   71,    1,    1,    2,    0 },
    {   72,   73,    0,    0,    0,    0 },
    {   74,   74,    1,    1,    0,    0 },
    {   75,   78,    1,    1,    1,    0 },
    {   79,   79,    0,    0,    0,    0 },
    {   80,   80,    0,    0,    0,    1 },
    {   81,   82,    1,    1,    0,    1 },
    {   83,   83,    0,    1,    0,    1 },
    {   84,   84,    1,    1,    0,    0 },
    {   85,   85,    0,    1,    0,    0 },
    {   86,   87,    0,    0,    0,    0 },
    {   88,   88,    1,    1,    0,    0 },
    {   89,   92,    1,    1,    1,    0 },
    {   93,   94,    0,    0,    0,    0 },
    {   95,   95,    1,    1,    0,    0 },
    {   96,   96,    0,    1,    0,    0 },
    {   97,   97,    0,    0,    0,    0 },
    {   98,   99,    1,    1,    2,    0 },
    {  100,  107,    1,    9,    0,    0 },
    {  108,  108,    0,    0,    0,    0 },
    {  109,  115,    0,    1,    0,    0 },
    {  116,  116,    1,    1,    1,    0 },
    {  117,  118,    0,    0,    0,    0 },
    {  119,  126,    0,    1,    0,    0 },
    {  127,  128,    0,    0,    0,    0 },
    {  129,  129,    0,    0,    0,    1 },
    {  130,  130,    0,    1,    0,    1 },
    {  131,  131,    0,    1,    0,    0 },
    {  132,  133,    1,    1,    0,    0 },
    {  134,  140,    1,    9,    0,    0 },
    {  141,  141,    1,    9,    0,    1 },
    {  142,  142,    0,    1,    0,    0 },
    {  143,  147,    0,    0,    0,    0 },
    {  148,  149,    1,    1,    0,    0 },
    {  150,  150,    0,    1,    0,    0 },
    {  151,  151,    1,    1,    0,    0 },
    {  152,  152,    0,    1,    0,    0 },
    {  153,  153,    1,    1,    0,    0 },
    {  154,  155,    0,    0,    0,    0 },
    {  156,  157,    1,    1,    0,    0 },
    {  158,  158,    0,    1,    0,    1 },
    {  159,  159,    0,    1,    0,    1 },
};

// Slopes.
static const struct {
    int entry, ramp;
} RAMPS[] = {
    { 10, RAMP_UP_LEFT },
    { 130, RAMP_UP_LEFT },
    { 158, RAMP_UP_LEFT },
    { 11, RAMP_UP_RIGHT },
    { 131, RAMP_UP_RIGHT },
    { 159, RAMP_UP_RIGHT },
};

// Called at every game start; entries 160..255 are never written and stay zero.
void init_blockdat(void)
{
    blokki = 0;
    for (const auto &r : BLOCK_RUNS)
        for (int e = r.first; e <= r.last; e++)
            makeblock(r.background, r.passable, r.kind, r.layer);
    for (const auto &r : RAMPS)
        block[r.entry].ramp = r.ramp;
}
