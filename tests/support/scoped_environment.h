// One environment variable set (or, for null, unset) for as long as the object lives; what it was
// before, set or not, is put back.
#pragma once
#include <cstdlib>
#include <string>

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name), m_had(std::getenv(name) != nullptr) {
        if (m_had) m_before = std::getenv(name);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnvironment() { m_had ? setenv(m_name.c_str(), m_before.c_str(), 1) : unsetenv(m_name.c_str()); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    bool m_had;
    std::string m_before;
};
