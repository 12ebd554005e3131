// Joining and splitting Windows-style paths (backslash separators, drive letters with a colon) as
// plain text: nothing here touches the disk. out is a buffer of size bytes; every result is cut
// to fit it and terminated.
#pragma once

// path joined to baseFolder: leading "." and ".." components of path are resolved against the
// base, a path with a drive colon (or any path under an empty base) is taken as it is, and a bare
// name under an empty base becomes ".\name". "" for an empty path.
char* CombinePath(const char* baseFolder, const char* path, char* out, int size);
// CombinePath(folder, name), then defaultExtension (with or without its dot) added when the file
// part has no "."; "" for an empty name.
char* MakeFileName(const char* folder, const char* name, const char* defaultExtension, char* out, int size);
// name copied, then the default extension added when the file part has no ".".
char* CopyWithDefaultExtension(const char* name, const char* defaultExtension, char* out, int size);
// name copied without its file part's extension (from its last "."), then extension appended.
char* ReplaceExtension(const char* name, const char* extension, char* out, int size);
// The path up to its last backslash, without it; ".\" when it has none; "" for an empty path.
char* GetFolderPart(const char* path, char* out, int size);
// The file part without its extension; "" for an empty path.
char* GetFileTitle(const char* path, char* out, int size);
