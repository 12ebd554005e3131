// What the host's demo menu-code library reports, when someone registered a log under "MCL": each
// call the menus make on its code objects, with the object's number (1 for the first handed out).
#pragma once

class MenuCodeLogInterface {
public:
    virtual void Record(const char* event, int object, int value) = 0;
};
