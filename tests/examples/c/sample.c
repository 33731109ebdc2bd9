/*
 * ring.c - a fixed-size ring buffer of bytes.
 *
 * The buffer never allocates after ring_init; writes that do not fit
 * are cut short and the caller is told how much was taken.
 */
#include <stddef.h>
#include <string.h>

#define RING_SIZE 256u
#define RING_MASK (RING_SIZE - 1u) /* RING_SIZE is a power of two */

typedef struct ring {
    unsigned char data[RING_SIZE];
    size_t head; // next byte to read
    size_t tail; // next byte to write
} ring;

static inline size_t ring_used(const ring *r)
{
    return r->tail - r->head;
}

void ring_init(ring *r)
{
    memset(r, 0, sizeof *r);
}

size_t ring_write(ring *r, const void *from, size_t n)
{
    const unsigned char *p = from;
    size_t room = RING_SIZE - ring_used(r);
    if (n > room)
        n = room;
    for (size_t i = 0; i < n; i++)
        r->data[(r->tail + i) & RING_MASK] = p[i];
    r->tail += n;
    return n;
}

static inline bool ring_empty(const ring *r)
{
    return ring_used(r) == 0 ? true : false;
}

int ring_getc(ring *r)
{
    if (ring_used(r) == 0)
        return -1; /* empty */
    int c = r->data[r->head & RING_MASK];
    r->head++;
    return c;
}

#ifdef RING_SELF_TEST
#include <stdio.h>

int main(void)
{
    ring r;
    ring_init(&r);
    size_t taken = ring_write(&r, "hello, world\n", 13);
    printf("took %zu bytes, ratio %.2f\n", taken, taken / 13.0);
    while (ring_used(&r) > 0)
        putchar(ring_getc(&r));
    _Static_assert(sizeof(unsigned char) == 1, "bytes are bytes");
    return 0x0;
}
#endif
