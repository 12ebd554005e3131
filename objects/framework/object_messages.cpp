/*
 * Forwards object messages and owner or local-object lookups to the bound net interface, with
 * fixed defaults when none is bound, and converts floats to and from the 16-bit integers of state
 * packets. Both packers share one rounding and limiting helper, and each unpacker multiplies by
 * about the reciprocal of its packer's scale.
 */
#include "objects/framework/object_messages.h"

#include <cmath>

#include "interfaces/net.h"
#include "objects/framework/object_library.h"

void SendObjectMessage(int objectId, int type, const uint8_t* payload, int size) {
    if (g_ObjectLibrary.net) g_ObjectLibrary.net->netSendObjectMessage(objectId, type, size, payload);
}

NetObjectRef ObjectReferenceOf(int objectId) {
    NetObjectRef reference = {0, -1};
    if (g_ObjectLibrary.net && objectId != -1) g_ObjectLibrary.net->netGetObjectOwner(objectId, &reference);
    return reference;
}

int LocalObjectOf(const NetObjectRef& reference) {
    return g_ObjectLibrary.net ? g_ObjectLibrary.net->netFindLocalObject(&reference) : -1;
}

namespace {
int16_t _PackScaled(float scaled) {
    // rounded half away from zero, then limited; NaN packs as 0
    float rounded = std::round(scaled);
    // Has to come before the cast, because converting NaN to an integer is undefined.
    if (!(rounded == rounded)) return 0;
    if (rounded >= 32767.0f) return 32767;
    if (rounded <= -32768.0f) return -32768;
    return static_cast<int16_t>(rounded);
}
}  // namespace

int16_t PackUnitFloat(float x) { return _PackScaled(x * 32767.0f); }

float UnpackUnitFloat(int16_t s) { return static_cast<float>(s) * 3.0518498e-5f; }

// 1.0 radian packs as 10430 and unpacks as about 0.99999.
int16_t PackAngle(float radians) { return _PackScaled(radians * 10430.06f); }

float UnpackAngle(int16_t s) { return static_cast<float>(s) * 0.000095876727f; }
