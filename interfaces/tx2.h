// TX2: optional language support. Unregistered by default; callers use character set 0 then.
#pragma once

class LanguageSupportInterface {
public:
    virtual void unusedSlot0() {}
    virtual void unusedSlot1() {}
    virtual void unusedSlot2() {}
    virtual void unusedSlot3() {}
    virtual void unusedSlot4() {}
    virtual void unusedSlot5() {}
    virtual void unusedSlot6() {}
    virtual void unusedSlot7() {}
    virtual void unusedSlot8() {}
    virtual void unusedSlot9() {}
    virtual void unusedSlot10() {}
    virtual void unusedSlot11() {}
    virtual void unusedSlot12() {}
    virtual void unusedSlot13() {}
    virtual void unusedSlot14() {}
    virtual void unusedSlot15() {}
    virtual void unusedSlot16() {}
    // The character set for fonts.
    virtual int tx2GetCharacterSet() = 0;
};
