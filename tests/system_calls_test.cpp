// The table of the module's system calls: set by name, given back by null.
#include <gtest/gtest.h>

#include "system_call_overrides.h"

namespace {

HGLOBAL WINAPI NoMemory(UINT, SIZE_T) { return NULL; }

void *NoList(size_t) { return NULL; }

TEST(SystemCalls, SetByNameAndGivenBackByNull)
{
    SystemCall real = PlatformGetSystemCall("GlobalAlloc");
    ASSERT_NE(real, nullptr);
    ASSERT_EQ(SET_SYSTEM_CALL(GlobalAlloc, &NoMemory), 0);
    EXPECT_EQ(SYSCALL(GlobalAlloc)(GMEM_FIXED, 16), nullptr);
    EXPECT_EQ(PlatformGetSystemCall("GlobalAlloc"), (SystemCall)&NoMemory);
    EXPECT_EQ(PlatformGetSystemCall("ListAlloc"), g_systemCalls[SYSCALL_ListAlloc].standard)
        << "the others unchanged";
    ASSERT_EQ(PlatformSetSystemCall("GlobalAlloc", NULL), 0);
    EXPECT_EQ(PlatformGetSystemCall("GlobalAlloc"), real);
    HGLOBAL memory = SYSCALL(GlobalAlloc)(GMEM_FIXED, 16);
    EXPECT_NE(memory, nullptr) << "the real call again";
    GlobalFree(memory);
}

TEST(SystemCalls, NullNameGivesEveryEntryBack)
{
    // Two entries are changed first, so the loop below shows that one call with a null name resets
    // both.
    SET_SYSTEM_CALL(GlobalAlloc, &NoMemory);
    SET_SYSTEM_CALL(ListAlloc, &NoList);
    ASSERT_EQ(PlatformSetSystemCall(NULL, NULL), 0);
    for (const SystemCallEntry &entry : g_systemCalls)
        EXPECT_EQ(entry.current, entry.standard) << entry.name;
}

TEST(SystemCalls, UnknownNamesAreRefused)
{
    // Names must match in full and in case: "globalalloc" differs in case alone, "GlobalAllocX"
    // merely begins with an entry's name.
    for (const char *name : {"", "globalalloc", "GlobalAllocX", "LoadLibraryA"}) {
        EXPECT_EQ(PlatformSetSystemCall(name, (SystemCall)&NoList), -1) << name;
        EXPECT_EQ(PlatformGetSystemCall(name), nullptr) << name;
    }
    for (const SystemCallEntry &entry : g_systemCalls)
        EXPECT_EQ(entry.current, entry.standard) << entry.name;
}

} // namespace
