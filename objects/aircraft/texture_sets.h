// The skins of an aircraft type: skin folders in the type folder, each with a TextureSet.ini, and
// the main file's TextureSet%03d sections that list them. Reading the type list brings the two
// into agreement.
#pragma once

class IniFileClass;

// With the type folder current: drops the sections whose folder is gone, closes the gaps in
// their numbering, lists skin folders not yet listed and mirrors the skins' keys. The main file
// (and a skin's TextureSet.ini that lacks its section) is written only when its text changes;
// false when a needed write failed.
bool SyncTextureSets(IniFileClass* mainFile);
// Name, Nation and Squadron where they differ, then Specular, Glossiness and Reflection.
void CopyTextureSetKeys(IniFileClass* destination, IniFileClass* source, const char* destinationSection,
                        const char* sourceSection);
// Saves the document only when its file's text would change; true when the file is as the
// document says.
bool SaveWhenChanged(IniFileClass* ini);
