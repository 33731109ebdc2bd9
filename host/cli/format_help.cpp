/* gensyn help format: the description format in short, for authors who have
 * the tool but not the sources (where docs/description-format.md tells it
 * whole, with examples that are tests). */
#include "cli/format_help.h"

#include <stdio.h>

#include "cli/report.h"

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
    "  [Options]\n"
    "  CaseSensitive=yes        keywords match only as written\n"
    "  SplitPunctuation=yes     ';//' is ';' and a comment, '(\"' is '(' and a string\n"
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
    "after the first End that follows, and does not nest.\n"
    "\n"
    "Inside a string nothing opens a comment and no keyword matches; strings have\n"
    "a sixth style, String. A comment delimiter is tried before a string one.\n"
    "\n"
    "Limits, without the extension: a delimiter inside a string opens a comment;\n"
    "one in the middle of a punctuation run does not (';//' is one token);\n"
    "keywords match whatever their case. Always: a keyword with both word and\n"
    "punctuation characters never matches, and comments do not nest.\n"
    "\n"
    "Try a description with 'gensyn check NAME.INI', and see what it does to a\n"
    "file with 'gensyn tokens --inline FILE'. The whole format, with examples, is\n"
    "docs/description-format.md in the sources.\n";

int PrintFormatHelp(void)
{
    fputs(k_format, stdout);
    return EXIT_CLEAN;
}
