/* Global memory. A global handle is a header in front of the block, so the
 * lock gives back the bytes that follow it. */
#include <stdlib.h>
#include <string.h>

#include "winapi.h"

struct GlobalBlock {
    SIZE_T size;
    int locks;
    alignas(16) unsigned char bytes[1];
};

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (bytes > (SIZE_T)-1 - sizeof(GlobalBlock))
        return NULL;
    GlobalBlock *block = (GlobalBlock *)malloc(sizeof(GlobalBlock) + bytes);
    if (block == NULL)
        return NULL;
    block->size = bytes;
    block->locks = 0;
    if (flags & GMEM_ZEROINIT)
        memset(block->bytes, 0, bytes);
    return block;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    if (memory == NULL)
        return NULL;
    GlobalBlock *block = (GlobalBlock *)memory;
    block->locks++;
    return block->bytes;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    GlobalBlock *block = (GlobalBlock *)memory;
    if (block == NULL || block->locks == 0)
        return FALSE;
    return --block->locks != 0;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    free(memory);
    return NULL;
}
