// Collects the message boxes the module shows, instead of showing them.
#ifndef GENSYN_TESTS_MESSAGE_CAPTURE_H
#define GENSYN_TESTS_MESSAGE_CAPTURE_H

#include <string>
#include <vector>

#include "system_call_overrides.h"

struct ShownMessage {
    std::string text;
    std::string caption; // "" when the box had none
    UINT type;
};

class MessageCapture {
  public:
    MessageCapture() { SetMessageSink(&MessageCapture::Sink, this); }
    ~MessageCapture()
    {
        SetMessageSink(NULL, NULL);
        DisarmFaults();
    }
    std::vector<ShownMessage> shown;

  private:
    static void Sink(const char *text, const char *caption, UINT type, void *context)
    {
        ((MessageCapture *)context)->shown.push_back({text, caption ? caption : "", type});
    }
};

#endif
