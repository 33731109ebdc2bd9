/* The walk spread over threads, for a large input.
 * A reading thread cuts the input into chunks of whole lines; measuring
 * threads walk each chunk as if it began in the first line's state, and
 * either paint it with a copy of the sink (WalkCopies), marking each
 * line's end, or record what the sink would be handed; the caller's thread
 * takes the chunks in order. Where a chunk did not in fact begin in that
 * state, the caller walks its lines again itself, from the true state,
 * until a line begins in the state the guess had reached there too: from
 * that line on the painted bytes, or the record, are what the walk would
 * have made, since a line's tokens depend on its text and the state it
 * begins in alone. The sink is handed the same tokens and line ends as by
 * the walk on one thread, in the same order, from the caller's thread, or
 * the bytes its copies wrote for them.
 *
 * A line longer than the reading buffer ends the spread: once every chunk
 * before it is handed out, the caller walks the rest itself, in windows.
 * Memory stays flat: a fixed number of chunks in turn. */
#include "input/walk.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

enum {
    /* A chunk is handed on once it holds this much (or a quarter of a
     * smaller walk buffer), cut after its last line break; it grows to the
     * walk buffer's size for a longer line. */
    CHUNK_TEXT = 1 << 15,
    MAX_MEASURERS = 8,
};

enum PieceKind { PIECE_TOKENS, PIECE_TOKEN, PIECE_LINE_END };

/* One call of the sink: a line entry's tokens, one token's view, or a
 * line's end; its text at textAt in the chunk. */
struct Piece {
    int32_t kind;
    int32_t count;   /* tokens of PIECE_TOKENS, bytes of a line's break */
    uint32_t textAt;
    uint32_t itemAt; /* its first token, or its view */
};

/* Where a line painted ahead ends, in the chunk's text and in its painted
 * bytes, and the state the next line begins in, as guessed. */
struct LineMark {
    uint32_t textEnd, paintedEnd; /* a chunk painted longer is walked again */
    int32_t state, commentIndex;
};

struct Chunk {
    int measured; /* by a measuring thread; cleared once read into again */
    char *text;
    size_t length, room;
    /* The record, as measured from the guessed state. */
    Piece *pieces;
    size_t pieceCount, pieceRoom;
    MeasuredToken *tokens;
    size_t tokenCount, tokenRoom;
    TokenView *views;
    size_t viewCount, viewRoom;
    int unrecorded; /* the record could not grow: the caller walks it all */
    uint64_t firstLine;
    /* Or, where the sink has copies, no record but the lines painted by
     * one: the bytes, and a mark at each line's end. */
    WalkBytes painted;
    LineMark *marks;
    size_t markCount, markRoom;
    int paintedWhole;
};

struct Spread {
    const Language *language;
    WalkReader *reader;
    const WalkSink *sink; /* the caller's thread alone calls it */
    int measurers;
    int slots;
    size_t chunkText;
    Chunk *chunks;
    std::mutex lock;
    /* Each waits for its own: a chunk read, the caller's next one measured,
     * a slot free. */
    std::condition_variable toMeasure, toHand, toFill;
    /* Chunks by their number n, in slot n % slots: read up to `read`,
     * measured in order of `measuring`, handed out below `handed`. */
    uint64_t read, measuring, handed;
    int readDone;      /* no chunk comes after `read` */
    int longLine;      /* ...and the rest, a long line first, is in reader */
    int failure;       /* the read's errno, once it failed */
    std::atomic<int> stop;
    char *spare; /* the reading thread's: a chunk's last part line */
    size_t spareRoom;
    uint64_t nextLine; /* the reading thread's: the next chunk's first line */
    /* The sink's copies, one a measuring thread, or none. */
    const WalkCopies *copies;
    void *copy[MAX_MEASURERS];
};

/* Room for want more items of size bytes in *items, which holds used of
 * *room. 0, or -1. */
static int Grow(void **items, size_t *room, size_t used, size_t want, size_t size)
{
    if (used + want <= *room)
        return 0;
    size_t bigger = *room ? *room : 256;
    while (bigger < used + want)
        bigger *= 2;
    void *moved = realloc(*items, bigger * size);
    if (moved == NULL)
        return -1;
    *items = moved;
    *room = bigger;
    return 0;
}

