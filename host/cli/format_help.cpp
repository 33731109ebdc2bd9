/* gensyn help format: the description format in short, for authors who have
 * the tool but not the sources (where docs/description-format.md tells it
 * whole, with examples that are tests). */
#include "cli/format_help.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "cli/report.h"

// Prints one fixed page of reference text and turns a failed write into an exit code. The page is
// a run of adjacent literals that join into one string, so each line needs its own \n, and moving
// a line moves it in the output. An escaped backslash or quote prints as one character: the
// Escape= line looks two columns too wide here, yet its note starts after 27 characters like its
// neighbours'. The function hands the whole string to stdio in one call, and its result travels
// through Dispatch to main, which flushes what is still buffered.
static const char k_format[] =
    "A language is one file, NAME.INI, of lines in sections:\n"
    "\n"
    "  [FileTypes]              required; section names are case-sensitive\n"
    "  Types=*.c;*.h            types by the part of a file's name after its last\n"
    "                           dot, or its whole name without one: Types=go and\n"
    "                           *.go claim x.go and a file named go; case is ignored\n"
    "  [Comments]\n"
    "  Beginning=/*|//|         every '|' ends a delimiter; the value must end in '|'\n"
    "  End=*/||                 paired by position; an empty End entry ends the\n"
    "                           comment at the end of its line\n"
    "  [Keywords]\n"
    "  while                    one keyword a line, matched whatever its case\n"
    "                           (as written with CaseSensitive=yes in [Options])\n"
    "  [Strings]                optional, like [Options]:\n"
    "  Beginning=\"|'|           string delimiters, paired with End by position\n"
    "  End=\"|'|\n"
    "  Escape=\\|\\|              per kind: the character that takes the next along\n"
    "  Multiline=no|no|         per kind: yes when it may go on past its line\n"
    "  Length=|1|               per kind: a literal of at most that many characters,\n"
    "                           or no string at all ('\"' is one, 'a opens nothing)\n"
    "  Sequences=|yes|          per kind with a Length: an escape sequence ('\\x7f',\n"
    "                           '\\u{1F600}') is one character\n"
    "  Continued=yes|no|        per kind: yes when its escape at the line's end goes on\n"
    "  Interpolation=${ $(||    per kind: openings of code inside it, parted by\n"
    "  InterpolationEnd=} )||   blanks, and their closings in the same order\n"
    "  Variables=$||            per kind: the mark of a bare name (\"$HOME\")\n"
    "  [Options]                values ignore case\n"
    "  CaseSensitive=yes        keywords match only as written\n"
    "  SplitPunctuation=yes     ';//' is ';' and a comment, '(\"' is '(' and a string\n"
    "  Numbers=yes              0x1F, 1.5e3, 10uL, 1_000 one Number token each\n"
    "  DigitSeparators='|       bytes that may stand between digits\n"
    "  WordCharacters=-|        bytes added to the word characters\n"
    "  Directives=#|            a line whose first non-blank is a mark: Preprocessor\n"
    "  Functions=yes            a word just before '(' names a Function\n"
    "  Definitions=def|fn|      so does the word after one of these\n"
    "  [Types] [Constants]      word lists like [Keywords], each with its own style\n"
    "  [Builtins]               (a word also in [Keywords] stays a keyword)\n"
    "  Nested=no|yes|           in [Comments], per kind: yes when it nests\n"
    "  Continuation=|\\|         in [Comments], per kind: a character that, ending the\n"
    "                           line, continues the comment on the next\n"
    "  [Detection]              for the tool only:\n"
    "  Names=CMakeLists.txt     whole file names (without a dot: in Types)\n"
    "  Interpreters=python3     programs of a '#!' first line\n"
    "\n"
    "Lines that begin with ';' are comments; keys ignore case; blanks and '=' after\n"
    "the first '=' are skipped, trailing blanks kept.\n"
    "\n"
    "Tokens: a run of blanks (space, tab), of word characters (letters and digits,\n"
    "'$', '#', '_'; beyond ASCII the letters of code page 1252, byte by byte), or of\n"
    "punctuation (every other byte), at most 1024 bytes. A keyword colours a token\n"
    "that equals it whole. A comment opens where a token begins with a Beginning\n"
    "delimiter, the first in the list that matches ('--[[' before '--'); it closes\n"
    "after the first End that follows (one of a kind that nests counts its own\n"
    "Beginnings and Ends).\n"
    "\n"
    "Inside a string nothing opens a comment and no keyword matches, but in its\n"
    "code (no comment opens there). A comment delimiter is tried before a string.\n"
    "\n"
    "Styles by number, as gensyn tokens shows them: 1 Space, 2 Comment, 3 Keyword,\n"
    "4 Other; 5 String for a description with strings; 6 Number, 7 Type, 8 Constant,\n"
    "9 Builtin, 10 Preprocessor, 11 Function for one that declares them (0 is the\n"
    "editor's Selected text).\n"
    "\n"
    "Limits, without the extension: a delimiter inside a string opens a comment;\n"
    "one in the middle of a punctuation run does not (';//' is one token);\n"
    "keywords match whatever their case; a keyword with both word and\n"
    "punctuation characters never matches; comments do not nest. Always: no\n"
    "regular expression literals, here-documents, or languages embedded in others.\n"
    "\n"
    "Try a description with 'gensyn check NAME.INI', and see what it does to a\n"
    "file with 'gensyn tokens --inline FILE'. The whole format, with examples, is\n"
    "docs/description-format.md in the sources.\n";

// Returns EXIT_CLEAN once stdio has taken the whole page, or EXIT_PROBLEM after a message. A clean
// result is provisional: the end of the page may still wait in the buffer, and main turns the
// status into a problem if FinishStandardOutput then fails.
int PrintFormatHelp(void)
{
    /* Longer than stdio's buffer: a failed write is seen here, with its
     * error, or a later flush would only know that one failed. */
    errno = 0;
    // fputs and not printf, since the page is data: a '%' added to it later prints as itself. With
    // a buffer of 4096 bytes, say, the earlier parts go out during this call and can fail here, as
    // on a full disk, while the last part may stay behind.
    if (fputs(k_format, stdout) == EOF) {
        // The C standard does not require fputs to set errno, so it can still hold the 0 stored
        // above; strerror(0) would then describe a success in an error message, and EIO stands in
        // for it. The message goes to standard error, which can still be readable when standard
        // output is not writable.
        Report("writing the output: %s", strerror(errno ? errno : EIO));
        // Any status but EXIT_CLEAN makes main skip its own final flush check, so this failure is
        // reported here and the exit code stays 1.
        return EXIT_PROBLEM;
    }
    return EXIT_CLEAN;
}
