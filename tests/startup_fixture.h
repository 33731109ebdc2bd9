// What the start-up suites share: lists as raw bytes, and the comment cases.
#ifndef GENSYN_TESTS_STARTUP_FIXTURE_H
#define GENSYN_TESTS_STARTUP_FIXTURE_H

#include <ostream>
#include <string>

#include "../engine/tables.h"

// The bytes of a list up to and including its closing empty string, as
// long as expected says; "<null>" for a missing list.
inline std::string Raw(const char *list, const std::string &expected)
{
    return list ? std::string(list, expected.size()) : "<null>";
}

const std::string kNull = "<null>";

struct CommentCase {
    const char *name;
    std::string section;  // the lines after [Comments]
    std::string begin;    // raw bytes, or kNull
    std::string end;      // raw bytes, or kNull
    int32_t endCount;
    UINT messageId;       // 0: loads
};

inline void PrintTo(const CommentCase &c, std::ostream *os) { *os << c.name; }

#endif
