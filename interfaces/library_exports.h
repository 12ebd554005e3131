// The exports the host looks up in a loaded library, by these exact names.
#pragma once

class ComponentRegistryInterface;

extern "C" {
// Engine and mode libraries: bind the shell, register the components; non-zero on success.
typedef int (*InitDLLFunction)(int registrationArgument, ComponentRegistryInterface* registry);
// Unregister in reverse order and release the shell; the shell's last release result.
typedef int (*ExitDLLFunction)();
// Object-type libraries: bind the shell under the type code, load the type list, and store the
// address of the static object factory (an ObjectFactoryInterface*) into *factory; returns 3.
typedef int (*InitObjectDLLFunction)(ComponentRegistryInterface* registry, void** factory);
typedef int (*ExitObjectDLLFunction)();
}

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))
