// Reads the virtual operations that the headers of interfaces/ declare, in slot order, so they
// can be compared with the contracts tables.
//
// The scanner is deliberately simple and only understands headers written the way interfaces/
// writes them:
// - Comments, string and character literals and preprocessor lines are ignored, except
//   `#include "..."` lines, which are followed (relative to the source root) to find base classes.
// - A class is `class` or `struct`, a name, optionally `final`, optionally `: bases`, then `{`.
//   Attributes or alignas between the keyword and the name, and template classes, are not
//   recognised (a template parameter `class T>` is skipped).
// - A slot is a `virtual` declaration directly in the class body (not in a nested class); its
//   name is the last identifier before the first `(` after `virtual`. A virtual destructor is
//   reported as "~Name" because it takes slots of its own. Operators and function-pointer return
//   types are not understood.
// - Only the first base class counts (the primary base, whose slots come first); a declaration
//   whose name is already a slot of the base is an override and takes no new slot. Overloads in
//   one class each take a slot, in declaration order.
#pragma once
#include <map>
#include <string>
#include <vector>

struct ScannedClass {
    std::string name;
    std::string header;      // path relative to the source root
    std::string firstBase;   // empty when none
    std::vector<std::string> ownSlots;
};

class InterfaceScanner {
public:
    explicit InterfaceScanner(std::string sourceRoot) : m_root(std::move(sourceRoot)) {}

    // Reads header (relative to the source root) and, recursively, the headers it includes with
    // quotes. False when header cannot be read.
    bool ScanHeader(const std::string& header);
    // Every class found so far that declares a slot of its own.
    std::vector<const ScannedClass*> Interfaces() const;
    const ScannedClass* Find(const std::string& name) const;
    // Every slot of name, inherited ones first. Problems (unknown or circular bases) go to error.
    std::vector<std::string> Slots(const std::string& name, std::string* error) const;

    // The classes of one header's text, for tests of the scanner itself.
    static std::vector<ScannedClass> ScanText(const std::string& text, const std::string& header,
                                              std::vector<std::string>* includes);

private:
    std::string m_root;
    std::map<std::string, ScannedClass> m_classes;
    std::map<std::string, bool> m_scannedHeaders;
};
