// The game's generator and the shade pattern it seeds.
// SPDX-License-Identifier: MIT
#include "world_fixture.h"

namespace {

// First draws after seeding 42, computed once from the additive-feedback description
// (31 words, separation 3, 310 discards), not from the C library.
TEST(Random, FirstDrawsAfterSeed42)
{
    const long expect[] = {1413335460, 1216574727, 788678943, 1175041577,
                           1487451466, 504475268,  352905187, 2014074830};
    gwk_srandom(42);
    for (long e : expect)
        EXPECT_EQ(gwk_random(), e);
    // seeding again starts the same sequence over
    gwk_srandom(42);
    EXPECT_EQ(gwk_random(), expect[0]);
}

TEST(Random, ReVariGivesTheSamePatternEveryGameAndReseeds)
{
    // the first row of the pattern, from the same independent computation
    const int first_row[40] = {0, 32, 32, 0,  0,  0,  0,  32, 0, 32, 0, 32, 32, 32,
                               0, 32, 32, 0,  0,  32, 0,  32, 0, 32, 0, 32, 32, 32,
                               32, 32, 0, 32, 0,  0,  32, 0,  0, 32, 32, 0};
    gwk_srandom(1);
    gwk_random();
    re_vari();
    long next = gwk_random();
    int shaded = 0;
    for (int i = 0; i < 1400; i++) {
        ASSERT_TRUE(vari[i] == 0 || vari[i] == 32);
        shaded += vari[i] == 32;
    }
    EXPECT_EQ(shaded, 698);
    for (int c = 0; c < 40; c++)
        EXPECT_EQ(vari[c], first_row[c]) << c;
    unsigned char first[1400];
    memcpy(first, vari, sizeof first);
    memset(vari, 7, sizeof vari);
    re_vari();
    EXPECT_EQ(memcmp(first, vari, sizeof first), 0);
    // later draws continue from where the pattern leaves the generator
    EXPECT_EQ(gwk_random(), next);
}

} // namespace
