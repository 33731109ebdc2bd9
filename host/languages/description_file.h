/* A description as the tool keeps it: its text, read once, and the model
 * of it that every part of the tool reads; what the tool learns from it
 * without loading a module: the files it claims (its file types, and the
 * [Detection] section's whole names and #! interpreters), and the refusal
 * of start-up, said in the tool's words. */
#ifndef GENSYN_HOST_DESCRIPTION_FILE_H
#define GENSYN_HOST_DESCRIPTION_FILE_H

#include <stddef.h>
#include <stdint.h>
#include <memory>
#include <string>
#include <vector>

#include "../../format/model.h"

/* Larger descriptions are not read to choose a language: no real one comes
 * near, and a stray huge file must not cost every command its size. */
enum { CLAIMS_SIZE_LIMIT = 16 << 20 };

/* The text and its model, which points into the text and the names: kept
 * behind a pointer so that neither moves. */
struct Description {
    std::string text; /* the file's bytes; a NUL follows them */
    DescriptionNames names;
    DescriptionModel model;
};

/* Reads path (at most limit bytes) and parses it with the names of the
 * module's string table. Null with errno set when it cannot be read. */
std::shared_ptr<const Description> ReadDescription(const char *path, size_t limit);

/* The same for bytes already read. */
std::shared_ptr<const Description> ParseDescriptionText(const char *bytes, size_t size,
                                                        const DescriptionNames *names);

struct DescriptionClaims {
    std::vector<std::string> types;        /* as the module stores them */
    std::vector<std::string> names;        /* Names=: whole file names */
    std::vector<std::string> interpreters; /* Interpreters=: #! names */
};

/* The names as the module's string table holds them, for reading a
 * description without a module loaded. */
void BuiltInDescriptionNames(DescriptionNames *names);

enum { DETECTION_SEPARATOR = ';' }; /* between the names of a value */

void ReadClaims(const DescriptionModel *model, DescriptionClaims *claims);

struct Refusal {
    int32_t line; /* from 1; 0 when the whole file is at fault */
    std::string text;
};

/* 1 with the refusal filled when start-up would refuse the description,
 * else 0. */
int FindRefusal(const DescriptionModel *model, Refusal *refusal);

#endif
