/* The small text helpers every part of the tool shares, written once. */
#ifndef GENSYN_HOST_TEXT_H
#define GENSYN_HOST_TEXT_H

#include <stddef.h>
#include <string>

/* The bytes with 'A'-'Z' folded, as the module compares names and keys. */
std::string Folded(const char *text, size_t length);
std::string Folded(const std::string &text);

/* A blank as the format and the tokens have it: space or tab. */
static inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

/* Edits between the two, a swap of neighbours counting as one: how near a
 * mistyped name is to a real one. */
size_t EditDistance(const std::string &a, const std::string &b);

/* Bytes as the tool shows a name or a quoted text: control bytes (C0, DEL,
 * and the C1 controls U+0080 to U+009F written in UTF-8) as \xNN, so no name
 * can move the cursor, set a title or begin a line of its own. Everything
 * else as it is. */
std::string Visible(const char *bytes, size_t length);
std::string Visible(const char *text);

#endif
