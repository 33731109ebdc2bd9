// Collects the message boxes the platform layer shows, instead of printing them.
#ifndef GENSYN_TESTS_MESSAGE_CAPTURE_H
#define GENSYN_TESTS_MESSAGE_CAPTURE_H

#include <string>
#include <vector>

#include "posix/fault.h"

struct ShownMessage {
    std::string text;
    std::string caption; // "" when the box had none
    UINT type;
};

class MessageCapture {
  public:
    MessageCapture() { PlatformSetMessageSink(&MessageCapture::Sink, this); }
    ~MessageCapture()
    {
        PlatformSetMessageSink(NULL, NULL);
        PlatformFaultDisarm();
    }
    std::vector<ShownMessage> shown;

  private:
    static void Sink(const char *text, const char *caption, UINT type, void *context)
    {
        ((MessageCapture *)context)->shown.push_back({text, caption ? caption : "", type});
    }
};

#endif
