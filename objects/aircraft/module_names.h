// Library names in the aircraft data (AvionicsDLL, SimpleAvionicsDLL) are bare names: letters,
// digits, '_' and '-', optionally followed by ".DLL" in any letter case. A value that names a path
// could make the host load a library of someone else's choosing, so any other value is refused
// when the key is read.
#pragma once

class IniFileClass;

bool IsBareModuleName(const char* value);
// The key's value into buffer; a value that is not a bare name is traced and read as empty.
void ReadModuleName(IniFileClass* ini, const char* section, const char* key, char* buffer, int size);
// A folder name within the current folder: not empty, not "." or "..", without separators or a
// drive colon.
bool IsPlainFolderName(const char* value);