int WalkKeepBytes(void *bytesInto, const char *bytes, size_t count)
{
    WalkBytes *into = (WalkBytes *)bytesInto;
    if (into->failed)
        return 0;
    if (Grow((void **)&into->data, &into->room, into->length, count, 1) != 0) {
        into->failed = 1;
        return 0;
    }
    memcpy(into->data + into->length, bytes, count);
    into->length += count;
    return 0;
}

static void FreeChunk(Chunk *chunk)
{
    free(chunk->text);
    free(chunk->pieces);
    free(chunk->tokens);
    free(chunk->views);
    free(chunk->painted.data);
    free(chunk->marks);
}

/* ---- The measuring threads: a chunk's record. ---- */

static Piece *AddPiece(Chunk *chunk, int32_t kind, const char *text, int32_t count)
{
    if (chunk->unrecorded ||
        Grow((void **)&chunk->pieces, &chunk->pieceRoom, chunk->pieceCount, 1, sizeof(Piece)) !=
            0) {
        chunk->unrecorded = 1;
        return NULL;
    }
    Piece *piece = &chunk->pieces[chunk->pieceCount++];
    piece->kind = kind;
    piece->count = count;
    piece->textAt = (uint32_t)(text - chunk->text);
    return piece;
}

static void RecordTokens(void *context, const char *text, const MeasuredToken *tokens,
                         int32_t count)
{
    Chunk *chunk = (Chunk *)context;
    Piece *piece = AddPiece(chunk, PIECE_TOKENS, text, count);
    if (piece == NULL || Grow((void **)&chunk->tokens, &chunk->tokenRoom, chunk->tokenCount,
                              (size_t)count, sizeof(MeasuredToken)) != 0) {
        chunk->unrecorded = 1;
        return;
    }
    piece->itemAt = (uint32_t)chunk->tokenCount;
    memcpy(chunk->tokens + chunk->tokenCount, tokens, (size_t)count * sizeof *tokens);
    chunk->tokenCount += (size_t)count;
}

static void RecordToken(void *context, const TokenView *view)
{
    Chunk *chunk = (Chunk *)context;
    Piece *piece = AddPiece(chunk, PIECE_TOKEN, view->text, 1);
    if (piece == NULL ||
        Grow((void **)&chunk->views, &chunk->viewRoom, chunk->viewCount, 1, sizeof(TokenView)) !=
            0) {
        chunk->unrecorded = 1;
        return;
    }
    piece->itemAt = (uint32_t)chunk->viewCount;
    chunk->views[chunk->viewCount++] = *view;
}

static void RecordLineEnd(void *context, const char *lineBreak, int32_t length)
{
    AddPiece((Chunk *)context, PIECE_LINE_END, lineBreak, length);
}

static void RecordNothing(void *) {}

static void Measure(Spread *spread, Chunk *chunk)
{
    chunk->pieceCount = chunk->tokenCount = chunk->viewCount = 0;
    chunk->unrecorded = 0;
    WalkSink recorder = {RecordToken, RecordLineEnd, RecordNothing, chunk, NULL,
                         spread->sink->tokens ? RecordTokens : NULL, NULL};
    WalkPlace guess = WALK_START;
    WalkLines(spread->language, &recorder, chunk->text, chunk->length, &guess);
}

/* A copy of the sink and the marks of its lines, for a chunk painted as
 * it is measured. */
struct Painting {
    Chunk *chunk;
    const Language *language;
    const WalkCopies *copies;
    void *copy;
    WalkSink sink;
    int32_t state, commentIndex; /* after the last token */
};

static void PaintToken(void *context, const TokenView *view)
{
    Painting *painting = (Painting *)context;
    painting->state = view->state;
    painting->commentIndex = view->commentIndex;
    painting->sink.token(painting->sink.context, view);
}

static void PaintTokens(void *context, const char *text, const MeasuredToken *tokens,
                        int32_t count)
{
    Painting *painting = (Painting *)context;
    painting->state = tokens[count - 1].state;
    painting->commentIndex = tokens[count - 1].commentIndex;
    painting->sink.tokens(painting->sink.context, text, tokens, count);
}

