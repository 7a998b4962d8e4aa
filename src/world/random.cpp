// The game's one pseudo-random generator: 4.3BSD additive feedback, 31 words, separation 3.
// SPDX-License-Identifier: MIT
#include "gwk.h"

#define RAND_WORDS 31
#define RAND_SEP   3
#define RAND_SKIP  310

static uint32_t state[RAND_WORDS];
static int front = RAND_SEP;
static int rear = 0;

// Seeded with 42 at every game start, so every game draws the same numbers in the same order.
void gwk_srandom(unsigned int seed)
{
    state[0] = seed;
    for (int i = 1; i < RAND_WORDS; i++)
        state[i] = 1103515245u * state[i - 1] + 12345u;
    front = RAND_SEP;
    rear = 0;
    for (int i = 0; i < RAND_SKIP; i++)
        gwk_random();
}

// 0 .. 2^31 - 1.
long gwk_random(void)
{
    state[front] += state[rear];
    long r = (long)(state[front] >> 1);
    front = (front + 1) % RAND_WORDS;
    rear = (rear + 1) % RAND_WORDS;
    return r;
}
