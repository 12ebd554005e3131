// TX2: optional language support; the host leaves it unregistered unless told otherwise.
#pragma once
#include "interfaces/tx2.h"

class HostLanguageSupport final : public LanguageSupportInterface {
public:
    int tx2GetCharacterSet() override { return m_characterSet; }
    void SetCharacterSet(int characterSet) { m_characterSet = characterSet; }

private:
    int m_characterSet = 0;
};
