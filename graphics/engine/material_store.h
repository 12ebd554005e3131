// The shared material store: one heap copy of every distinct material that model, decal and
// mesh code register, reduced for the object detail and laid out in passes for the devices.
// Callers keep the pointers it returns; a stored material never changes except for its device
// material id.
#pragma once
#include "interfaces/material.h"

// The stored copy equal to the material as reduced and laid out, added when there is none;
// null when memory is short.
MaterialRecord* RegisterSharedMaterial(const MaterialRecord* material);
// 1 when the records are equal byte for byte, their device material ids excepted.
int CompareMaterial(MaterialRecord* a, MaterialRecord* b);
int GetSharedMaterialCount();
// Frees every stored copy (at the engine's shut-down).
void FreeSharedMaterials();
