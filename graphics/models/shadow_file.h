// .SHD shadow files: simplified closed meshes for some of a model's nodes, from which the render
// queue builds shadow volumes, and shadow sequences that keep animated shadow meshes in step with
// the model's own sequences (slot s + 10 plays with slot s).
#pragma once

class EngineModelClass;
class ModelFile;
class ModelNodeClass;
struct MeshRecord;

constexpr unsigned SHADOW_SEQUENCES_FOLLOW = 0x1000000;

// Reads into a loaded master; the default extension is "SHD".
bool ReadShadowFile(EngineModelClass* model, const char* fileName);
bool ReadShadowNode(ModelNodeClass* node, ModelFile& file);
// One unnormalised normal per triangle, (b - a) x (c - a), from type 1 positions.
void ComputeShadowFaceNormals(MeshRecord* mesh);
