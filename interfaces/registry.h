// The host's component registry: every library reaches every component, its siblings' included,
// only by acquiring it here by its three-letter code.
#pragma once

class ComponentRegistryInterface {
public:
    // Serves object to later AcquireComponent calls for code; a second registration of a code is
    // refused (result 0). Non-zero on success; no system caller reads it.
    virtual int RegisterComponent(const char* code, void* object, int registrationArgument) = 0;
    // Stops serving code; called at library exit in reverse order of registration.
    virtual int UnregisterComponent(const char* code) = 0;
    // Writes the component's interface pointer into *variable (null when nobody registered code).
    virtual int AcquireComponent(const char* code, void** variable) = 0;
    // Clears *variable; the result is passed on by ExitApplicationShell.
    virtual int ReleaseComponent(const char* code, void** variable) = 0;
};

// Typed helpers so callers keep their own interface pointer types.
template <class T> inline int AcquireComponentAs(ComponentRegistryInterface* registry, const char* code, T** variable) {
    return registry->AcquireComponent(code, reinterpret_cast<void**>(variable));
}
template <class T> inline int ReleaseComponentAs(ComponentRegistryInterface* registry, const char* code, T** variable) {
    return registry->ReleaseComponent(code, reinterpret_cast<void**>(variable));
}
