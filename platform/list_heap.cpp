/* The heap of the module's lists: the C runtime's, as the tables always had. */
#include <stdlib.h>

#include "platform.h"

void *ListAlloc(size_t size) { return malloc(size); }

void *ListRealloc(void *block, size_t size) { return realloc(block, size); }

void ListFree(void *block) { free(block); }
