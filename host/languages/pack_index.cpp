/* The pack's index: one line per description, its name, size, time and
 * the three lists of its claims, each field escaped and ended by a tab. */
#include "languages/pack_index.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "os/host_os.h"
#include "os/paths.h"

/* The first line: a changed layout is no index to an older tool. */
static const char k_indexHeader[] = "gensyn claims index 1\n";

// ReadPackIndex takes the whole index into memory in one read, so the read is given this bound: 16
// << 20 is 16777216 bytes.
enum { INDEX_SIZE_LIMIT = 16 << 20 };

// Called by HostListFolder for the entries of a folder; context must point to the vector of names
// that WritePackIndex passes in. The suffix is cut off, so LANG.INI would be kept as LANG, the
// form the index is keyed by.
static void CollectDescription(const char *name, void *context)
{
    if (HasSuffix(name, DESCRIPTION_SUFFIX, 0))
        ((std::vector<std::string> *)context)
            ->push_back(std::string(name, strlen(name) - DESCRIPTION_SUFFIX_LENGTH));
}

// A tab, line feed, carriage return or backslash inside the field is written as a backslash and a
// letter or second backslash. Raw tabs and line feeds therefore only end fields and lines, which
// is what SplitFields and ParseIndex split on. An empty field is a lone tab and is read back as
// empty.
static void PutField(std::string *line, const std::string &field)
{
    for (char c : field) {
        if (c == '\\' || c == '\t' || c == '\n' || c == '\r') {
            *line += '\\';
            *line += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
        } else
            *line += c;
    }
    *line += '\t';
}

// The count goes first because nothing else marks where a list ends: two items a and b take three
// fields, 2, a and b, and an empty list is the single field 0. TakeList reads this form.
static void PutList(std::string *line, const std::vector<std::string> &list)
{
    PutField(line, std::to_string(list.size()));
    for (const std::string &item : list)
        PutField(line, item);
}

// The text is built in full before path is opened, so a description that cannot be stamped or read
// fails the whole call and leaves an index already at path as it was.
int WritePackIndex(const char *folder, const char *path)
{
    std::vector<std::string> names;
    if (HostListFolder(folder, CollectDescription, &names) != 0)
        return -1;
    // Sorting makes the order of the lines independent of the order in which the system lists the
    // folder.
    std::sort(names.begin(), names.end());
    std::string text = k_indexHeader;
    for (const std::string &name : names) {
        std::string description = Join(folder, name, DESCRIPTION_SUFFIX);
        uint64_t size;
        int64_t changed;
        // The stamp is taken before the description is read. Should the file be changed in
        // between, the entry holds the earlier stamp, so the claims are not matched to a file with
        // a newer one.
        if (HostFileStamp(description.c_str(), &size, &changed) != 0)
            return -1;
        std::shared_ptr<const Description> read =
            ReadDescription(description.c_str(), CLAIMS_SIZE_LIMIT);
        if (!read)
            return -1;
        DescriptionClaims claims;
        ReadClaims(&read->model, &claims);
        std::string line;
        PutField(&line, name);
        PutField(&line, std::to_string(size));
        PutField(&line, std::to_string(changed));
        PutList(&line, claims.types);
        PutList(&line, claims.names);
        PutList(&line, claims.interpreters);
        text += line + '\n';
    }
    FILE *out = fopen(path, "wb");
    if (out == NULL)
        return -1;
    // Output is buffered, so an error may show only when the stream is closed; both results count,
    // and the stream is closed even after a short write.
    int failed = fwrite(text.data(), 1, text.size(), out) != text.size();
    if (fclose(out) != 0)
        failed = 1;
    return failed ? -1 : 0;
}

/* A line's fields, unescaped, into the first *count of fields (their
 * strings kept from line to line); 0, or -1 for what this tool does not
 * write. */
static int SplitFields(const char *at, const char *end, std::vector<std::string> *fields,
                       size_t *count)
{
    *count = 0;
    // NULL means that no field is open: at the start of the line and after each tab. The next
    // character, even another tab, opens a new field.
    std::string *field = NULL;
    while (at < end) {
        if (field == NULL) {
            // The vector grows only when this line has more fields than it has room for and never
            // shrinks, so strings past *count may be left from an earlier line. Callers must go by
            // *count, not by the vector's size.
            if (*count == fields->size())
                fields->emplace_back();
            field = &(*fields)[(*count)++];
            field->clear();
        }
        const char *run = at;
        while (at < end && *at != '\t' && *at != '\\')
            at++;
        field->append(run, (size_t)(at - run));
        if (at == end)
            return -1; /* a field not ended by its tab */
        if (*at++ == '\t') {
            field = NULL;
            continue;
        }
        if (at == end)
            return -1;
        switch (*at++) {
        case '\\': *field += '\\'; break;
        case 't': *field += '\t'; break;
        case 'n': *field += '\n'; break;
        case 'r': *field += '\r'; break;
        default: return -1;
        }
    }
    // A field still open here means the line ended just after an escape, without its tab. An empty
    // line gives 0 with no fields, which ParseIndex refuses by its count.
    return field == NULL ? 0 : -1;
}

