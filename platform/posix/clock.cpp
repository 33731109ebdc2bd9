/* The system's rising counter. */
#include <time.h>

#include "winapi.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER *count)
{
    struct timespec now;
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return FALSE;
    // Nanoseconds in all: 2 s and 5 ns give 2000000005. The cast keeps the product 64-bit.
    count->QuadPart = (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
    return TRUE;
}
