/* What the tool learns from a description's text without loading a module:
 * the files it claims (its file types, and the host-only [Detection]
 * section's whole names and #! interpreters), and whether start-up would
 * refuse it, with the line that makes it refuse. Read with the format's
 * reader. */
#ifndef GENSYN_HOST_DESCRIPTION_FACTS_H
#define GENSYN_HOST_DESCRIPTION_FACTS_H

#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

#include "../../loader/names.h"

/* Larger descriptions are not read to choose a language: no real one comes
 * near, and a stray huge file must not cost every command its size. */
enum { CLAIMS_SIZE_LIMIT = 16 << 20 };

struct DescriptionClaims {
    std::vector<std::string> types;        /* as the module stores them */
    std::vector<std::string> names;        /* Names=: whole file names */
    std::vector<std::string> interpreters; /* Interpreters=: #! names */
};

/* The names as the module's string table holds them, for reading a
 * description without a module loaded. */
void BuiltInDescriptionNames(DescriptionNames *names);

/* The host-only section and its keys; the module never reads them. */
extern const char k_detectionSection[];
extern const char k_namesKey[];
extern const char k_interpretersKey[];
enum { DETECTION_SEPARATOR = ';' }; /* between the names of a value */

/* Whether the entry's key is key: the tool's keys are whole keys, not
 * prefixes, for the claims and the linter alike. */
struct EntryLine;
bool IsDetectionKey(const EntryLine &entry, const char *key);

/* text ends with a NUL (the first NUL ends it, as for the module). */
void ReadClaims(const char *text, const DescriptionNames *names, DescriptionClaims *claims);

struct Refusal {
    int32_t line; /* from 1; 0 when the whole file is at fault */
    std::string text;
};

/* 1 with the refusal filled when start-up would refuse the text, else 0. */
int FindRefusal(const char *text, const DescriptionNames *names, Refusal *refusal);

#endif
