#include "tests/support/fake_snd.h"

void FakeSound::sndLoadSoundList(const char* file) {
    log.Record("sndLoadSoundList", file);
}

void FakeSound::sndLoadSoundFile(int* out, const char* file, int flag) {
    log.Record("sndLoadSoundFile", out, file, flag);
    if (out) *out = answers.Next<int>("sndLoadSoundFile", -1);
}

void FakeSound::sndAddSound(int* out, const char* name, int baseSound) {
    log.Record("sndAddSound", out, name, baseSound);
    if (out) *out = answers.Next<int>("sndAddSound", -1);
}

void FakeSound::sndLoadSound(int* out, const char* name) {
    log.Record("sndLoadSound", out, name);
    if (out) *out = answers.Next<int>("sndLoadSound", -1);
}

void FakeSound::sndFreeSound(int* sound) {
    log.Record("sndFreeSound", sound);
}

void FakeSound::sndReleaseAllSounds() {
    log.Record("sndReleaseAllSounds");
}

int FakeSound::sndGetSoundId(const char* name) {
    log.Record("sndGetSoundId", name);
    return answers.Next<int>("sndGetSoundId", -1);
}

float FakeSound::sndGetSoundRange(int sound) {
    log.Record("sndGetSoundRange", sound);
    return answers.Next<float>("sndGetSoundRange", 0.0f);
}

void FakeSound::sndSetOutputFormat(int bitsPerSample, int frequency) {
    log.Record("sndSetOutputFormat", bitsPerSample, frequency);
}

void FakeSound::sndStopAllSounds() {
    log.Record("sndStopAllSounds");
}

void FakeSound::sndPlaySound(int* channel, int sound, int loop) {
    log.Record("sndPlaySound", channel, sound, loop);
    if (channel) *channel = answers.Next<int>("sndPlaySound", -1);
}

void FakeSound::sndPlaySoundAt(int* channel, int sound, const double position[3], int flag) {
    log.Record("sndPlaySoundAt", channel, sound, CallArray(position, 3), flag);
    if (channel) *channel = answers.Next<int>("sndPlaySoundAt", -1);
}

void FakeSound::sndStopSound(int* channel) {
    log.Record("sndStopSound", channel);
}

int FakeSound::sndIsPlaying(int channel) {
    log.Record("sndIsPlaying", channel);
    return answers.Next<int>("sndIsPlaying", 0);
}

void FakeSound::sndSetVolume(int channel, int volume) {
    log.Record("sndSetVolume", channel, volume);
}

void FakeSound::sndSetSoundVelocity(int channel, const float velocity[3]) {
    log.Record("sndSetSoundVelocity", channel, CallArray(velocity, 3));
}

void FakeSound::sndSetSoundDirection(int channel, const float direction[3]) {
    log.Record("sndSetSoundDirection", channel, CallArray(direction, 3));
}

void FakeSound::sndSetSoundPitch(int channel, float pitch) {
    log.Record("sndSetSoundPitch", channel, pitch);
}

void FakeSound::sndStartSounds() {
    log.Record("sndStartSounds");
}

void FakeSound::sndSetListenerPosition(const double position[3]) {
    log.Record("sndSetListenerPosition", CallArray(position, 3));
}

void FakeSound::sndSetListenerVelocity(const float velocity[3]) {
    log.Record("sndSetListenerVelocity", CallArray(velocity, 3));
}

void FakeSound::sndSetListenerOrientation(const float orientation[9]) {
    log.Record("sndSetListenerOrientation", CallArray(orientation, 9));
}

void FakeSound::sndUpdateStream() {
    log.Record("sndUpdateStream");
}

int FakeSound::sndIsStreamPlaying() {
    log.Record("sndIsStreamPlaying");
    return answers.Next<int>("sndIsStreamPlaying", 0);
}

void FakeSound::sndPlayStream(const char* file, int loop) {
    log.Record("sndPlayStream", file, loop);
}

void FakeSound::sndStopStream() {
    log.Record("sndStopStream");
}
