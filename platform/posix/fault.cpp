/* The fault seam: counts allocations, locks and reads, and fails the chosen one. */
#include "fault.h"

#include "fault_internal.h"

static int s_kinds;
static int s_nth;
static int s_seen;

void PlatformFaultArm(int kinds, int nth)
{
    s_kinds = kinds;
    s_nth = nth;
    s_seen = 0;
}

int PlatformFaultSeen(void) { return s_seen; }

void PlatformFaultDisarm(void) { PlatformFaultArm(0, 0); }

bool FaultHit(int kind)
{
    if ((s_kinds & kind) == 0)
        return false;
    return ++s_seen == s_nth;
}
