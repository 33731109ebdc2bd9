/* The tool's small text helpers. */
#include "cli/text.h"

#include <string.h>
#include <algorithm>
#include <vector>

#include "../../format/bytes.h"

// Folds, compares and displays byte strings, for names that are matched loosely or shown to
// people. The functions keep no state and take lengths where bytes may include a zero; the shorter
// overloads work the length out and forward.
std::string Folded(const char *text, size_t length)
{
    std::string folded(text, length);
    for (char &c : folded)
        c = (char)FoldByte((unsigned char)c);
    return folded;
}

std::string Folded(const std::string &text) { return Folded(text.data(), text.size()); }

size_t EditDistance(const std::string &a, const std::string &b)
{
    size_t width = b.size() + 1;
    std::vector<size_t> d((a.size() + 1) * width);
    for (size_t i = 0; i <= a.size(); i++)
        for (size_t j = 0; j <= b.size(); j++) {
            size_t &cell = d[i * width + j];
            if (i == 0 || j == 0) {
                cell = i + j;
                continue;
            }
            // Cheapest of dropping a byte of a, adding one of b, or replacing one, which is free
            // when they match.
            cell = std::min({d[(i - 1) * width + j] + 1, d[i * width + j - 1] + 1,
                             d[(i - 1) * width + j - 1] + (a[i - 1] != b[j - 1])});
            // "hsow" to "show": at i = j = 2 the swap costs d[0][0] + 1 = 1, where two
            // replacements would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                cell = std::min(cell, d[(i - 2) * width + j - 2] + 1);
        }
    return d.back();
}

// Tests left first, so a final 0xC2 never causes a read past the end.
static bool IsC1Pair(const unsigned char *at, size_t left)
{
    return left >= 2 && at[0] == 0xC2 && at[1] >= 0x80 && at[1] <= 0x9F;
}

std::string Visible(const char *bytes, size_t length)
{
    static const char hex[] = "0123456789abcdef";
    const unsigned char *b = (const unsigned char *)bytes;
    std::string shown;
    for (size_t i = 0; i < length; i++) {
        // Doubles as the count of extra bytes: C2 9B gives 1, and both bytes come out, as
        // \xc2\x9b.
        int pair = IsC1Pair(b + i, length - i);
        if (b[i] >= 0x20 && b[i] != 0x7F && !pair) {
            shown += (char)b[i];
            continue;
        }
        for (int k = 0; k <= pair; k++) {
            unsigned char c = b[i + (size_t)k];
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 15];
        }
        i += (size_t)pair;
    }
    return shown;
}

std::string Visible(const char *text) { return Visible(text, strlen(text)); }
