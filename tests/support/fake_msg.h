// Recording MSG. The text operations record the component passed as self and the text as it
// would be shown (the format applied to its arguments).
#pragma once
#include <string>
#include <vector>

#include "interfaces/msg.h"
#include "tests/support/fake_registration.h"

class FakeMessageSystem final : public MessageSystemInterface {
public:
    CallLog log;
    CallAnswers answers;
    std::vector<std::string> shown;  // every text shown, in order, by any of the three operations

    bool Register(Host& host) { return RegisterFakeAs<MessageSystemInterface>(host, "MSG", this); }

    void msgLoadMessageSystem(const char* file) override;
    void msgUnloadMessageSystem() override;
    void msgShowColorMessage(MessageSystemInterface* self, const float colour[4], const char* format, ...) override
        __attribute__((format(printf, 4, 5)));
    void msgShowMessage(MessageSystemInterface* self, const char* format, ...) override
        __attribute__((format(printf, 3, 4)));
    void msgShowChatMessage(MessageSystemInterface* self, const char* format, ...) override
        __attribute__((format(printf, 3, 4)));
    void msgUpdateMessages(float dt) override;
    void msgRenderMessages() override;
};
