// SPC: the host's radio speech. A message is a sequence of concepts spoken by one speaker;
// concepts are named by int ids, -1 for none.
#pragma once

class SpeechInterface {
public:
    virtual void unusedSlot0() {}
    // Reads the speech system's data file (at flight load).
    virtual void spcLoadSpeechSystem(const char* file) = 0;
    virtual void spcUnloadSpeechSystem() = 0;
    // Non-zero shows subtitles with the speech.
    virtual void spcSetSubtitles(int on) = 0;
    // Id of the concept named conceptName; -1 when unknown.
    virtual int spcGetConceptId(const char* conceptName) = 0;
    // Starts a message of partCount concepts; the flight passes voice 0, mission control the
    // speaker's voice; reserved is 0.
    virtual void spcBeginMessage(int speaker, int partCount, int voice, int reserved) = 0;
    // Appends a concept; variant -1 asks for the phrase without a variant.
    virtual void spcAddConcept(int conceptId, int variant) = 0;
    // Queues the message begun last.
    virtual void spcEndMessage() = 0;
    // Once a frame.
    virtual void spcUpdateSpeech() = 0;
    // Non-zero while a message is spoken or waits.
    virtual int spcIsSpeaking() = 0;
};
