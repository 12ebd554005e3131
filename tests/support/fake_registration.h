// How a fake enters a Host's registry: under its code, as the interface pointer a library would
// acquire (not the fake's own address, which differs where a fake has several bases).
#pragma once
#include "host/host.h"
#include "tests/support/call_log.h"

template <class Interface> bool RegisterFakeAs(Host& host, const char* code, Interface* fake, int argument = 0) {
    return host.Register(code, static_cast<void*>(fake), argument);
}