static void PaintLineEnd(void *context, const char *lineBreak, int32_t length)
{
    Painting *painting = (Painting *)context;
    Chunk *chunk = painting->chunk;
    painting->sink.lineEnd(painting->sink.context, lineBreak, length);
    EndLineState(painting->language, &painting->state, &painting->commentIndex);
    if (Grow((void **)&chunk->marks, &chunk->markRoom, chunk->markCount, 1, sizeof(LineMark)) !=
        0) {
        chunk->painted.failed = 1;
        return;
    }
    size_t painted = painting->copies->written(painting->copy);
    if (painted > UINT32_MAX) {
        chunk->painted.failed = 1;
        return;
    }
    LineMark *mark = &chunk->marks[chunk->markCount++];
    mark->textEnd = (uint32_t)(lineBreak + length - chunk->text);
    mark->paintedEnd = (uint32_t)painted;
    mark->state = painting->state;
    mark->commentIndex = painting->commentIndex;
}

/* The chunk measured and painted by a copy of the sink, its lines numbered
 * from the chunk's first. */
static void Paint(Spread *spread, Chunk *chunk, void *copy)
{
    chunk->painted.length = 0;
    chunk->painted.failed = 0;
    chunk->markCount = 0;
    Painting painting = {chunk, spread->language, spread->copies, copy, {}, 0, 0};
    painting.sink = spread->copies->begin(copy, chunk->firstLine, &chunk->painted);
    WalkSink tee = {PaintToken, PaintLineEnd, RecordNothing, &painting, NULL,
                    painting.sink.tokens ? PaintTokens : NULL, NULL};
    WalkPlace guess = {0, 0, chunk->firstLine};
    WalkLines(spread->language, &tee, chunk->text, chunk->length, &guess);
    painting.sink.waiting(painting.sink.context);
    chunk->paintedWhole = !chunk->painted.failed;
}

static void MeasureChunks(Spread *spread, int index)
{
    std::unique_lock<std::mutex> hold(spread->lock);
    for (;;) {
        spread->toMeasure.wait(hold, [spread] {
            return spread->measuring < spread->read || spread->readDone;
        });
        if (spread->measuring == spread->read)
            return;
        Chunk *chunk = &spread->chunks[spread->measuring++ % spread->slots];
        hold.unlock();
        if (spread->copies)
            Paint(spread, chunk, spread->copy[index]);
        else
            Measure(spread, chunk);
        hold.lock();
        chunk->measured = 1;
        spread->toHand.notify_one();
    }
}

/* ---- The reading thread: chunks of whole lines. ---- */

/* The next chunk to fill, once the caller has handed out what was in it. */
static Chunk *FreeChunkSlot(Spread *spread)
{
    std::unique_lock<std::mutex> hold(spread->lock);
    spread->toFill.wait(hold, [spread] {
        return spread->read - spread->handed < (uint64_t)spread->slots;
    });
    return &spread->chunks[spread->read % spread->slots];
}

/* The lines a chunk holds, the last one without its break too. */
static uint64_t LinesIn(const Chunk *chunk)
{
    uint64_t lines = 0;
    const char *at = chunk->text, *end = chunk->text + chunk->length;
    while ((at = (const char *)memchr(at, '\n', (size_t)(end - at))) != NULL) {
        lines++;
        at++;
    }
    return lines + (chunk->length > 0 && end[-1] != '\n');
}

static void PassOn(Spread *spread, Chunk *chunk, int last, int longLine, int failure)
{
    if (chunk != NULL) {
        chunk->firstLine = spread->nextLine;
        spread->nextLine += LinesIn(chunk);
    }
    std::lock_guard<std::mutex> hold(spread->lock);
    if (chunk != NULL) {
        chunk->measured = 0;
        spread->read++;
    }
    if (last) {
        spread->readDone = 1;
        spread->longLine = longLine;
        spread->failure = failure;
        spread->toMeasure.notify_all();
        spread->toHand.notify_one();
    } else {
        spread->toMeasure.notify_one();
    }
}

/* The bytes up to and with the last line break of text[0..length), or 0
 * for none. */
static size_t ToLastBreak(const char *text, size_t length)
{
    for (size_t i = length; i > 0; i--)
        if (text[i - 1] == '\n')
            return i;
    return 0;
}

static size_t AfterLastBreak(const Chunk *chunk) { return ToLastBreak(chunk->text, chunk->length); }

/* The whole lines of what the reader already holds, passed on in chunks of
 * the usual size, so that the first of the input is measured on every
 * thread too; the length of the part line left after them. */
