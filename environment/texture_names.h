// Texture names made from the data file's format keys. A format names its numbers with printf
// integer conversions; one is accepted only when it holds exactly the conversions its key takes
// (and any "%%"), so a stray "%s" or a missing number can never read past the arguments.
#pragma once

class IniFileClass;

constexpr int TEXTURE_NAME_SIZE = 260;

// Whether format holds exactly count integer conversions (flags, width and precision allowed,
// no '*' and no length modifier) besides "%%".
bool IsTextureNameFormat(const char* format, int count);

// Reads a format key into out (size bytes); "" and a trace when the key is missing, empty or not
// a format of count integer conversions.
void ReadTextureNameFormat(IniFileClass* ini, const char* section, const char* key, int count, char* out, int size);

// The name the format gives for the numbers, joined to folder when folder is not null; false and
// "" when the format is empty. The result is cut to TEXTURE_NAME_SIZE bytes.
bool MakeTextureName(char out[TEXTURE_NAME_SIZE], const char* folder, const char* format, int a, int b = 0, int c = 0);
