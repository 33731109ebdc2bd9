/* Fuzzes the description model on arbitrary descriptions, against start-up
 * run on the same bytes: the model refuses exactly when start-up does, at
 * a line that holds the key at fault; the file types the tool claims from
 * it are the list start-up builds; and every finding of the linter names a
 * line of the file, in order. */
#include <string.h>
#include <string>
#include <vector>

#include "../engine/tables.h"
#include "lint/check_rules.h"
#include "languages/description_file.h"
#include "../format/model.h"
#include "fuzz_support.h"

static int32_t LineCount(const char *text)
{
    int32_t lines = 1;
    for (const char *c = text; *c; c++)
        lines += *c == '\n';
    return lines;
}

static const char *LineStart(const char *text, int32_t line)
{
    for (int32_t n = 1; n < line; n++)
        text = strchr(text, '\n') + 1;
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1 << 20) || FuzzWriteDescription(data, size) != 0)
        return 0;
    std::string text((const char *)data, size);
    DescriptionNames names;
    BuiltInDescriptionNames(&names);

    DescriptionModel model;
    int refused = ParseDescription(text.c_str(), &names, &model) != 0;
    Refusal refusal;
    FUZZ_CHECK(FindRefusal(&model, &refusal) == refused);
    int loaded = FuzzAttach();
    FUZZ_CHECK(refused == !loaded);
    int32_t lines = LineCount(text.c_str());
    if (refused) {
        FUZZ_CHECK(refusal.line >= 0 && refusal.line <= lines && !refusal.text.empty());
        if (refusal.line > 0) {
            const char *line = LineStart(text.c_str(), refusal.line);
            FUZZ_CHECK(model.refusal.key != KEY_NONE &&
                       LineHasKey(line, KeyName(&names, model.refusal.key)));
        }
    } else {
        DescriptionClaims claims;
        ReadClaims(&model, &claims);
        size_t at = 0;
        for (const char *t = g_syntax.fileTypes; t && *t; t += strlen(t) + 1, at++)
            FUZZ_CHECK(at < claims.types.size() && claims.types[at] == t);
        FUZZ_CHECK(at == claims.types.size());
    }
    FuzzDetach();

    std::vector<Finding> findings;
    FindProblems(&model, size, &findings);
    for (size_t i = 0; i < findings.size(); i++) {
        FUZZ_CHECK(findings[i].line >= 1 && findings[i].line <= lines + 1);
        FUZZ_CHECK(i == 0 || findings[i - 1].line <= findings[i].line);
        FUZZ_CHECK(!findings[i].text.empty());
    }
    return 0;
}
