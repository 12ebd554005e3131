// The host display's style sections (the keys display_records.h lists), read for DSP and for the
// recording display of the tests alike.
#pragma once

class IniFileClass;
struct DisplayTextDesc;
struct DisplaySurfaceStyle;

// Fills the host's fields and the font of a text description; a missing section leaves it as it was.
void ReadDisplayTextStyle(DisplayTextDesc* out, IniFileClass* ini, const char* section);
// Fills a surface style; a missing section leaves it as it was.
void ReadDisplaySurfaceStyle(DisplaySurfaceStyle* out, IniFileClass* ini, const char* section);