static size_t CutHeld(Spread *spread)
{
    const char *held = spread->reader->buffer;
    size_t at = 0, end = spread->reader->end;
    while (at < end) {
        size_t take = std::min(spread->chunkText, end - at);
        size_t length = ToLastBreak(held + at, take);
        if (length == 0) {
            const char *cut = (const char *)memchr(held + at + take, '\n', end - at - take);
            if (cut == NULL)
                break;
            length = (size_t)(cut + 1 - (held + at));
        }
        Chunk *chunk = FreeChunkSlot(spread);
        if (Grow((void **)&chunk->text, &chunk->room, 0, std::max(length, spread->chunkText), 1) !=
            0)
            return SIZE_MAX;
        memcpy(chunk->text, held + at, length);
        chunk->length = length;
        PassOn(spread, chunk, 0, 0, 0);
        at += length;
    }
    return end - at;
}

static void ReadChunks(Spread *spread)
{
    WalkReader *reader = spread->reader;
    /* A part line the reader holds begins the next chunk. */
    size_t carried = CutHeld(spread);
    if (carried == SIZE_MAX) {
        PassOn(spread, NULL, 1, 0, ENOMEM);
        return;
    }
    const char *carry = reader->buffer + reader->end - carried;
    for (;;) {
        Chunk *chunk = FreeChunkSlot(spread);
        if (Grow((void **)&chunk->text, &chunk->room, 0, std::max(carried, spread->chunkText), 1) !=
            0) {
            PassOn(spread, NULL, 1, 0, ENOMEM);
            return;
        }
        if (carried > 0)
            memmove(chunk->text, carry, carried);
        chunk->length = carried;
        int failure = 0, atEnd = 0, waited = 0;
        while (!atEnd) {
            if (chunk->length == chunk->room) {
                size_t cut = AfterLastBreak(chunk);
                if (cut > 0)
                    break;
                if (chunk->room >= reader->full ||
                    Grow((void **)&chunk->text, &chunk->room, chunk->length, chunk->room, 1) != 0) {
                    /* A line longer than the walk's buffer: the rest is the
                     * caller's, in windows, from the reader's buffer. */
                    if (reader->room < chunk->length) {
                        char *bigger = (char *)realloc(reader->buffer, chunk->length);
                        if (bigger == NULL) {
                            PassOn(spread, NULL, 1, 0, ENOMEM);
                            return;
                        }
                        reader->buffer = bigger;
                        reader->room = chunk->length;
                    }
                    memcpy(reader->buffer, chunk->text, chunk->length);
                    reader->end = chunk->length;
                    PassOn(spread, NULL, 1, 1, 0);
                    return;
                }
                continue;
            }
            if (spread->stop.load(std::memory_order_relaxed)) {
                atEnd = 1; /* what is read still ends its line */
                break;
            }
            if (waited && AfterLastBreak(chunk) > 0)
                break; /* a slow input: its lines are shown as they come */
            size_t want = chunk->room - chunk->length;
            int64_t got = reader->read(reader->context, chunk->text + chunk->length, want);
            if (got < 0) {
                failure = errno ? errno : EIO;
                atEnd = 1;
            } else if (got == 0) {
                atEnd = 1;
            } else {
                chunk->length += (size_t)got;
                waited = (size_t)got < want;
                if (chunk->length >= spread->chunkText && AfterLastBreak(chunk) > 0)
                    break;
            }
        }
        if (atEnd) {
            carried = 0;
            if (chunk->length > 0)
                PassOn(spread, chunk, 0, 0, 0);
            PassOn(spread, NULL, 1, 0, failure);
            return;
        }
        size_t cut = AfterLastBreak(chunk);
        /* The bytes after the cut begin the next chunk: kept aside, so that
         * this one goes on at once. */
        carried = chunk->length - cut;
        chunk->length = cut;
        if (Grow((void **)&spread->spare, &spread->spareRoom, 0, carried, 1) != 0) {
            PassOn(spread, NULL, 1, 0, ENOMEM);
            return;
        }
        if (carried > 0)
            memcpy(spread->spare, chunk->text + cut, carried);
        carry = spread->spare;
        PassOn(spread, chunk, 0, 0, 0);
    }
}

/* ---- The caller's thread: the chunks in order, to the sink. ---- */

