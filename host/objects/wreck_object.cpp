/*
 * Keeps a fixed position and orientation from its creation record and submits an optional model
 * there while active. The object owns that model: the constructor creates it, and Shutdown
 * releases it for Destroy, DeleteObject and the destructor alike.
 */
#include "host/objects/wreck_object.h"

#include <cmath>
#include <cstring>

#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"

WreckObject::WreckObject(const WreckCreateRecord& record, RenderSystemInterface* gfx) : m_record(record), m_gfx(gfx) {
    // A model id of -1 means no model; the object then exists without drawing.
    if (m_gfx && record.modelId != -1) m_model = m_gfx->gfxCreateModel(record.modelId);
}

WreckObject::~WreckObject() { Shutdown(); }

bool WreckObject::QueryObjectInterface(ObjectInterfaceId id, void** out) {
    void* found = nullptr;
    // The casts matter because out is untyped: the two base classes lie at different addresses
    // within the object.
    if (id == OBJIF_SELF || id == OBJIF_GAME_OBJECT) found = static_cast<GameObjectInterface*>(this);
    else if (id == OBJIF_MOTION) found = static_cast<ObjectMotionInterface*>(this);
    if (out) *out = found;
    return found != nullptr;
}

int WreckObject::Destroy() {
    Shutdown();
    delete this;
    return 1;
}

// Returns the new active state, so a nonzero flag gives 0.
int WreckObject::SetInactive(int flag) {
    m_active = !flag;
    return !flag;
}

// Bit 0 of freeMemory decides: set, the object is gone and null comes back; clear, it is only shut
// down and the caller still holds it.
GameObjectInterface* WreckObject::DeleteObject(int freeMemory) {
    if (freeMemory & 1) {
        delete this;
        return nullptr;
    }
    Shutdown();
    return this;
}

// Can run twice, as when Destroy is followed by the destructor; the cleared m_model keeps the
// model from being destroyed again.
void WreckObject::Shutdown() {
    if (m_model && m_gfx) m_gfx->gfxDestroyModel(&m_model);
    m_model = nullptr;
    m_active = 0;
}

void WreckObject::UpdateVisuals(float) {
    if (!m_model || !m_gfx || !m_active) return;
    CameraBaseClass* camera = m_gfx->gfxGetCamera();
    if (!camera) return;
    float relative[3] = {0.0f, 0.0f, 0.0f};
    camera->ToCameraRelative(relative, m_record.position);
    float squared = relative[0] * relative[0] + relative[1] * relative[1] + relative[2] * relative[2];
    if (m_model->IsInDrawRange(squared)) m_model->SubmitAt(relative, m_record.orientation);
}

void WreckObject::GetPosition(double out[3]) { std::memcpy(out, m_record.position, sizeof m_record.position); }

float* WreckObject::GetVelocity(float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    return out;
}

void WreckObject::GetOrientation(float out[9]) { std::memcpy(out, m_record.orientation, sizeof m_record.orientation); }

float* WreckObject::GetForwardVector(float out[3]) {
    std::memcpy(out, m_record.orientation + 3, 3 * sizeof(float));
    return out;
}

float* WreckObject::GetAngles(float out[3]) {
    const float* m = m_record.orientation;
    // Elements 3 to 5 are the forward vector. Rounding can push its z just past 1, where asin
    // would give NaN, hence the clamp. Forward (1, 0, 0) gives angles 0 and pi/2 here and on the
    // next line.
    out[0] = std::asin(m[5] < -1.0f ? -1.0f : m[5] > 1.0f ? 1.0f : m[5]);
    out[1] = std::atan2(m[3], m[4]);
    out[2] = -std::atan2(m[2], m[8]);
    return out;
}
