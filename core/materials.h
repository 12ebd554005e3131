// Material sections: one INI section describing a surface's rendering state, read into the fixed
// MaterialRecord the graphics engine consumes.
#pragma once

#include "interfaces/material.h"

class IniFileClass;

// Clears the record and fills it from the section; false (with a trace) when it is missing.
// Texture ids and the device id are left -1 for the graphics engine to fill.
bool ReadMaterialRecord(MaterialRecord* out, IniFileClass* ini, const char* section);
// Fills the four stage groups (for 1, 2, 4 and 8 device stages) from the blend operation and the
// texture stage count.
void SetupMaterialPasses(MaterialRecord* material);
