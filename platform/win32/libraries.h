// Library loading for the code libraries that menu files name. A name is a bare module name
// (letters, digits, '_' and '-', an optional ".DLL" in any case); it loads Name.so from the
// libraries' folder and from nowhere else, so a data file can never pick a path to run.
#pragma once

namespace win32 {

// True for a bare module name.
bool IsBareModuleName(const char* name);
// The folder searched for libraries; by default the folder of the library holding this code.
void SetLibraryFolder(const char* folder);
// A handle of the loaded library, null when the name is not bare or nothing loads. Each load
// counts; each needs one FreeLibrary.
void* LoadLibrary(const char* name);
// The export's address, null when the library lacks it.
void* GetProcAddress(void* library, const char* exportName);
void FreeLibrary(void* library);

}  // namespace win32
