// .LOD mesh files: the node hierarchy, node records with one mesh each, the model's materials
// and animation sequences in the first level's file; later levels repeat the node records (by
// name) for their meshes only. Every count is checked against the bytes the file still holds.
#pragma once

#include <cstdint>

class EngineModelClass;
class ModelFile;
class ModelNodeClass;
struct MaterialRecord;

constexpr int MATERIAL_FILE_RECORD_SIZE = 896;

// Level 0 creates the nodes, materials and sequences; a higher level fills that level's mesh of
// the nodes already read. The model's level count must be set first.
bool ReadLodFile(EngineModelClass* model, const char* fileName, int level);
// One node record after its name.
bool ReadLodNode(ModelNodeClass* node, ModelFile& file, int level);
// A mesh's vertex bytes and index list as stored: false, with a trace, when the file ends early or
// an index names a vertex past vertexCount ("index" or "shadow index" in the trace).
bool ReadMeshLists(ModelFile& file, void* vertices, long long vertexBytes, int vertexCount, uint16_t* indices,
                   int indexCount, const char* indexWord);
// The 64-byte name of a node record, cut to fit; false when the file ends.
bool ReadNodeName(ModelFile& file, char name[64]);
// A stored material record, field by field; false for a stage count outside 0 to 8.
bool DecodeMaterialRecord(const unsigned char bytes[MATERIAL_FILE_RECORD_SIZE], MaterialRecord* out);
