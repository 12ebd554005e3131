/*
 * Fills a light's record and submits it to the frame's light list, leaving out those that cannot
 * reach the view.
 */
#include "graphics/engine/lights.h"

#include <cstring>

#include "graphics/engine/frame_lists.h"
#include "graphics/engine/render_engine.h"

EngineLightClass::EngineLightClass(int type) {
    std::memset(&record, 0, sizeof record);
    record.type = type;
}

int EngineLightClass::SubmitOriented(const float position[3], const float orientation[9]) {
    std::memcpy(record.position, position, sizeof record.position);
    // The direction is the second row of the orientation, elements 3 to 5.
    std::memcpy(record.direction, orientation + 3, sizeof record.direction);
    return Submit();
}

int EngineLightClass::SubmitAt(const float position[3]) {
    std::memcpy(record.position, position, sizeof record.position);
    return Submit();
}

int EngineLightClass::Submit() {
    if (record.type != LIGHT_DIRECTIONAL) {
        CameraBaseClass* camera = g_RenderEngine.camera;
        // Written as a negation so that a range of NaN is refused too, before the division below.
        if (!camera || !(record.range > 0.0f)) return 0;
        const float sphere[4] = {0.0f, 0.0f, 0.0f, record.range};
        if (!camera->IsSphereVisible(sphere, record.position)) return 0;
        record.reciprocalRange = 1.0f / record.range;
    }
    return AddFrameLight(&record);
}
