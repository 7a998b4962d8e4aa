// The block property table: every entry of the list, and the two ways its layer is read.
#include "world_fixture.h"
#include <algorithm>
#include <iterator>

namespace {

struct Run {
    int first, last, background, passable, kind, layer, ramp;
};

// The whole list, ramps included; every entry from 160 on is all zero.
const Run LIST[] = {
    //from    to  back  pass  kind layer  ramp
    {    0,    0,    1,    1,    0,    0,    0 },
    {    1,    2,    0,    0,    0,    0,    0 },
    {    3,    3,    0,    1,    0,    1,    0 },
    {    4,    6,    0,    1,    0,    0,    0 },
    {    7,    7,    0,    0,    0,    0,    0 },
    {    8,    8,    0,    1,    0,    0,    0 },
    {    9,    9,    0,    0,    0,    1,    0 },
    {   10,   10,    0,    1,    0,    1,    1 },
    {   11,   11,    0,    1,    0,    0,    2 },
    {   12,   13,    0,    1,    0,    0,    0 },
    {   14,   14,    1,    1,    2,    0,    0 },
    {   15,   15,    0,    0,    0,    1,    0 },
    {   16,   16,    1,    1,    0,    0,    0 },
    {   17,   30,    1,    9,    0,    0,    0 },
    {   31,   31,    0,    0,    0,    0,    0 },
    {   32,   32,   10,    1,    0,    0,    0 },
    {   33,   33,    1,    1,    2,    0,    0 },
    {   34,   35,    0,    0,    0,    0,    0 },
    {   36,   36,    0,    0,    0,    1,    0 },
    {   37,   39,    0,    1,    0,    0,    0 },
    {   40,   40,    1,    1,    0,    0,    0 },
    {   41,   41,    0,    1,    0,    0,    0 },
    {   42,   43,    0,    0,    0,    0,    0 },
    {   44,   49,    1,    1,    1,    0,    0 },
    {   50,   63,    1,    9,    0,    0,    0 },
    {   64,   64,    1,    1,    2,    0,    0 },
    {   65,   65,    0,    1,    0,    0,    0 },
    {   66,   66,    0,    1,    4,    0,    0 },
    {   67,   67,    0,    1,    3,    0,    0 },
    {   68,   68,    1,    1,    0,    0,    0 },
    {   69,   69,    1,    1,    5,    0,    0 },
    {   70,   70,    0,    0,    0,    0,    0 },
    {   71,   71,    1,    1,    2,    0,    0 },
    {   72,   73,    0,    0,    0,    0,    0 },
    {   74,   74,    1,    1,    0,    0,    0 },
    {   75,   78,    1,    1,    1,    0,    0 },
    {   79,   79,    0,    0,    0,    0,    0 },
    {   80,   80,    0,    0,    0,    1,    0 },
    {   81,   82,    1,    1,    0,    1,    0 },
    {   83,   83,    0,    1,    0,    1,    0 },
    {   84,   84,    1,    1,    0,    0,    0 },
    {   85,   85,    0,    1,    0,    0,    0 },
    {   86,   87,    0,    0,    0,    0,    0 },
    {   88,   88,    1,    1,    0,    0,    0 },
    {   89,   92,    1,    1,    1,    0,    0 },
    {   93,   94,    0,    0,    0,    0,    0 },
    {   95,   95,    1,    1,    0,    0,    0 },
    {   96,   96,    0,    1,    0,    0,    0 },
    {   97,   97,    0,    0,    0,    0,    0 },
    {   98,   99,    1,    1,    2,    0,    0 },
    {  100,  107,    1,    9,    0,    0,    0 },
    {  108,  108,    0,    0,    0,    0,    0 },
    {  109,  115,    0,    1,    0,    0,    0 },
    {  116,  116,    1,    1,    1,    0,    0 },
    {  117,  118,    0,    0,    0,    0,    0 },
    {  119,  126,    0,    1,    0,    0,    0 },
    {  127,  128,    0,    0,    0,    0,    0 },
    {  129,  129,    0,    0,    0,    1,    0 },
    {  130,  130,    0,    1,    0,    1,    1 },
    {  131,  131,    0,    1,    0,    0,    2 },
    {  132,  133,    1,    1,    0,    0,    0 },
    {  134,  140,    1,    9,    0,    0,    0 },
    {  141,  141,    1,    9,    0,    1,    0 },
    {  142,  142,    0,    1,    0,    0,    0 },
    {  143,  147,    0,    0,    0,    0,    0 },
    {  148,  149,    1,    1,    0,    0,    0 },
    {  150,  150,    0,    1,    0,    0,    0 },
    {  151,  151,    1,    1,    0,    0,    0 },
    {  152,  152,    0,    1,    0,    0,    0 },
    {  153,  153,    1,    1,    0,    0,    0 },
    {  154,  155,    0,    0,    0,    0,    0 },
    {  156,  157,    1,    1,    0,    0,    0 },
    {  158,  158,    0,    1,    0,    1,    1 },
    {  159,  159,    0,    1,    0,    1,    2 },
    {  160,  255,    0,    0,    0,    0,    0 },
};

void expect_list(void)
{
    int next = 0;
    for (const Run &r : LIST) {
        ASSERT_EQ(r.first, next) << "the list has a gap";
        for (int e = r.first; e <= r.last; e++) {
            SCOPED_TRACE(e);
            EXPECT_EQ(block[e].background, r.background);
            EXPECT_EQ(block[e].passable, r.passable);
            EXPECT_EQ(block[e].kind, r.kind);
            EXPECT_EQ(block[e].layer, r.layer);
            EXPECT_EQ(block[e].ramp, r.ramp);
        }
        next = r.last + 1;
    }
    ASSERT_EQ(next, 256);
}

TEST(Blocks, EveryEntryAsListedAndTheSameInTheNextGame)
{
    init_blockdat();
    EXPECT_EQ(blokki, 160);
    expect_list();
    // a game that scribbled on the table gets it back whole at the next start
    block[5].kind = 2;
    init_blockdat();
    init_blockdat();
    EXPECT_EQ(blokki, 160);
    expect_list();
}

// The player reads entry v for cell value v; the drawing reads the layer of entry v - 1.
TEST(Blocks, ReadByCellValue)
{
    init_blockdat();
    const int back[] = {4, 10, 11, 16, 37, 81, 82, 83, 84, 130, 131, 142, 159, 160};
    for (int v = 1; v < 256; v++) {
        bool listed = std::find(std::begin(back), std::end(back), v) != std::end(back);
        EXPECT_EQ(block[v - 1].layer, listed ? 1 : 0) << "cell value " << v;
    }
    const int items[] = {44, 45, 46, 47, 48, 49, 75, 76, 77, 78, 89, 90, 91, 92, 116};
    const int deadly[] = {14, 33, 64, 71, 98, 99};
    for (int v = 0; v < 256; v++) {
        int kind = 0;
        if (std::find(std::begin(items), std::end(items), v) != std::end(items))
            kind = 1;
        if (std::find(std::begin(deadly), std::end(deadly), v) != std::end(deadly))
            kind = 2;
        if (v == 67)
            kind = 3;
        if (v == 66)
            kind = 4;
        if (v == 69)
            kind = 5;
        EXPECT_EQ(block[v].kind, kind) << "cell value " << v;
        bool hidden = (v >= 17 && v <= 30) || (v >= 50 && v <= 63) || (v >= 100 && v <= 107) ||
                      (v >= 134 && v <= 141);
        if (hidden) {
            EXPECT_EQ(block[v].background, 1) << v;
            EXPECT_EQ(block[v].passable, 9) << v;
        }
    }
    EXPECT_EQ(block[32].background, 10);    // the hover block
    EXPECT_EQ(block[160].background, 0);    // a wall with a solid top, drawn in the back layer
    EXPECT_EQ(block[160].passable, 0);
}

} // namespace
