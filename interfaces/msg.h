// MSG: the host's on-screen messages. The text operations take the component itself as their
// first argument and a printf format with its arguments; text that comes from outside (a chat
// line, a player's name) is passed as the argument of "%s", never as the format.
#pragma once

class MessageSystemInterface {
public:
    // Reads the message system's data file (at flight load).
    virtual void msgLoadMessageSystem(const char* file) = 0;
    virtual void msgUnloadMessageSystem() = 0;
    // Shows a line in colour (red, green, blue, alpha in 0..1).
    virtual void msgShowColorMessage(MessageSystemInterface* self, const float colour[4], const char* format, ...)
        __attribute__((format(printf, 4, 5))) = 0;
    // Shows a line in the default colour.
    virtual void msgShowMessage(MessageSystemInterface* self, const char* format, ...)
        __attribute__((format(printf, 3, 4))) = 0;
    virtual void unusedSlot4() {}
    // Shows a line among the chat lines.
    virtual void msgShowChatMessage(MessageSystemInterface* self, const char* format, ...)
        __attribute__((format(printf, 3, 4))) = 0;
    // Ages the shown lines by dt seconds.
    virtual void msgUpdateMessages(float dt) = 0;
    // Queues the shown lines into the scene being drawn.
    virtual void msgRenderMessages() = 0;
};
