// The whole load of a master: its model INI (levels of detail with their .LOD files and
// switching distances, the shadow, the damage postfixes) or a single .LOD file.
#pragma once

class EngineModelClass;

// On a freshly constructed master; false leaves it partly filled for the caller to destroy.
bool LoadModelDescription(EngineModelClass* model, const char* name, const char* lodFile, int keepMipMaps);
// Links the tree, binds sequences and materials and places the model at the origin.
void FinishModel(EngineModelClass* model);
