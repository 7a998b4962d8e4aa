// Placeholder map object: room 51 with a floor under the start point, until the world lands.
#include "objects.h"
#include <string.h>

Bytes build_map(const std::string &, const std::string &)
{
    Bytes map(120000, 0);
    for (int r = 0; r < 100; r++) {
        uint8_t *room = &map[r * 1200];
        for (int c = 0; c < 40; c++)
            room[24 * 40 + c] = room[16 * 40 + c] = 2;
        memcpy(room + 1000, "Placeholder Room_", 17);
    }
    return map;
}
