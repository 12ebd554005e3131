// Recording SPC: concepts unknown (-1) and never busy unless configured.
#pragma once
#include "interfaces/spc.h"
#include "tests/support/fake_registration.h"

// Replaces the speech interface in tests: Register offers this object under the name SPC, and
// calls then land in its log. Only spcGetConceptId and spcIsSpeaking return a value, so only these
// two draw on answers.
class FakeSpeech final : public SpeechInterface {
public:
    CallLog log;
    CallAnswers answers;

    bool Register(Host& host) { return RegisterFakeAs<SpeechInterface>(host, "SPC", this); }

    void spcLoadSpeechSystem(const char* file) override;
    void spcUnloadSpeechSystem() override;
    void spcSetSubtitles(int on) override;
    int spcGetConceptId(const char* conceptName) override;
    void spcBeginMessage(int speaker, int partCount, int voice, int reserved) override;
    void spcAddConcept(int conceptId, int variant) override;
    void spcEndMessage() override;
    void spcUpdateSpeech() override;
    int spcIsSpeaking() override;
};
