/*
 * Notes each speech call in the log under the method's own name, with its arguments in order. A
 * message is not assembled here: begin, add and end leave separate log entries, so a test checks
 * their order and part count from the log.
 */
#include "tests/support/fake_spc.h"

void FakeSpeech::spcLoadSpeechSystem(const char* file) {
    log.Record("spcLoadSpeechSystem", file);
}

void FakeSpeech::spcUnloadSpeechSystem() {
    log.Record("spcUnloadSpeechSystem");
}

void FakeSpeech::spcSetSubtitles(int on) {
    log.Record("spcSetSubtitles", on);
}

int FakeSpeech::spcGetConceptId(const char* conceptName) {
    log.Record("spcGetConceptId", conceptName);
    // The answer is looked up by the method name alone, so conceptName does not select it; a test
    // that needs different ids must configure successive answers.
    return answers.Next<int>("spcGetConceptId", -1);
}

void FakeSpeech::spcBeginMessage(int speaker, int partCount, int voice, int reserved) {
    log.Record("spcBeginMessage", speaker, partCount, voice, reserved);
}

void FakeSpeech::spcAddConcept(int conceptId, int variant) {
    log.Record("spcAddConcept", conceptId, variant);
}

void FakeSpeech::spcEndMessage() {
    log.Record("spcEndMessage");
}

void FakeSpeech::spcUpdateSpeech() {
    log.Record("spcUpdateSpeech");
}

int FakeSpeech::spcIsSpeaking() {
    log.Record("spcIsSpeaking");
    return answers.Next<int>("spcIsSpeaking", 0);
}
