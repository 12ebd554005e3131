// A component that the shell-probe test libraries register, so a test can look inside their shells.
#pragma once

class ShellProbeInterface {
public:
    virtual const char* OwnerCode() = 0;
    virtual const char* VersionText() = 0;
    virtual void* Allocate(int size) = 0;         // ShellNew
    virtual void Release(void* block) = 0;         // ShellDelete
    virtual void* AllocateBlock(int size) = 0;    // AllocBlockMemory
    virtual void* CreateProbeObject() = 0;        // new of a SHELL_ALLOCATED class; null on failure
    virtual int ProbeObjectsConstructed() = 0;
    virtual void* HeapBlockFromBeforeBinding() = 0;  // taken by a static constructor
    virtual int ExitShellWithCode(const char* code) = 0;
    virtual int BoundCount() = 0;                  // how many of the six shell components are bound
};
