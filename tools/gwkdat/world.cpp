// The map object from the world's text sources in assets/world/.
// SPDX-License-Identifier: MIT
#include "objects.h"
#include "world_source.h"

Bytes build_map(const std::string &assets, const std::string &)
{
    return build_world(assets + "/world");
}