static void Follow(const Language *language, const Piece *piece, const Chunk *chunk,
                   WalkPlace *place)
{
    if (piece->kind == PIECE_TOKENS) {
        const MeasuredToken *last = &chunk->tokens[piece->itemAt + piece->count - 1];
        place->state = last->state;
        place->commentIndex = last->commentIndex;
    } else if (piece->kind == PIECE_TOKEN) {
        place->state = chunk->views[piece->itemAt].state;
        place->commentIndex = chunk->views[piece->itemAt].commentIndex;
    } else {
        EndLineState(language, &place->state, &place->commentIndex);
        place->line++;
    }
}

/* A chunk painted ahead to the sink, from *place: its lines walked again
 * here up to the first that began in the state guessed, then the painted
 * bytes from that line on. */
static void HandPainted(Spread *spread, const Chunk *chunk, WalkPlace *place)
{
    const WalkSink *sink = spread->sink;
    WalkPlace guess = WALK_START;
    size_t k = 0, lineAt = 0;
    while (k < chunk->markCount &&
           (guess.state != place->state || guess.commentIndex != place->commentIndex)) {
        const LineMark *mark = &chunk->marks[k++];
        WalkLines(spread->language, sink, chunk->text + lineAt, mark->textEnd - lineAt, place);
        guess.state = mark->state;
        guess.commentIndex = mark->commentIndex;
        lineAt = mark->textEnd;
    }
    if (k < chunk->markCount) {
        size_t from = k ? chunk->marks[k - 1].paintedEnd : 0;
        const LineMark *last = &chunk->marks[chunk->markCount - 1];
        spread->copies->take(sink->context, chunk->painted.data + from,
                             chunk->painted.length - from, chunk->markCount - k);
        place->state = last->state;
        place->commentIndex = last->commentIndex;
        place->line += chunk->markCount - k;
    }
    sink->waiting(sink->context);
}

/* The chunk to the sink, from *place, which it leaves after the chunk. */
static void HandChunk(Spread *spread, const Chunk *chunk, WalkPlace *place)
{
    const Language *language = spread->language;
    const WalkSink *sink = spread->sink;
    if (spread->copies && chunk->paintedWhole) {
        HandPainted(spread, chunk, place);
        return;
    }
    if (chunk->unrecorded || spread->copies) {
        WalkLines(language, sink, chunk->text, chunk->length, place);
        sink->waiting(sink->context);
        return;
    }
    /* Lines begun in another state than guessed are walked again here. */
    WalkPlace guess = WALK_START;
    size_t i = 0, lineAt = 0;
    while (i < chunk->pieceCount &&
           (guess.state != place->state || guess.commentIndex != place->commentIndex)) {
        size_t end = i;
        while (chunk->pieces[end].kind != PIECE_LINE_END)
            Follow(language, &chunk->pieces[end++], chunk, &guess);
        Follow(language, &chunk->pieces[end], chunk, &guess);
        size_t lineEnd = chunk->pieces[end].textAt + (size_t)chunk->pieces[end].count;
        WalkLines(language, sink, chunk->text + lineAt, lineEnd - lineAt, place);
        i = end + 1;
        lineAt = lineEnd;
    }
    /* The rest as recorded: its views numbered from the true line. */
    uint64_t shift = place->line - guess.line;
    for (; i < chunk->pieceCount; i++) {
        const Piece *piece = &chunk->pieces[i];
        const char *text = chunk->text + piece->textAt;
        if (piece->kind == PIECE_TOKENS) {
            sink->tokens(sink->context, text, chunk->tokens + piece->itemAt, piece->count);
        } else if (piece->kind == PIECE_TOKEN) {
            TokenView view = chunk->views[piece->itemAt];
            view.text = text;
            view.line += shift;
            sink->token(sink->context, &view);
        } else {
            sink->lineEnd(sink->context, text, piece->count);
        }
        Follow(language, piece, chunk, place);
    }
    sink->waiting(sink->context);
}

/* 0 once every chunk is handed out; 1 when a long line's rest is the
 * caller's to walk. */
