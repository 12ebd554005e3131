/*
 * Maps each code to an object pointer, its registration argument and a user count. Acquiring hands
 * out the pointer and counts a user, releasing clears the caller's variable and takes one off, and
 * Find looks without counting. The registry does not own the objects: erasing an entry deletes
 * none of them.
 */
#include "host/registry.h"

int HostRegistry::RegisterComponent(const char* code, void* object, int registrationArgument) {
    if (!code || !*code || !object) return 0;
    if (m_entries.count(code)) return 0;  // a second registration of a code is refused
    m_entries[code] = Entry{object, registrationArgument, 0};
    return 1;
}

int HostRegistry::UnregisterComponent(const char* code) {
    if (!code) return 0;
    return m_entries.erase(code) ? 1 : 0;
}

int HostRegistry::AcquireComponent(const char* code, void** variable) {
    if (!variable) return 0;
    *variable = nullptr;
    if (!code) return 0;
    trail.push_back(std::string("+") + code);
    auto found = m_entries.find(code);
    if (found == m_entries.end()) {
        // emplace succeeds just the first time a code is missed, so two failed requests for GFX
        // give two trail entries but one onMissing call.
        if (m_missing.emplace(code, 1).second && onMissing) onMissing(code);
        return 0;
    }
    ++found->second.users;
    *variable = found->second.object;
    return 1;
}

int HostRegistry::ReleaseComponent(const char* code, void** variable) {
    if (variable) *variable = nullptr;
    if (!code) return 0;
    trail.push_back(std::string("-") + code);
    auto found = m_entries.find(code);
    if (found == m_entries.end()) return 0;
    // The count stops at zero, so a surplus release leaves it there and still returns 1.
    if (found->second.users > 0) --found->second.users;
    return 1;
}

bool HostRegistry::IsRegistered(const char* code) const { return code && m_entries.count(code); }

void* HostRegistry::Find(const char* code) const {
    if (!code) return nullptr;
    auto found = m_entries.find(code);
    return found == m_entries.end() ? nullptr : found->second.object;
}

int HostRegistry::RegistrationArgument(const char* code) const {
    if (!code) return 0;
    auto found = m_entries.find(code);
    return found == m_entries.end() ? 0 : found->second.argument;
}
