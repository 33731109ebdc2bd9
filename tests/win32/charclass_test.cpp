// The classification of bytes against the real IsCharAlphaNumericA, byte by
// byte, in code page 1252: the table the POSIX stand-in answers from, and the
// format's byte classes, which the tool uses where the module asks Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../../engine/tables.h"
#include "../../format/bytes.h"

namespace {

static_assert(sizeof k_cp1252Alnum == 256, "one entry per byte");

// The real classification, laid out as the table is written.
std::string RealTable()
{
    std::string out;
    for (int row = 0; row < 16; row++) {
        char line[96];
        int n = std::snprintf(line, sizeof line, "    /* 0x%X0 */", row);
        for (int col = 0; col < 16; col++)
            n += std::snprintf(line + n, sizeof line - n, " %d,",
                               IsCharAlphaNumericA((char)(row * 16 + col)) ? 1 : 0);
        out += line;
        out += '\n';
    }
    return out;
}

TEST(CharClass, AnsiCodePageIs1252)
{
    // Wine takes the ANSI code page from the locale: the tests set LC_ALL=C.
    EXPECT_EQ(GetACP(), 1252u);
}

TEST(CharClass, PosixStandInEqualsIsCharAlphaNumericA)
{
    int differences = 0;
    for (int b = 0; b < 256; b++) {
        bool real = IsCharAlphaNumericA((char)b) != 0;
        bool standIn = k_cp1252Alnum[b] != 0;
        EXPECT_EQ(standIn, real) << "byte 0x" << std::hex << b;
        differences += standIn != real;
    }
    if (differences)
        std::printf("IsCharAlphaNumericA here, as the table:\n%s", RealTable().c_str());
}

TEST(CharClass, ByteClassEqualsTheModulesClasses)
{
    InitCharClasses();
    for (int b = 0; b < 256; b++)
        EXPECT_EQ(ByteClass((unsigned char)b), g_syntax.charClass[b]) << "byte 0x" << std::hex << b;
}

} // namespace
