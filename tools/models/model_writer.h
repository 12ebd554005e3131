// .LOD and .SHD files from a text description. Tokens are separated by white space; "#" starts a
// comment to the end of the line. The first token is the file kind, "lod" or "shadow".
//
//   node NAME [parent NAME] [hidden] [material N] [at X Y Z] [rows R0 .. R8]
//   mesh KIND TYPE vertices V FLOATS.. indices I INDICES..  (floats per vertex by type)
//   box SX SY SZ [at X Y Z]        a closed box of type 1 (24 vertices, 12 triangles)
//   materials INIFILE SECTION..    the model's materials (relative to the description's folder)
//   sequence INDEX                 an animation sequence (of a shadow file: shadow sequence)
//   track NODE MASK DATA..         NODE a node name or a number; DATA the controllers of the
//                                  mask: 40 floats (rotation keys w x y z), 30 (position keys),
//                                  70 (position and rotation keys), N then 3N floats (vertex
//                                  list), N then 30N floats (vertex frames)
//   sequence_count N               write N as the count whatever the sequences are
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The file's bytes from the description; false with a message (and a line number) on error.
bool BuildModelFile(const std::string& description, const std::string& baseFolder, std::vector<uint8_t>* out,
                    std::string* error);
// Reads the description file and writes the output file.
bool WriteModelFile(const std::string& descriptionFile, const std::string& outputFile, std::string* error);
