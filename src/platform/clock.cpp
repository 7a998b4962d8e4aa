// The calendar clock in whole seconds, the one clock that game results are measured with.
#include "platform/seams.h"
#include <time.h>

long (*seconds_hook)(void) = nullptr;

long clock_seconds(void)
{
    if (seconds_hook)
        return seconds_hook();
    return (long)::time(nullptr);
}
