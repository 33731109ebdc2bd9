/* Diagnostics for descriptions. */
#include "lsp/diagnostics.h"

#include <string.h>

#include "languages/description_file.h"
#include "lint/check_rules.h"
#include "lsp/positions.h"
#include "os/paths.h"

// Turns the parse and lint results of one text into the JSON diagnostics a client shows. The text
// is parsed afresh on each call; a refusal comes first, then the findings in line order. The text
// decides what is reported and the document's lines only where, so both must hold the same content
// for the ranges to fit.
enum { DIAGNOSTIC_ERROR = 1, DIAGNOSTIC_WARNING = 2 };

int IsDescriptionDocument(const std::string &path, const std::string &text)
{
    if (!HasSuffix(path.c_str(), DESCRIPTION_SUFFIX, 1))
        return 0;
    DescriptionNames names;
    BuiltInDescriptionNames(&names);
    DescriptionModel model;
    ParseDescription(text.c_str(), &names, &model);
    // A header line of 0 means the section is absent. SECTION_DETECTION alone is not enough to
    // make the file a description.
    for (int s = 0; s < SECTION_COUNT; s++)
        if (s != SECTION_DETECTION && model.sections[s].headerLine != 0)
            return 1;
    return 0;
}

/* The whole of a line (from 1; 0: the first) in the document's columns. */
static Json LineRange(const Document *document, int32_t line)
{
    size_t index = line > 0 ? (size_t)line - 1 : 0;
    if (index >= document->lines.size())
        index = document->lines.size() - 1;
    const std::string &text = document->lines[index].text;
    ColumnCursor cursor = {0, 0};
    // Running the cursor over the whole line gives its end in the client's units, not bytes.
    AdvanceToByte(text.data(), text.size(), document->encoding, &cursor, text.size());
    return Json{{"start", {{"line", index}, {"character", 0}}},
                {"end", {{"line", index}, {"character", cursor.units}}}};
}

static Json Diagnostic(const Document *document, int32_t line, int severity,
                       const std::string &text)
{
    return Json{{"range", LineRange(document, line)},
                {"severity", severity},
                {"source", "gensyn"},
                {"message", text}};
}

Json DescriptionDiagnostics(const Document *document, const std::string &text, int *refused)
{
    Json diagnostics = Json::array();
    DescriptionNames names;
    BuiltInDescriptionNames(&names);
    std::shared_ptr<const Description> description =
        ParseDescriptionText(text.data(), text.size(), &names);
    Refusal refusal;
    *refused = FindRefusal(&description->model, &refusal);
    // A refusal does not stop the lint, so its error and the warnings can appear together.
    if (*refused)
        diagnostics.push_back(Diagnostic(document, refusal.line, DIAGNOSTIC_ERROR, refusal.text));
    std::vector<Finding> findings;
    FindProblems(&description->model, text.size(), &findings);
    for (const Finding &finding : findings)
        diagnostics.push_back(Diagnostic(document, finding.line, DIAGNOSTIC_WARNING, finding.text));
    return diagnostics;
}
