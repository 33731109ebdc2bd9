// The pack's languages as `gensyn tokens` shows them: one row per construct
// of the format's second part, each as the language means it.
#include "tool_fixture.h"

namespace {

struct PackCase {
    const char *name;
    const char *file; // its name chooses the pack's language
    const char *text;
    const char *expected;
};

const PackCase kPackCases[] = {
    // C: directives with blanks after the mark, continued by '\'.
    {"CDirectiveWithBlanks", "a.c", "#  include <stdio.h>\n# error x\n",
     "{10}#  include <stdio.h{10>4}>\n{10}# error {10>4}x\n"},
    {"CDirectiveContinued", "a.c", "#define TWICE(x) \\\n  ((x) * 2)\nint y;\n",
     "{10}#define TWICE(x) \\\\\n  ((x) * 2{10>4})\n{3}int {4}y;\n"},
    {"CNumbers", "a.c", "x = 0x1F + 1.5e3 + 10uL + 1'000;\n",
     "{4}x = {6}0x1F {4}+ {6}1.5e3 {4}+ {6}10uL {4}+ {6}1'000{4};\n"},
    {"CGroups", "a.c", "size_t n = NULL; printf(\"%d\", EOF);\n",
     "{7}size_t {4}n = {8}NULL{4}; {9}printf{4}({5>4}\"%d\"{4}, {8}EOF{4});\n"},
    {"CFunctionAndQuoteLiteral", "a.c", "int f(char c) { return c == '\"'; }\n",
     "{3}int {11}f{4}({3}char {4}c) \\{ {3}return {4}c == {5>4}'\"'{4}; }\n"},
    // Python.
    {"PythonDefinitionAndNumbers", "a.py", "def area(r):\n    return 3.14j * r ** 2 + 1_000 + 0o17\n",
     "{3}def {11}area{4}(r):\n    {3}return {6}3.14j {4}* r ** {6}2 {4}+ {6}1_000 {4}+ {6}0o17\n"},
    {"PythonConstantsAndBuiltins", "a.py", "if x is None or True: print(len(x))\n",
     "{3}if {4}x {3}is {8}None {3}or {8}True{4}: {9}print{4}({9}len{4}(x))\n"},
    // Rust: a quote in a character literal, lifetimes that open nothing,
    // comments that nest, attributes as directives.
    {"RustQuoteLiteral", "a.rs", "let q = c == '\"'; // a quote\n",
     "{3}let {4}q = c == {5>4}'\"'{4}; {2:1}// a quote\n"},
    {"RustLifetimes", "a.rs", "fn first<'a>(s: &'a str) -> Option<&'a str> { None }\n",
     "{3}fn {11}first{4}<'a>(s: &'a {7}str{4}) -> {7}Option{4}<&'a {7}str{4}> \\{ {8}None {4}}\n"},
    {"RustNestedComment", "a.rs", "/* a /* b */ c */ d\n", "{2}/* a /* b */ c {2>4}*/ {4}d\n"},
    {"RustAttributeAndTypes", "a.rs", "#[derive(Debug)]\nlet n: u32 = 1_000;\n",
     "{10}#[derive(Debug{10>4})]\n{3}let {4}n: {7}u32 {4}= {6}1_000{4};\n"},
    // OCaml: nested comments, a quote literal, type variables.
    {"OcamlNestedAndLiteral", "a.ml", "(* a (* b *) c *) let d = '\"' in d\n",
     "{2}(* a (* b *) c {2>4}*) {3}let {4}d = {5>4}'\"' {3}in {4}d\n"},
    {"OcamlTypeVariable", "a.ml", "let xs : 'a list = [] and b = true\n",
     "{3}let {4}xs : 'a {7}list {4}= [] {3}and {4}b = {8}true\n"},
    // The shell: a function, built-ins, numbers; '$(' calls nothing.
    {"ShellFunctionAndBuiltins", "a.sh", "usage() { echo \"$0: usage\" >&2; exit 1; }\nstamp=$(date)\n",
     "{11}usage{4}() \\{ {9}echo {5}\"{4>5}$0{5>4}: usage\" {4}>&{6}2{4}; {9}exit {6}1{4}; }\n"
     "stamp=$(date)\n"},
    // The shell's code inside "...": a name, both forms, a string inside.
    {"ShellInterpolation", "a.sh", "echo \"${HOME:-/} $(basename \"$f\")\"\n",
     "{9}echo {5}\"$\\{{4>5}HOME:-/{5}} $({4>5}basename {5}\"{4>5}$f{5}\"{5>4})\"\n"},
    // Python's f-strings: code between braces, brackets counted, a string inside.
    {"PythonFString", "a.py", "print(f\"{x:>{w}} {d['k']}\")\n",
     "{9}print{4}({5:6}f\"\\{{4:6>5}x:>\\{w}{5:6}} \\{{4:6>5}d[{5:6}'k'{4:6>5}]{5>4}}\"{4})\n"},
    // CSS: '-' inside words, numbers with units, functions.
    {"CssHyphenatedWords", "a.css", ".my-class { margin-top: 10px; color: var(--x); }\n",
     "{4}.my-class \\{ {3}margin-top{4}: {6}10px{4}; {3}color{4}: {11}var{4}(--x); }\n"},
};

class PackConstructs : public OwnHome, public ::testing::WithParamInterface<PackCase> {};

TEST_P(PackConstructs, AsTheLanguageMeansThem)
{
    folder.Write(GetParam().file, GetParam().text);
    ToolResult r = Run({"tokens", "--inline", GetParam().file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Tool, PackConstructs, ::testing::ValuesIn(kPackCases),
                         [](const auto &info) { return info.param.name; });

} // namespace
