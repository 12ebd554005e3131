// What simhost offers the host's menu code while the menus run (registered as "SES"): the mode
// library a menu needs is loaded between two runs of the menus, so every mode is reached from the
// main menu in one session. A caller told to end the menus posts MNU_MSG_EXIT 1; the menus come
// back from their start menu with the mode loaded, and go on where the player was.
#pragma once

class MenuSessionInterface {
public:
    // Before the menus enter the menu named (a click's destination): true when the start-up
    // file's [Simhost] <menu>Mode names a mode other than the one loaded; the caller then ends
    // the menus, and they enter the menu again from the start menu once the mode is loaded.
    virtual bool NeedsMode(const char* menu) = 0;
    // The menu code's own choice of a mode library for a click on item of the menu named (a menu
    // the start menu leads to): true when it is not the one loaded; the caller then ends the
    // menus, and they enter the menu again and click the item once the mode is loaded.
    virtual bool ChooseMode(const char* mode, const char* menu, int item) = 0;
};
