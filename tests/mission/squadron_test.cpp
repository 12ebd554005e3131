// SquadronList.ini in the pilot folder.
#include "tests/mission/mission_fixture.h"

// Reads squadron sections into a list numbered from 1 and looks them up by name or number.
// Squadron003 is absent, so reading stops after 2 and Crows is not found. Names match in any case;
// failed look-ups give -1 or null.
TEST_F(MissionTest, SquadronsAreNumberedBySectionUpToTheFirstGap) {
    folder->Write("pilots/SquadronList.ini",
                  "[Squadron001]\nName=Hawks\nDisplayName=The Hawks\n[Squadron002]\nName=Owls\n"
                  "[Squadron004]\nName=Crows\nDisplayName=Never Read\n");
    InitControl();
    SquadronList& list = control->squadronList;
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.FindSquadron("owls"), 2);
    EXPECT_EQ(list.FindSquadron("HAWKS"), 1);
    EXPECT_EQ(list.FindSquadron("Crows"), -1);
    EXPECT_EQ(list.FindSquadron(""), -1);
    EXPECT_EQ(list.GetDisplayName(0), nullptr);
    EXPECT_STREQ(list.GetDisplayName(1), "The Hawks");
    EXPECT_EQ(list.GetDisplayName(2), nullptr);  // the key is missing
    EXPECT_EQ(list.GetDisplayName(3), nullptr);
}
