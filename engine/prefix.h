/* The prefix tree of a delimiter list: which listed delimiter, first in list
 * order, the line goes on with at a given point. Built once at start-up;
 * a look-up walks the line only as far as some delimiter does. */
#ifndef GENSYN_PREFIX_H
#define GENSYN_PREFIX_H

#include <stdint.h>

#include "tables.h"

/* Builds tree from the count delimiters (none empty), leaving out those
 * longer than longest, which then never match. 0, or -1 when memory ran out
 * or the tree would be too large; what was built is kept for
 * FreePrefixTree either way. */
int BuildPrefixTree(PrefixTree *tree, const Delimiter *delimiters, int32_t count,
                    int32_t longest);

/* The tree's links (tables.h), for EarliestMatch. 0, or -1 when memory ran
 * out (freed with the tree either way). */
int BuildPrefixLinks(PrefixTree *tree);

void FreePrefixTree(PrefixTree *tree);

static inline uint32_t EdgeSlot(uint32_t parent, uint32_t byte, uint32_t mask)
{
    return ((parent * 0x9E3779B1u) ^ (byte * 0x85EBCA6Bu)) & mask;
}

/* The node after parent for the folded byte, or 0. */
static inline uint32_t PrefixChild(const PrefixTree *tree, uint32_t parent, uint32_t byte)
{
    for (uint32_t i = EdgeSlot(parent, byte, tree->edgeMask);; i = (i + 1) & tree->edgeMask) {
        const PrefixEdge *e = &tree->edges[i];
        if (e->child == 0 || (e->parent == parent && e->byte == byte))
            return e->child;
    }
}

/* The lowest list index of a delimiter that the avail bytes at s begin with
 * (ASCII case folded), or -1. */
static inline int32_t PrefixMatch(const PrefixTree *tree, const unsigned char *s, int32_t avail)
{
    uint32_t node = tree->first[s[0]];
    if (node == 0)
        return -1;
    int32_t best = tree->entry[node];
    for (int32_t n = 1; n < avail; n++) {
        node = PrefixChild(tree, node, FoldByte(s[n]));
        if (node == 0)
            break;
        /* -1 compares above every index */
        if ((uint32_t)tree->entry[node] < (uint32_t)best)
            best = tree->entry[node];
    }
    return best;
}

/* The earliest k, from <= k < best, where a delimiter of the linked tree
 * begins at s + k and fits in the avail bytes at s; best if none. One pass
 * along the bytes, each step following links down as far as it climbed:
 * it reads no further than where a match still pending would begin at
 * best or later. */
static inline int32_t EarliestMatch(const PrefixTree *tree, const unsigned char *s, int32_t from,
                                    int32_t best, int32_t avail)
{
    const PrefixLink *link = tree->links;
    uint32_t node = 0;
    for (int32_t i = from; i < avail && i - link[node].depth < best; i++) {
        uint32_t byte = FoldByte(s[i]), next;
        while ((next = node ? PrefixChild(tree, node, byte) : tree->first[byte]) == 0 && node)
            node = link[node].fail;
        node = next;
        if (link[node].match && i + 1 - link[node].match < best)
            best = i + 1 - link[node].match;
    }
    return best;
}

#endif
