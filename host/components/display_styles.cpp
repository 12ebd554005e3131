/*
 * Copies the keys of one INI section into a text or surface description, field by field. Both
 * readers first check their pointers and that the section exists, and otherwise return before the
 * first write, so values the caller set beforehand survive.
 */
#include "host/components/display_styles.h"

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "interfaces/display_records.h"

namespace {

// Glyphs of a larger font would each take megabytes; no screen shows one.
constexpr int kLargestFontSize = 1024;

}  // namespace

void ReadDisplayTextStyle(DisplayTextDesc* out, IniFileClass* ini, const char* section) {
    if (!out || !ini || !section || !ini->SectionExists(section)) return;
    ini->GetString(section, "FontName", "", out->FontName, sizeof out->FontName, 0);
    out->LineHeight = ini->GetInt(section, "FontSize", 16, 0, kLargestFontSize);
    out->Alignment = ini->GetInt(section, "Alignment", 0);
    // Flags keeps the caller's value when the key is missing, where the integers around it fall
    // back to the default passed here.
    if (ini->KeyExists(section, "TextFlags")) out->Flags = ini->GetInt(section, "TextFlags", 0);
    out->Color = IniReadColor(ini, section, "TextColor");
    out->ShadowColor = IniReadColor(ini, section, "ShadowColor");
    out->TransparentColor = IniReadColor(ini, section, "TransparentColor");
    // The shadow may lie to either side of the text, so its range runs below 0; the wrap width's
    // starts at 0.
    out->ShadowOffset = ini->GetInt(section, "ShadowOffset", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    out->WrapWidth = ini->GetInt(section, "WrapWidth", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
    out->Visible = ini->GetBool(section, "Visible", 1);
}

void ReadDisplaySurfaceStyle(DisplaySurfaceStyle* out, IniFileClass* ini, const char* section) {
    if (!out || !ini || !section || !ini->SectionExists(section)) return;
    out->BackgroundColor = IniReadColor(ini, section, "BackgroundColor");
    out->BorderColor = IniReadColor(ini, section, "BorderColor");
    out->BorderWidth = ini->GetInt(section, "BorderWidth", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
}
