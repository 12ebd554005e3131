// The host's component registry.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "interfaces/registry.h"

class HostRegistry final : public ComponentRegistryInterface {
public:
    int RegisterComponent(const char* code, void* object, int registrationArgument) override;
    int UnregisterComponent(const char* code) override;
    int AcquireComponent(const char* code, void** variable) override;
    int ReleaseComponent(const char* code, void** variable) override;

    bool IsRegistered(const char* code) const;
    void* Find(const char* code) const;
    int RegistrationArgument(const char* code) const;
    // Codes asked for with AcquireComponent that nobody had registered, in first-asked order.
    const std::map<std::string, int>& MissingCodes() const { return m_missing; }
    // Every acquire and release, in order ("+CODE" / "-CODE"), for tests of binding order.
    std::vector<std::string> trail;
    // Called for every acquire of an unregistered code (simhost --verbose reports them).
    void (*onMissing)(const char* code) = nullptr;

private:
    struct Entry {
        void* object;
        int argument;
        int users;
    };
    std::map<std::string, Entry> m_entries;
    std::map<std::string, int> m_missing;
};
