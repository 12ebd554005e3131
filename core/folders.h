// Files and folders of the process. Existence and sizes ask the host's file manager; folder
// changes, listings, deletes and renames go to the disk through the one path resolver, so
// Windows-style names reach the right file whatever their letter case.
#pragma once

class StringBufferClass;

// fmgFileExists(name, flag): flag 1 where the caller has just joined a folder and a name.
int FileExists(const char* name, int flag);
// fmgGetFileSize(name); -1 when FMG is not bound or the file is missing.
int GetFileSize(const char* name);
// FMG's remembered folders (nested pairs).
void PushFolder();
void PopFolder();

// Deletes the file.
void RemoveFile(const char* name);
// Moves oldName to newName (the new name comes first); fails, leaving both as they are, when
// newName exists. True when the file moved.
bool RenameFile(const char* newName, const char* oldName);
// Makes path the process's current folder; false for an empty path or when that fails.
bool ChangeFolder(const char* path);
// Whether the folder can be entered: changes to it and back.
bool TryChangeFolder(const char* path);
// Subfolders of the current folder, "." and ".." left out, in byte order of their names.
int CountSubfolders();
// Appends each subfolder's name to names; names that do not fit are dropped.
void ListSubfolders(StringBufferClass* names);
// The process's current folder, Windows-style (with '\'), terminated within size; nothing for a
// null buffer.
void GetWorkingDirectory(char* buffer, int size);
// Makes MMG's data folder the current folder (callers bracket it with PushFolder / PopFolder);
// nothing when MMG is not registered.
void SetTerrainDataFolder();
