/* The formatter table and the calls a command makes through it. */
#include "render/formatter.h"

// Passes each step of a render to the chosen formatter; the rows stand in the order of
// FormatterKind, which indexes them. StartRender comes first, then BeginDocument, a BeginFile and
// EndFile around each file's text, and EndDocument.
static const Formatter *const k_formatters[] = {&g_terminalFormatter, &g_htmlFormatter};

void StartRender(Render *render, FormatterKind kind, Output *out)
{
    render->formatter = k_formatters[kind];
    render->out = out;
    render->filesBegun = 0;
    render->painter.gutter = NULL;
    render->painter.endLine = NULL;
    render->painter.owner = render;
    render->formatter->start(render);
    render->sink = PaintSink(&render->painter);
    // After the sink is assigned, which would otherwise overwrite the copies set here.
    OfferCopies(render);
}

void BeginDocument(Render *render) { render->formatter->beginDocument(render); }

const Language *BeginFile(Render *render, const char *name, const Language *language, int utf8)
{
    render->formatter->beginFile(render, name, language);
    PaintFrom1252(&render->painter, render->settings.from1252 && !utf8);
    // Counted after beginFile, which reads it as the file's index from 0.
    render->filesBegun++;
    return render->painter.count > 0 ? language : NULL;
}

void EndFile(Render *render)
{
    EndPainting(&render->painter);
    render->formatter->endFile(render);
}

void EndDocument(Render *render) { render->formatter->endDocument(render); }
