/*
 * Keeps a picture and an optional disabled picture, and stores position, source rectangle and
 * active state in the item so that they outlive a change of file. ReadSettings creates the
 * surfaces; SetImage and SetDisabledImage later replace their content and apply the stored values
 * again. With ScaleToFit a file is copied into a surface of fixed size, otherwise the surface
 * itself is replaced.
 */
#include "menus/image_item.h"

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "interfaces/dsp.h"

ImageItemClass::~ImageItemClass() {
    ReleaseImage(&Image);
    ReleaseImage(&DisabledImage);
}

ImageItemClass* ImageItemClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

bool ImageItemClass::QueryInterface(MenuItemInterfaceId id, void** out) {
    void* answer = nullptr;
    if (id == MENUIF_ITEM) answer = static_cast<MenuItemInterface*>(this);
    if (id == MENUIF_IMAGE) answer = static_cast<ImageInterface*>(this);
    return AnswerInterface(answer, out);
}

// The base keeps the flag even without a picture, and SetImage uses it to show or hide one loaded
// later.
void ImageItemClass::SetActive(bool active) {
    MenuItemClass::SetActive(active);
    if (Image) Image->SetVisible(active);
}

// Takes screen coordinates: ReadSettings has already added the menu origin to X and Y.
void ImageItemClass::SetPosition(int x, int y) {
    X = x;
    Y = y;
    if (Image) Image->SetPosition(x, y);
    if (DisabledImage) DisabledImage->SetPosition(x, y);
}

// Either pointer may be null when the caller wants one value; Y is also the return value.
int ImageItemClass::GetPosition(int* x, int* y) {
    if (x) *x = X;
    if (y) *y = Y;
    return Y;
}

void ImageItemClass::SetRect(int left, int top, int right, int bottom) {
    Rect = {left, top, right, bottom};
    if (Image) Image->SetSourceRect(&Rect);
    if (DisabledImage) DisabledImage->SetSourceRect(&Rect);
}

// Each failure returns before CopyFrom, so the surface then keeps the picture it had.
bool ImageItemClass::_CopyFileInto(DisplayObject* surface, const char* file) {
    DisplayInterface* display = MenuDisplay();
    if (!surface || !display) return false;
    DisplayObject* loaded = display->dspLoadImage(file);
    if (!loaded) return false;
    surface->CopyFrom(loaded);
    display->dspReleaseImage(&loaded);
    return true;
}

void ImageItemClass::SetImage(const char* file) {
    DisplayInterface* display = MenuDisplay();
    // An empty name or a missing file leaves the present picture in place.
    if (!display || StrIsEmpty(file) || !FileExists(file, 0)) return;
    if (ScaleToFit) {
        _CopyFileInto(Image, file);
    } else {
        // The old picture goes before the new one is loaded. If the load gives null, the item has
        // no picture, which the check below allows for.
        ReleaseImage(&Image);
        Image = display->dspLoadImage(file);
    }
    if (Image) {
        SetPosition(X, Y);
        SetRect(Rect.left, Rect.top, Rect.right, Rect.bottom);
        Image->SetVisible(Active != 0);
    }
}

// Needs the surface made by ReadSettings. An item that began without a disabled picture has none
// to copy into, so the call changes nothing.
void ImageItemClass::SetDisabledImage(const char* file) {
    if (StrIsEmpty(file) || !FileExists(file, 0) || !_CopyFileInto(DisabledImage, file)) return;
    SetPosition(X, Y);
    SetRect(Rect.left, Rect.top, Rect.right, Rect.bottom);
}

void ImageItemClass::ReadSettings(const char* section, IniFileClass* ini) {
    DisplayInterface* display = MenuDisplay();
    int width = 0, height = 0;
    if (ini->SectionExists(section)) {
        IniIntPair position = IniReadIntPair(ini, section, "Position");
        X = position.first + g_MenuOriginX;
        Y = position.second + g_MenuOriginY;
        width = ini->GetInt(section, "Width", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
        height = ini->GetInt(section, "Height", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
    }
    ScaleToFit = ini->GetBool(section, "ScaleToFit", 0) != 0;
    Rect = {0, 0, width, height};
    char file[260] = {};
    ini->GetString(section, "ImageFilename", "", file, sizeof file, 0);
    if (display) {
        if (ScaleToFit) {
            // Made even when no file is named, so that a later SetImage has a surface to fill.
            Image = display->dspCreateSurface(width, height);
            if (file[0] && FileExists(file, 0)) _CopyFileInto(Image, file);
        } else if (file[0] && FileExists(file, 0)) {
            Image = display->dspLoadImage(file);
        }
        char disabled[260] = {};
        ini->GetString(section, "DisabledImageFilename", "", disabled, sizeof disabled, 0);
        if (disabled[0] && FileExists(disabled, 0)) {
            DisabledImage = display->dspCreateSurface(width, height);
            _CopyFileInto(DisabledImage, disabled);
        }
    }
    // Without a size the whole picture shows.
    if (Image && (width < 1 || height < 1)) {
        // Both sizes are replaced even if just one was missing: Width 200 without Height, on a 64
        // by 48 picture, gives 64 by 48.
        Image->GetSize(&width, &height);
        Rect = {0, 0, width, height};
    }
    SetPosition(X, Y);
    if (width > 0 && height > 0) SetRect(Rect.left, Rect.top, Rect.right, Rect.bottom);
    // Comes after loading because SetActive passes the visibility on to Image, which must exist by
    // then.
    SetActive(ini->GetBool(section, "Active", 1) != 0);
    Enabled = ini->GetBool(section, "Enabled", 1) != 0;
    SavedEnabled = Enabled;
}
