// Recording COM.
#pragma once
#include "interfaces/com.h"
#include "tests/support/fake_registration.h"

// Every operation overridden here returns void, so a test learns what the caller did from log: the
// names, the arguments and their order.
class FakeCommunication final : public CommunicationInterface {
public:
    CallLog log;
    CallAnswers answers;

    bool Register(Host& host) { return RegisterFakeAs<CommunicationInterface>(host, "COM", this); }

    void comInit(const char* dataFile) override;
    void comExit() override;
    void comOpenRadioMenu() override;
    void comUpdate(float frameSeconds) override;
    void comDraw() override;
};
