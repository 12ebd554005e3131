// How a fake enters a Host's registry: under its code, as the interface pointer a library would
// acquire (not the fake's own address, which differs where a fake has several bases).
#pragma once
#include <initializer_list>

#include "host/host.h"
#include "tests/support/call_log.h"

template <class Interface> bool RegisterFakeAs(Host& host, const char* code, Interface* fake, int argument = 0) {
    return host.Register(code, static_cast<void*>(fake), argument);
}

// Test host settings in which the host leaves codes to fakes: it registers none of them itself
// (a second registration of a code is refused, so a fake of a host component needs this).
inline HostSettings TestHostSettingsWithout(std::initializer_list<const char*> codes) {
    HostSettings settings = TestHostSettings();
    for (const char* code : codes) settings.unregisteredCodes.emplace_back(code);
    return settings;
}
