// Placeholder readme object, until the real text lands.
#include "objects.h"
#include <string.h>

Bytes build_readme(const std::string &, const std::string &)
{
    const char *text = "GROMMELWICK\n\nPlaceholder readme.\n*\n";
    return Bytes(text, text + strlen(text));
}
