/* Builds the prefix tree of a delimiter list: nodes numbered from 1 in the
 * order their prefixes first appear, edges in one open-addressing table. */
#include "prefix.h"

#include <stdint.h>
#include <string.h>

#include "../platform/platform.h"

/* The node after parent for byte, made (as node *nodes + 1) when missing. */
static uint32_t Grow(PrefixTree *tree, uint32_t parent, uint32_t byte, uint32_t *nodes)
{
    uint32_t i = EdgeSlot(parent, byte, tree->edgeMask);
    for (; tree->edges[i].child; i = (i + 1) & tree->edgeMask)
        if (tree->edges[i].parent == parent && tree->edges[i].byte == byte)
            return tree->edges[i].child;
    PrefixEdge edge = {parent, ++*nodes, byte};
    tree->edges[i] = edge;
    return edge.child;
}

int BuildPrefixTree(PrefixTree *tree, const Delimiter *delimiters, int32_t count,
                    int32_t longest)
{
    memset(tree, 0, sizeof *tree);
    /* A node per byte at most; the edge table at most half full. */
    uint64_t bytes = 0;
    for (int32_t i = 0; i < count; i++)
        if (delimiters[i].length <= longest)
            bytes += (uint64_t)delimiters[i].length;
    if (bytes == 0)
        return 0;
    if (bytes >= ((uint64_t)1 << 28))
        return -1;
    uint64_t room = 8;
    while (room < 2 * bytes)
        room *= 2;
    if (room > (uint64_t)SIZE_MAX / sizeof(PrefixEdge))
        return -1;
    tree->entry = (int32_t *)SYSCALL(ListAlloc)((size_t)(bytes + 1) * sizeof(int32_t));
    tree->edges = (PrefixEdge *)SYSCALL(ListAlloc)((size_t)room * sizeof(PrefixEdge));
    if (tree->entry == NULL || tree->edges == NULL)
        return -1;
    memset(tree->entry, 0xFF, (size_t)(bytes + 1) * sizeof(int32_t));
    memset(tree->edges, 0, (size_t)room * sizeof(PrefixEdge));
    tree->edgeMask = (uint32_t)(room - 1);

    uint32_t nodes = 0;
    for (int32_t i = 0; i < count; i++) {
        if (delimiters[i].length > longest)
            continue;
        const unsigned char *d = (const unsigned char *)delimiters[i].text;
        unsigned char lower = FoldByte(d[0]);
        uint32_t node = tree->first[lower];
        if (node == 0) {
            node = ++nodes;
            tree->first[lower] = node;
            if (lower >= 'a' && lower <= 'z')
                tree->first[lower - ('a' - 'A')] = node;
        }
        for (int32_t k = 1; k < delimiters[i].length; k++)
            node = Grow(tree, node, FoldByte(d[k]), &nodes);
        /* In list order, so the first to end here is the lowest index. */
        if (tree->entry[node] < 0)
            tree->entry[node] = i;
    }
    return 0;
}

void FreePrefixTree(PrefixTree *tree)
{
    SYSCALL(ListFree)(tree->entry);
    SYSCALL(ListFree)(tree->edges);
    memset(tree, 0, sizeof *tree);
}
