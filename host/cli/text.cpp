/* The tool's small text helpers. */
#include "cli/text.h"

#include <algorithm>
#include <vector>

#include "../../format/bytes.h"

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
            cell = std::min({d[(i - 1) * width + j] + 1, d[i * width + j - 1] + 1,
                             d[(i - 1) * width + j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                cell = std::min(cell, d[(i - 2) * width + j - 2] + 1);
        }
    return d.back();
}
