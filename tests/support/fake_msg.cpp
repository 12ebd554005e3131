/*
 * Turns each message a caller shows into finished text and keeps it twice: in the call log beside
 * the self pointer, and in shown, where the three kinds of message share one order.
 */
#include "tests/support/fake_msg.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::string _Format(const char* format, va_list arguments) {
    // vsnprintf needs a format string, so null becomes an empty text instead, which the callers
    // still log and append to shown.
    if (!format) return std::string();
    char buffer[1024];
    // Output is cut to fit and terminated: a 1500-character message yields 1023 characters, as the
    // terminator takes the last byte.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    return buffer;
}

}  // namespace

void FakeMessageSystem::msgLoadMessageSystem(const char* file) { log.Record("msgLoadMessageSystem", file); }

void FakeMessageSystem::msgUnloadMessageSystem() { log.Record("msgUnloadMessageSystem"); }

void FakeMessageSystem::msgShowColorMessage(MessageSystemInterface* self, const float colour[4], const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = _Format(format, arguments);
    va_end(arguments);
    log.Record("msgShowColorMessage", self, CallArray(colour, 4), text);
    shown.push_back(text);
}

void FakeMessageSystem::msgShowMessage(MessageSystemInterface* self, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = _Format(format, arguments);
    va_end(arguments);
    log.Record("msgShowMessage", self, text);
    shown.push_back(text);
}

void FakeMessageSystem::msgShowChatMessage(MessageSystemInterface* self, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = _Format(format, arguments);
    va_end(arguments);
    log.Record("msgShowChatMessage", self, text);
    shown.push_back(text);
}

void FakeMessageSystem::msgUpdateMessages(float dt) { log.Record("msgUpdateMessages", dt); }

void FakeMessageSystem::msgRenderMessages() { log.Record("msgRenderMessages"); }
