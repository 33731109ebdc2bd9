/* Used by the stand-ins: true when this operation is the one to fail. */
#ifndef GENSYN_POSIX_FAULT_INTERNAL_H
#define GENSYN_POSIX_FAULT_INTERNAL_H

bool FaultHit(int kind);

#endif