static int HandChunks(Spread *spread, WalkPlace *place)
{
    const WalkSink *sink = spread->sink;
    for (;;) {
        Chunk *chunk;
        {
            std::unique_lock<std::mutex> hold(spread->lock);
            spread->toHand.wait(hold, [spread] {
                return (spread->handed < spread->read &&
                        spread->chunks[spread->handed % spread->slots].measured) ||
                       (spread->readDone && spread->handed == spread->read);
            });
            if (spread->handed == spread->read)
                return spread->longLine;
            chunk = &spread->chunks[spread->handed % spread->slots];
        }
        HandChunk(spread, chunk, place);
        if (sink->stop && *sink->stop)
            spread->stop.store(1, std::memory_order_relaxed);
        std::lock_guard<std::mutex> hold(spread->lock);
        spread->handed++;
        spread->toFill.notify_one();
    }
}

/* Threads to measure with, or 0 where they would gain nothing: without a
 * language, on one processor, or for an input whose first read did not
 * fill the buffer (a small file, or a slow input, whose lines are shown as
 * they come). GENSYN_THREADS, where set, says how many threads a walk may
 * take in all, the caller's and the reading one included: below 3, one. */
static int Measurers(const WalkReader *reader, const Language *language)
{
    if (language == NULL || reader->atEnd || reader->end < reader->room)
        return 0;
    unsigned long threads = std::thread::hardware_concurrency();
    const char *cap = getenv("GENSYN_THREADS");
    char *end;
    unsigned long wanted = cap && *cap ? strtoul(cap, &end, 10) : 0;
    if (wanted > 0 && *end == '\0')
        threads = wanted;
    if (threads < 3)
        return 0;
    return (int)std::min<unsigned long>(MAX_MEASURERS, threads - 2);
}

/* A copy of the sink for each measuring thread, where it has them all. */
static void MakeCopies(Spread *spread, const WalkCopies *copies)
{
    spread->copies = NULL;
    if (copies == NULL)
        return;
    int made = 0;
    while (made < spread->measurers && (spread->copy[made] = copies->make(spread->sink->context)))
        made++;
    if (made == spread->measurers) {
        spread->copies = copies;
        return;
    }
    while (made > 0)
        copies->free(spread->copy[--made]);
}

/* Runs the threads; -1 when none could start (nothing was read), else
 * what HandChunks says. */
static int Spreading(Spread *spread, WalkPlace *place)
{
    std::thread reading, measuring[MAX_MEASURERS];
    int started = 0;
    try {
        for (; started < spread->measurers; started++)
            measuring[started] = std::thread(MeasureChunks, spread, started);
    } catch (...) {
    }
    try {
        if (started > 0)
            reading = std::thread(ReadChunks, spread);
    } catch (...) {
    }
    int spreadOut = -1;
    if (reading.joinable()) {
        spreadOut = HandChunks(spread, place);
        reading.join();
    } else {
        PassOn(spread, NULL, 1, 0, 0); /* the measuring threads end */
    }
    for (int i = 0; i < started; i++)
        measuring[i].join();
    return spreadOut;
}

int WalkInput(WalkReader *reader, const Language *language, const WalkSink *sink)
{
    int measurers = Measurers(reader, language);
    Spread *spread = measurers > 0 ? new (std::nothrow) Spread() : NULL;
    if (spread == NULL)
        return WalkHere(reader, language, sink);
    spread->language = language;
    spread->reader = reader;
    spread->sink = sink;
    spread->measurers = measurers;
    spread->slots = measurers + 2;
    spread->chunkText = std::min((size_t)CHUNK_TEXT, std::max(reader->full / 4, (size_t)64));
    spread->chunks = (Chunk *)calloc((size_t)spread->slots, sizeof(Chunk));
    spread->stop.store(sink->stop && *sink->stop);
    spread->nextLine = 1;
    MakeCopies(spread, sink->copies);
    WalkPlace place = WALK_START;
    int spreadOut = spread->chunks ? Spreading(spread, &place) : -1;
    int result = 0, failure = spread->failure;
    if (spreadOut < 0) {
        result = WalkHere(reader, language, sink);
        failure = result != 0 ? errno : 0;
    } else if (spreadOut == 1) {
        result = WalkFrom(reader, language, sink, &place);
        failure = result != 0 ? errno : 0;
    } else {
        reader->end = 0;
        result = failure ? -1 : 0;
    }
    for (int i = 0; spread->copies && i < spread->measurers; i++)
        spread->copies->free(spread->copy[i]);
    for (int i = 0; spread->chunks && i < spread->slots; i++)
        FreeChunk(&spread->chunks[i]);
    free(spread->chunks);
    free(spread->spare);
    delete spread;
    errno = failure;
    return result;
}
