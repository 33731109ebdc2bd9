/* The formatters behind show and html, in one table: what a document, a
 * file and a line's gutter hold and how each style is drawn, for a
 * terminal and for a page. A command fills the settings, chooses one and
 * hands it its files; the painter does the text. */
#ifndef GENSYN_HOST_FORMATTER_H
#define GENSYN_HOST_FORMATTER_H

#include <string>
#include <vector>

#include "cli/cli.h"
#include "render/changes.h"
#include "render/lines.h"
#include "render/output.h"
#include "render/paint.h"
#include "render/themes.h"

enum FormatterKind { FORMAT_TERMINAL, FORMAT_HTML };

struct RenderSettings {
    const Theme *theme; /* for a page, null: light, and dark for readers who prefer it */
    int number;         /* number the lines */
    int tabs;           /* expand tabs to this width; 0 leaves them */
    int from1252;       /* text that is not UTF-8 is code page 1252, written as UTF-8 */
    /* The terminal's. */
    int colour;          /* draw the styles at all */
    ColourDepth depth;
    int headers;         /* the name and language before each file */
    int visibleControls; /* control bytes as ^X and <U+009B> */
    int showAll;         /* blanks and line ends made visible too */
    int grid;            /* a rule under each header, one between numbers and text */
    int columns;         /* of the terminal, for the rule and wrapping */
    int wrap;            /* wrap long lines under the gutter, not under the numbers */
    int changes;         /* git's change markers in the gutter */
    std::vector<LineRange> marked; /* lines drawn marked (-H) */
    /* The page's. */
    int fragment;  /* the text and its style sheet, no page around them */
    int inlineCss; /* styles in each element, not classes */
    const char *encoding;
    const char *title;                      /* or null: the files' names */
    std::vector<const char *> files;        /* every file's name, in order */
    std::vector<const Language *> languages; /* every file's, for the style sheet */
};

struct Formatter;

/* The page's gutter for a line (html.cpp). */
struct PageGutter {
    std::string pieces[4]; /* around the number, which stands three times */
    std::string text;      /* the gutter of line */
    size_t at[3];          /* where the number stands in text */
    size_t digits;
    uint64_t line;         /* 0: text holds none */
};

struct Render {
    const Formatter *formatter;
    RenderSettings settings;
    Output *out;
    Painter painter;
    WalkSink sink;
    size_t filesBegun;
    int32_t stylesAside; /* the painter's styles while a marked line is drawn without them */
    FileChanges fileChanges; /* the file's, with settings.changes: set before BeginFile */
    /* The terminal's numbers as drawn for gutterLine (0: none yet), the
     * number's digits ending at digitsEnd: the next line's is counted up
     * in place. */
    char gutterNumber[64];
    size_t gutterLength, digitsBegin, digitsEnd;
    uint64_t gutterLine;
    PageGutter pageGutter;
};

struct Formatter {
    void (*start)(Render *render); /* the painter's form, closing and gutter */
    void (*beginDocument)(Render *render);
    /* Sets the painter for the file's language and writes what comes
     * before its text. */
    void (*beginFile)(Render *render, const char *name, const Language *language);
    void (*endFile)(Render *render);
    void (*endDocument)(Render *render);
};

/* The table's rows, each in its own file. */
extern const Formatter g_terminalFormatter;
extern const Formatter g_htmlFormatter;

/* settings filled first; out open. */
void StartRender(Render *render, FormatterKind kind, Output *out);
/* Lets the walk paint lines ahead with copies of the render (ahead.cpp). */
void OfferCopies(Render *render);
void BeginDocument(Render *render);
/* The language to walk the file with (null when styles are not drawn);
 * the walk goes to render->sink. utf8: the file's text is UTF-8. */
const Language *BeginFile(Render *render, const char *name, const Language *language, int utf8);
void EndFile(Render *render);
void EndDocument(Render *render);

/* The page's style sheet alone. */
void WriteStyleSheet(Render *render);
/* Whether browsers know the encoding a page declares: only those that keep
 * ASCII, since the bytes are written as they are. */
int IsPageEncoding(const char *name);

/* The terminal's own decisions, before a render starts. */
int WantsColour(ColourWhen when);
/* The terminal shows UTF-8, as its locale says. */
int TerminalIsUtf8(void);
ColourDepth TerminalDepth(void);

#endif
