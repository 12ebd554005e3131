/*
 * Records what is asked of named effects in a list and sends nothing to a device. Effects can be
 * looked up only after an init with a non-empty file name, and a handle is the effect's index in
 * that list. Init and exit both empty the list, so handles must be fetched again afterwards.
 */
#include "host/components/force_feedback.h"

#include "host/components/key_value_file.h"

void HostForceFeedback::ffbInitForceFeedback(const char* dataFile) {
    m_dataFile = dataFile ? dataFile : "";
    m_initialised = !m_dataFile.empty();
    m_effects.clear();
}

void HostForceFeedback::ffbExitForceFeedback() {
    m_initialised = false;
    m_hasDevice = false;
    m_effects.clear();
}

int HostForceFeedback::ffbIsAvailable() { return m_initialised ? 1 : 0; }

void HostForceFeedback::ffbSetControlDevice(const ControlEventRecord* control) {
    m_hasDevice = control != nullptr;
    m_device = control ? *control : ControlEventRecord{};
}

// A name seen before, in whatever letter case, gives its old handle; a new one is added without
// consulting the data file.
int HostForceFeedback::ffbGetEffect(const char* name) {
    if (!m_initialised || !name || !*name) return -1;
    for (size_t i = 0; i < m_effects.size(); ++i)
        if (KeyValueFile::EqualNoCase(m_effects[i].name, name)) return static_cast<int>(i);
    Effect effect;
    effect.name = name;
    m_effects.push_back(effect);
    return static_cast<int>(m_effects.size()) - 1;
}

void HostForceFeedback::ffbStartEffect(int handle) {
    if (Effect* effect = _Effect(handle)) {
        effect->playing = true;
        // Counts every start, including one while the effect is already playing.
        ++effect->starts;
    }
}

void HostForceFeedback::ffbStopEffect(int handle) {
    if (Effect* effect = _Effect(handle)) effect->playing = false;
}

int HostForceFeedback::ffbIsEffectPlaying(int handle) {
    Effect* effect = _Effect(handle);
    return effect && effect->playing ? 1 : 0;
}

void HostForceFeedback::ffbSetEffectLevel(int handle, int percent) {
    if (Effect* effect = _Effect(handle)) effect->level = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
}

void HostForceFeedback::ffbStopAllEffects() {
    ++m_stopAll;
    for (Effect& effect : m_effects) effect.playing = false;
}

// The pointer leads into the vector, so it must not be kept across ffbGetEffect, which may move
// the elements.
HostForceFeedback::Effect* HostForceFeedback::_Effect(int handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= m_effects.size()) return nullptr;
    return &m_effects[static_cast<size_t>(handle)];
}
