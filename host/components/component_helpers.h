// Small steps several host components share.
#pragma once
#include <string>

#include "interfaces/game_object.h"

// The file part of a Windows-style name: what follows the last '\' or '/'; empty for no name.
inline std::string FilePartOfName(const char* name) {
    if (!name) return std::string();
    std::string text(name);
    size_t slash = text.find_last_of("\\/");
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// The object's interface `id` as T, or null when the object has none (or there is no object).
template <class T> T* ObjectInterfaceOf(GameObjectInterface* object, ObjectInterfaceId id) {
    void* found = nullptr;
    if (object) object->QueryObjectInterface(id, &found);
    return static_cast<T*>(found);
}
