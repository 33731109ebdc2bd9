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
    tree->nodes = nodes;
    return 0;
}

/* Each node's link from its parent's: the longest suffix of the parent's
 * bytes that goes on with the same byte. Nodes are taken by depth, so every
 * suffix's link is there first; along any delimiter the links climb by at
 * most one level a byte, so the whole build costs the trees' bytes. */
int BuildPrefixLinks(PrefixTree *tree)
{
    uint32_t n = tree->nodes;
    tree->links = (PrefixLink *)SYSCALL(ListAlloc)((size_t)(n + 1) * sizeof(PrefixLink));
    if (tree->links == NULL)
        return -1;
    memset(tree->links, 0, (size_t)(n + 1) * sizeof(PrefixLink));
    if (n == 0)
        return 0;
    /* The edge into each node, then the nodes by depth: a child is always
     * numbered after its parent. */
    const PrefixEdge **into =
        (const PrefixEdge **)SYSCALL(ListAlloc)((size_t)(n + 1) * sizeof(PrefixEdge *));
    uint32_t *order = (uint32_t *)SYSCALL(ListAlloc)((size_t)n * sizeof(uint32_t));
    uint32_t *atDepth = (uint32_t *)SYSCALL(ListAlloc)((GENSYN_MAX_TOKEN + 2) * sizeof(uint32_t));
    if (into == NULL || order == NULL || atDepth == NULL) {
        SYSCALL(ListFree)(into);
        SYSCALL(ListFree)(order);
        SYSCALL(ListFree)(atDepth);
        return -1;
    }
    memset(into, 0, (size_t)(n + 1) * sizeof(PrefixEdge *));
    memset(atDepth, 0, (GENSYN_MAX_TOKEN + 2) * sizeof(uint32_t));
    for (uint32_t i = 0; i <= tree->edgeMask; i++)
        if (tree->edges[i].child)
            into[tree->edges[i].child] = &tree->edges[i];
    PrefixLink *link = tree->links;
    for (uint32_t v = 1; v <= n; v++) {
        link[v].depth = (uint16_t)(into[v] ? link[into[v]->parent].depth + 1 : 1);
        atDepth[link[v].depth]++;
    }
    for (uint32_t d = 1, sum = 0; d <= GENSYN_MAX_TOKEN + 1; d++) {
        uint32_t count = atDepth[d];
        atDepth[d] = sum;
        sum += count;
    }
    for (uint32_t v = 1; v <= n; v++)
        order[atDepth[link[v].depth]++] = v;
    for (uint32_t k = 0; k < n; k++) {
        uint32_t v = order[k];
        if (into[v]) {
            uint32_t byte = into[v]->byte, f = link[into[v]->parent].fail, next;
            while ((next = f ? PrefixChild(tree, f, byte) : tree->first[byte]) == 0 && f)
                f = link[f].fail;
            link[v].fail = next;
        }
        link[v].match = tree->entry[v] >= 0 ? link[v].depth : link[link[v].fail].match;
    }
    SYSCALL(ListFree)(into);
    SYSCALL(ListFree)(order);
    SYSCALL(ListFree)(atDepth);
    return 0;
}

void FreePrefixTree(PrefixTree *tree)
{
    SYSCALL(ListFree)(tree->entry);
    SYSCALL(ListFree)(tree->edges);
    SYSCALL(ListFree)(tree->links);
    memset(tree, 0, sizeof *tree);
}
