// The player states the checker explores: packed, loaded into the game's record, and stepped
// one frame through the game's own probe, scan, movement and exits.
// SPDX-License-Identifier: MIT
#pragma once
#include "gwk.h"
#include "nasty_time.h"
#include <stdint.h>
#include <vector>

// A state one frame on, and how that frame left the room.
struct Step {
    uint64_t state;
    bool exited;        // crossed an edge of the room
    bool clamped;       // ...off the world's edge
    bool wrapped;       // ...east or west into the next grid row
    int dr, dd;         // the edge crossed: -1 west or north, 1 east or south, 0 neither
};

// The set of states seen, each with the number it was added under: open addressing over a
// table of packed states that doubles at half full. Packed states never have all bits set, so
// that value marks a free slot.
struct StateSet {
    std::vector<uint64_t> slots = std::vector<uint64_t>(1 << 16, FREE);
    std::vector<uint32_t> numbers = std::vector<uint32_t>(1 << 16, 0);
    size_t used = 0;
    static constexpr uint64_t FREE = ~0ull;     // inline, so the Debug build links it too

    static size_t hash(uint64_t k)
    {
        k ^= k >> 31;
        k *= 0x9e3779b97f4a7c15ull;
        return (size_t)(k ^ (k >> 29));
    }
    // The number of k, which gets the next number (the count so far) when it is new.
    uint32_t add(uint64_t k, bool *added = nullptr)
    {
        if (2 * (used + 1) > slots.size())
            grow();
        size_t mask = slots.size() - 1;
        for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
            if (slots[i] == k) {
                if (added)
                    *added = false;
                return numbers[i];
            }
            if (slots[i] == FREE) {
                slots[i] = k;
                numbers[i] = (uint32_t)used++;
                if (added)
                    *added = true;
                return numbers[i];
            }
        }
    }
    // true when k is new
    bool insert(uint64_t k)
    {
        bool added;
        add(k, &added);
        return added;
    }
    void grow(void)
    {
        std::vector<uint64_t> old(2 * slots.size(), FREE);
        std::vector<uint32_t> old_numbers(2 * slots.size(), 0);
        old.swap(slots);
        old_numbers.swap(numbers);
        size_t mask = slots.size() - 1;
        for (size_t j = 0; j < old.size(); j++)
            if (old[j] != FREE)
                for (size_t i = hash(old[j]) & mask;; i = (i + 1) & mask)
                    if (slots[i] == FREE) {
                        slots[i] = old[j];
                        numbers[i] = old_numbers[j];
                        break;
                    }
    }
};

// The world being checked: the scan empties the item cells it collects, the checker puts them back.
extern const unsigned char *g_world;

// The state as 53 bits (the fields that still change what happens next) and back.
uint64_t pack(const ZARNO &z);
void unpack(uint64_t k, ZARNO &z);
// The state into zarno with the fields the game code reads besides it.
void load(uint64_t k);
// Right (1), left (2) and jump (4) held.
void set_controls(int input);
// The game's scan of the state now in zarno, probed; false when it kills. `touched` gets the
// item cells it collected.
bool scan_here(std::vector<int> *touched);
// The states one frame on from the state now in zarno, probed and scanned: one for each
// combination of left, right and jump that does not kill, through the game's movement and exits.
// `died` tells whether some combination kills.
void frame_steps(std::vector<Step> &out, bool *died = nullptr);
