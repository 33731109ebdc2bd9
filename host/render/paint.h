/* The painter: the sink both formatters share. One walk, each token's drawn
 * style chosen once, a span opened and closed where the style changes and
 * at every line end, a gutter at each line's start, tabs expanded. What a
 * span's opening and closing are, which bytes are written otherwise and
 * what the gutter holds is the formatter's (render/formatter.h). */
#ifndef GENSYN_HOST_PAINT_H
#define GENSYN_HOST_PAINT_H

#include <string>

#include "render/colours.h"
#include "render/output.h"
#include "input/walk.h"

enum { MAX_PAINTED_STYLES = 64 };

struct Painter;

/* A way of writing the text's bytes: those marked in special are handed to
 * write, the others pass as they are. A byte marked with PAINT_LEAD may
 * begin a two-byte control (UTF-8 C1), which write receives as its second
 * byte with lead set; so does a code page 1252 byte that is a C1 control
 * there too. */
enum { PAINT_SPECIAL = 1, PAINT_LEAD = 2, PAINT_1252 = 3 };
struct TextForm {
    unsigned char special[256];
    void (*write)(Painter *painter, unsigned char c, int lead);
};

/* A gutter drawn at each line's start, before the line's text. */
typedef void (*PaintGutter)(Painter *painter);

struct Painter {
    Output *out;
    std::string open[MAX_PAINTED_STYLES]; /* empty: nothing drawn */
    StyleLook looks[MAX_PAINTED_STYLES];
    /* By token style: the style it is drawn in, or KEEPS_CURRENT for blanks
     * that look the same in any; DrawnStyle's answers, looked up. */
    int drawn[MAX_PAINTED_STYLES];
    int32_t count;
    std::string close;   /* ends any open span */
    int openCloses;      /* an opening ends the span before it (terminal escapes) */
    const TextForm *form;
    unsigned char special[256]; /* the form's, with tab when tabs expand */
    int tabs;            /* expand tabs to this width; 0 leaves them */
    int asIs;            /* whole runs at a time, each through the form's table */
    int asciiPlain;      /* no printable ASCII byte is written otherwise */
    int tabsOnly;        /* only tabs are, and nothing wraps */
    uint64_t wrapAt;     /* a line's text wraps after this many columns; 0 never */
    std::string wrapIndent; /* what starts each continuation row, under the gutter */
    PaintGutter gutter;  /* or null */
    /* Before each line break, after the line's last span closed; or null. */
    void (*endLine)(Painter *painter, const char *lineBreak, int32_t length);
    void *owner;         /* the formatter's, for gutter and endLine */
    std::string anchor;  /* before a line's number in its name: "f2-" in a page of several files */
    int current;         /* the style whose span is open, or PLAIN_STYLE */
    int heldLead;        /* a lead byte ending the last text, not yet written */
    const char *run;     /* text of tokens not yet written, one after another */
    size_t runLength;
    /* Blanks after a span that look the same outside it: written inside
     * only if the same style follows, so no span ends in blanks. */
    const char *blank;
    size_t blankLength;
    int atLineStart;
    uint64_t line;       /* of the next line end */
    uint64_t column;     /* for tabs: characters of the line's text so far */
    const char *uncounted; /* with tabsOnly, written text the column does not count yet */
    size_t uncountedLength;
    const char *plainText, *plainEnd; /* with tabsOnly, text seen to hold no tab */
};

/* The text forms: as it is, for a terminal (controls but tab as ^X, C1
 * controls as <U+009B>), for a page (&, <, >, " as entities, controls as
 * their pictures). */
extern const TextForm *const g_rawText;
extern const TextForm *const g_terminalText;
extern const TextForm *const g_htmlText;
/* The terminal's, with blanks made visible too: a space as a middle dot, a
 * tab as an arrow in its first column. */
extern const TextForm *const g_visibleText;

/* Sets how the painter writes, for every file after. */
void StartPainter(Painter *painter, Output *out, const TextForm *form, int tabs);
/* Wraps the text after columns, each continuation row starting with
 * indent (0: no wrapping). */
void PaintWrapped(Painter *painter, uint64_t columns, const std::string &indent);
/* From now on the text's bytes from 0x80 are code page 1252 (as the module
 * reads them), written as UTF-8; or not. */
void PaintFrom1252(Painter *painter, int on);
/* Clears the styles: every token plain until SetPaintStyle. */
void ResetPainter(Painter *painter, int32_t count);
void SetPaintStyle(Painter *painter, int32_t style, const std::string &open, int onBlanks);

/* For gutters: the line's number in decimal, right-aligned in at least
 * width places; returns where it starts in the room's end. */
char *LineNumber(uint64_t line, int width, char *end);

/* The sink for the walk, over painter. */
WalkSink PaintSink(Painter *painter);

/* Closes what is open (after a failed walk, the walk has ended the line). */
void EndPainting(Painter *painter);

#endif
