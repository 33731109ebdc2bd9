/* The sink show and html share: one walk, each token's drawn style chosen
 * once, a span opened and closed where the style changes and at every line
 * end, line numbers, tabs and control bytes. The two differ only in the
 * text of a span's opening and closing and in how bytes are written. */
#ifndef GENSYN_HOST_PAINT_H
#define GENSYN_HOST_PAINT_H

#include <string>

#include "render/colours.h"
#include "render/output.h"
#include "input/walk.h"

enum { MAX_PAINTED_STYLES = 64 };

/* How the text of a token is written. */
enum PaintText {
    TEXT_RAW,      /* as it is */
    TEXT_TERMINAL, /* control bytes but tab as ^X (DEL ^?), C1 controls as <U+009B> */
    TEXT_HTML,     /* &, <, >, " as entities; control bytes as their pictures */
};

struct Painter {
    Output *out;
    std::string open[MAX_PAINTED_STYLES]; /* empty: nothing drawn */
    StyleLook looks[MAX_PAINTED_STYLES];
    int32_t count;
    std::string close;   /* ends any open span */
    int openCloses;      /* an opening ends the span before it (terminal escapes) */
    PaintText text;
    int tabs;            /* expand tabs to this width; 0 leaves them */
    int numbers;         /* 1: terminal numbers, 2: plain ones, 3: page anchors drawn
                          * by the style sheet, 4: page anchors with their text */
    int current;         /* the style whose span is open, or PLAIN_STYLE */
    int heldLead;        /* a 0xC2 ending the last text, not yet written */
    const char *run;     /* raw text of tokens not yet written, one after another */
    size_t runLength;
    int atLineStart;
    uint64_t line;       /* of the next line end */
    uint64_t column;     /* for tabs: characters of the line so far */
};

/* Clears the styles: every token plain until SetPaintStyle. */
void ResetPainter(Painter *painter, int32_t count);
void SetPaintStyle(Painter *painter, int32_t style, const std::string &open, int onBlanks);

/* The sink for the walk, over painter. */
WalkSink PaintSink(Painter *painter);

/* Closes what is open (after a failed walk, the walk has ended the line). */
void EndPainting(Painter *painter);

#endif
