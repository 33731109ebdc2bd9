// What the portable suites need of the system they run on, Windows edition:
// the real services, with no seam. Start-up called with a null instance asks
// GetModuleFileNameA for the test program's own path, so the description is
// written beside the program (engine_test.exe: engine_test.INI). Messages
// cannot be collected; the suites run without a display, where a box returns
// at once, and the host test (host_test.cpp) looks at the boxes themselves.
// tests/posix/platform_fixture.h is the POSIX edition; CMake picks one.
#ifndef GENSYN_TESTS_PLATFORM_FIXTURE_H
#define GENSYN_TESTS_PLATFORM_FIXTURE_H

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../../loader/startup.h"

// For code that must show nothing. Here it cannot be told; such code also
// refuses nothing, which the tests check.
class QuietMessages {
  public:
    QuietMessages() {}
    ~QuietMessages() {}
};

class Description {
  public:
    explicit Description(const std::string &ini)
    {
        char program[MAX_PATH];
        DWORD got = GetModuleFileNameA(NULL, program, sizeof program);
        EXPECT_TRUE(got > 0 && got < sizeof program);
        iniPath_ = program;
        iniPath_ = iniPath_.substr(0, iniPath_.rfind('.')) + ".INI";
        Rewrite(ini);
    }
    ~Description()
    {
        LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
        DeleteFileA(iniPath_.c_str());
    }
    BOOL Attach() { return LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL); }
    const std::string &iniPath() const { return iniPath_; }
    void Rewrite(const std::string &ini) { std::ofstream(iniPath_, std::ios::binary) << ini; }

  private:
    std::string iniPath_;
};

#endif