// Takes digits alone: an empty text, a sign or a blank gives -1, and *value is then left as it
// was.
static int ParseNumber(const std::string &text, int64_t *value)
{
    if (text.empty() || text.size() > 19)
        return -1;
    uint64_t parsed = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        parsed = parsed * 10 + (uint64_t)(c - '0'); /* 19 digits fit */
    }
    // Nineteen digits fit in 64 unsigned bits but not all of them in a signed number:
    // 9999999999999999999 passes the loop and is refused here.
    if (parsed > (uint64_t)INT64_MAX)
        return -1;
    *value = (int64_t)parsed;
    return 0;
}

// *at stands on the list's count and is moved past its last item. With the fields 2, a, b from
// position 3 and used at 6, the items are 4 and 5 and *at becomes 6. The count is held against
// used, since the vector may have older strings beyond it.
static int TakeList(const std::vector<std::string> &fields, size_t used, size_t *at,
                    std::vector<std::string> *list)
{
    int64_t count;
    if (*at >= used || ParseNumber(fields[*at], &count) != 0 || (uint64_t)count > used - *at - 1)
        return -1;
    list->assign(fields.begin() + (long)*at + 1, fields.begin() + (long)*at + 1 + (long)count);
    *at += 1 + (size_t)count;
    return 0;
}

// One bad line refuses the whole index, but entries of the lines before it are already in *index;
// the caller must clear it on -1.
static int ParseIndex(const char *text, size_t size, PackIndex *index)
{
    size_t headerLength = sizeof k_indexHeader - 1;
    if (size < headerLength || memcmp(text, k_indexHeader, headerLength) != 0)
        return -1;
    std::vector<std::string> fields;
    size_t used;
    for (const char *at = text + headerLength, *end = text + size; at < end;) {
        const char *lineEnd = (const char *)memchr(at, '\n', (size_t)(end - at));
        // Six is the shortest line: name, size, time and the counts of three empty lists. The
        // check must come before fields[1] and fields[2] are looked at.
        if (lineEnd == NULL || SplitFields(at, lineEnd, &fields, &used) != 0 || used < 6)
            return -1;
        at = lineEnd + 1;
        IndexedClaims entry;
        int64_t size64;
        size_t next = 3;
        // The lists must be taken in the order WritePackIndex puts them, starting at field 3.
        // Fields left over after the third list refuse the line.
        if (ParseNumber(fields[1], &size64) != 0 || ParseNumber(fields[2], &entry.changed) != 0 ||
            TakeList(fields, used, &next, &entry.claims.types) != 0 ||
            TakeList(fields, used, &next, &entry.claims.names) != 0 ||
            TakeList(fields, used, &next, &entry.claims.interpreters) != 0 || next != used)
            return -1;
        entry.size = (uint64_t)size64;
        (*index)[fields[0]] = std::move(entry);
    }
    return 0;
}

void ReadPackIndex(const char *folder, PackIndex *index)
{
    index->clear();
    std::string path = Join(folder, PACK_INDEX_NAME, NULL);
    char *bytes;
    size_t size;
    if (path.empty() || HostReadRegular(path.c_str(), INDEX_SIZE_LIMIT, &bytes, &size) != 0)
        return;
    if (ParseIndex(bytes, size, index) != 0)
        index->clear();
    free(bytes);
}

/* As finely as both times are kept: a copy that keeps whole seconds (an
 * install, an archive) is still the file indexed. */
static bool SameTime(int64_t a, int64_t b)
{
    const int64_t second = 1000000000;
    // Times count nanoseconds. If either is a whole second, only seconds are compared: 5000000000
    // matches 5300000000, while 5100000000 and 5300000000 differ.
    if (a % second == 0 || b % second == 0)
        return a / second == b / second;
    return a == b;
}

/* Whether the entry was made of the file of that size and time. */
static bool Stamped(const IndexedClaims &entry, uint64_t size, int64_t changed)
{
    return size == entry.size && SameTime(changed, entry.changed);
}

// An entry whose stamp differs stays in the index and *claims is left alone.
int TakeIndexedClaims(PackIndex *index, const std::string &name, uint64_t size, int64_t changed,
                      DescriptionClaims *claims)
{
    auto found = index->find(name);
    if (found == index->end() || !Stamped(found->second, size, changed))
        return 0;
    *claims = std::move(found->second.claims);
    // The claims have just been moved from, so the entry goes too; a second call for the same name
    // returns 0.
    index->erase(found);
    return 1;
}

// The file is stamped only once its name is found in the index, so a name without an entry costs
// no file access. The claims are copied, and the index can be asked again.
int IndexedClaimsOf(const PackIndex &index, const std::string &name, const char *path,
                    DescriptionClaims *claims)
{
    uint64_t size;
    int64_t changed;
    auto found = index.find(name);
    if (found == index.end() || HostFileStamp(path, &size, &changed) != 0 ||
        !Stamped(found->second, size, changed))
        return 0;
    *claims = found->second.claims;
    return 1;
}
