// Lights lent to other libraries: the owner fills the record and submits it each frame; a
// submission copies it into the frame's light records.
#pragma once
#include "core/shell.h"
#include "interfaces/graphics_objects.h"

class EngineLightClass final : public LightClass {
public:
    SHELL_ALLOCATED

    explicit EngineLightClass(int type);

    LightRecord* GetRecord() override { return &record; }
    int SubmitOriented(const float position[3], const float orientation[9]) override;
    int SubmitAt(const float position[3]) override;
    // Point and spot lights join the frame only when their range sphere is in view (and their
    // range is above 0: a light that reaches nothing lights nothing).
    int Submit() override;

private:
    LightRecord record;
};
