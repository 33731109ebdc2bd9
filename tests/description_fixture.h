// A test description for start-up, and a check that nothing was shown: the
// loader is pointed at the description and its messages are collected,
// through its system calls, on every system alike.
#ifndef GENSYN_TESTS_DESCRIPTION_FIXTURE_H
#define GENSYN_TESTS_DESCRIPTION_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "../engine/startup.h"
#include "message_capture.h"
#include "temp_dir.h"

// For code that must show nothing: fails the test if it showed a message.
class QuietMessages {
  public:
    ~QuietMessages()
    {
        for (const ShownMessage &m : capture_.shown)
            ADD_FAILURE() << "message shown: " << m.text;
    }

  private:
    MessageCapture capture_;
};

// A module path in a fresh folder, with its description beside it; start-up
// (LoadSyntaxDescription with a null instance) reads that description.
class Description {
  public:
    explicit Description(const std::string &ini)
    {
        modulePath_ = (dir_.path() / "lang.so").string();
        iniPath_ = dir_.Write("lang.INI", ini);
        SetModulePath(modulePath_.c_str());
    }
    ~Description()
    {
        LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
        SetModulePath(NULL);
    }
    BOOL Attach() { return LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL); }
    const std::string &iniPath() const { return iniPath_; }
    void Rewrite(const std::string &ini) { dir_.Write("lang.INI", ini); }

  private:
    TempDir dir_;
    std::string modulePath_;
    std::string iniPath_;
};

#endif
