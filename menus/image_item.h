// IMAGE: a picture on a menu, with a second picture for a disabled look, whose file menu code can
// change while the menu is shown. It takes no mouse input.
#pragma once
#include "menus/menu_item.h"

class ImageItemClass final : public MenuItemClass, public ImageInterface {
public:
    ~ImageItemClass() override;
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    // The picture's own visibility; false without a picture.
    bool IsActive() override { return Image && Image->IsVisible(); }
    void SetActive(bool active) override;
    void SetPosition(int x, int y) override;
    int GetPosition(int* x, int* y) override;
    void SetRect(int left, int top, int right, int bottom) override;
    void SetImage(const char* file) override;
    void SetDisabledImage(const char* file) override;
    DisplayObject* GetImage() override { return Image; }
    void Update(int) override { Changed = 0; }
    ImageItemClass* DeleteObject(int freeMemory) override;

    void ReadSettings(const char* section, IniFileClass* ini);

    DisplayObject* Image = nullptr;
    DisplayObject* DisabledImage = nullptr;
    int ScaleToFit = 0;
    DisplayRect Rect{0, 0, 0, 0};
    int X = 0, Y = 0;

private:
    // Copies a picture file into surface (its loaded copy released); false when it does not load.
    static bool _CopyFileInto(DisplayObject* surface, const char* file);
};
