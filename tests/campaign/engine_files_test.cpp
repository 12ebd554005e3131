// The campaign's files: the folder scan, the main INI's services and career units, and the data
// INI read into the definition's records.
#include <cstring>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "tests/campaign/campaign_fixture.h"

namespace {

// Tests change the fixture's INI texts or write campaign folders first and call StartEngine after,
// so the engine reads the changed files. Each then checks HasFatalFailure, because a failed ASSERT
// inside a helper returns from that helper only and the test body would run on without an engine.
class EngineFilesTest : public CampaignTest {
protected:
    // Collects the strings that a name-listing call puts in a buffer, in the order written, so a
    // comparison checks order as well as content. The parameter is a plain function pointer: only
    // a lambda without captures converts to it, so a test that must pass in a local value walks
    // the buffer itself.
    std::vector<std::string> Names(void (*fill)(CampaignEngineClass*, StringBufferClass*)) {
        StringBufferClass buffer;
        buffer.Allocate(4096);
        fill(Engine(), &buffer);
        std::vector<std::string> out;
        for (buffer.Rewind(); buffer.HasMore(); buffer.Next()) out.emplace_back(buffer.GetCurrent());
        return out;
    }
    // Looks the id up in the running engine's nations, so it can be used only after StartEngine.
    int North() { return Engine()->nations.FindNationId("Northland"); }
};

}  // namespace

// Of the four campaign folders, Empty has an INI with a blank CampaignName and NoIni has no INI at
// all, which leaves Atoll and the fixture's Border: a count of 2.
TEST_F(EngineFilesTest, TheScanListsFoldersWithANamedMainIniOnly) {
    folder->Write("campaigns/Empty/Empty.ini", "[CampaignData]\nCampaignName=\n");
    folder->Write("campaigns/NoIni/readme.txt", "nothing");
    folder->Write("campaigns/Atoll/Atoll.ini", "[CampaignData]\nCampaignName=Atoll Patrol\n");
    StartEngine();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Engine()->cmpLoadCampaignList(), 2);
    auto names = Names([](CampaignEngineClass* e, StringBufferClass* b) { e->cmpGetCampaignNames(b); });
    EXPECT_EQ(names, (std::vector<std::string>{"Atoll Patrol", "Border Watch"}));
    // Entry 1 is Border Watch because the list keeps the order of the names checked above. The
    // folder and file comparisons are case-sensitive, so they also fix the spelling the entry
    // stores.
    auto* border = static_cast<CampaignListEntry*>(Engine()->campaignList.Get(1));
    ASSERT_NE(border, nullptr);
    EXPECT_STREQ(border->folder, "BORDER");
    EXPECT_STREQ(border->file, "Border.INI");
    // A second scan rebuilds the list rather than adding to it.
    EXPECT_EQ(Engine()->cmpLoadCampaignList(), 2);
    EXPECT_EQ(Engine()->campaignList.count, 2);
}

TEST_F(EngineFilesTest, ServicesAndCareerUnitsComeFromTheSelectedMainIni) {
    StartEngine();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Engine()->cmpGetServiceCount(), 0);  // nothing selected yet
    Engine()->cmpLoadCampaignList();
    // The name is matched without regard to case. The open INI is remembered next, to show that a
    // second spelling of the same name keeps the same object.
    EXPECT_NE(Engine()->cmpSelectCampaign("border watch"), 0);
    ASSERT_NE(Engine()->mainIni, nullptr);
    IniFileClass* opened = Engine()->mainIni;
    EXPECT_NE(Engine()->cmpSelectCampaign("BORDER WATCH"), 0);
    EXPECT_EQ(Engine()->mainIni, opened);  // the same campaign is not opened again

    EXPECT_EQ(Engine()->cmpGetServiceCount(), 2);
    auto services = Names([](CampaignEngineClass* e, StringBufferClass* b) { e->cmpGetServiceNames(b); });
    EXPECT_EQ(services, (std::vector<std::string>{"Northland", "Southland"}));
    EXPECT_EQ(Engine()->cmpGetUnitCount(North()), 2);
    // A nation that is no service of the campaign gets a different answer from each call: a count
    // of 0, a start date of -1, and a description buffer left as the caller filled it.
    EXPECT_EQ(Engine()->cmpGetUnitCount(99), 0);
    auto units = Names([](CampaignEngineClass* e, StringBufferClass* b) {
        // The nation is looked up inside the lambda because a captured id would stop it converting
        // to the function pointer Names takes.
        e->cmpGetUnitNames(e->nations.FindNationId("Northland"), b);
    });
    EXPECT_EQ(units, (std::vector<std::string>{"Lancers", "Free Wings"}));
    EXPECT_EQ(Engine()->cmpGetUnitStartDate(North(), 1), 20000601);
    EXPECT_EQ(Engine()->cmpGetUnitStartDate(99, 1), -1);
    char desc[64] = "untouched";
    Engine()->cmpGetUnitDescFile(99, 1, desc, sizeof desc);
    EXPECT_STREQ(desc, "untouched");
    // Units are numbered from 1 in these calls, so 2 is Free Wings, the second name listed. The
    // result is the description file with the campaign's folder and a backslash put in front.
    Engine()->cmpGetUnitDescFile(North(), 2, desc, sizeof desc);
    EXPECT_STREQ(desc, "BORDER\\FreeWings.txt");

    int force = 0;
    int unit = 0;
    EXPECT_TRUE(Engine()->GetServiceUnitIds(North(), "free wings", &force, &unit));
    EXPECT_EQ(force, 0);
    EXPECT_EQ(unit, 1);
    // A failed lookup overwrites both outputs with -1, here replacing the 0 and 1 of the call
    // before, so a caller cannot keep earlier ids through it.
    EXPECT_FALSE(Engine()->GetServiceUnitIds(North(), "Nobody", &force, &unit));
    EXPECT_EQ(force, -1);
    EXPECT_EQ(unit, -1);

    // A name no campaign has closes the main INI but is still remembered.
    Engine()->cmpSelectCampaign("Elsewhere");
    EXPECT_EQ(Engine()->mainIni, nullptr);
    EXPECT_STREQ(Engine()->selectedName, "Elsewhere");
    EXPECT_EQ(Engine()->cmpGetServiceCount(), 0);
}

TEST_F(EngineFilesTest, TheDataFileFillsForcesUnitsAndNodes) {
    StartEngine();
    ASSERT_FALSE(HasFatalFailure());
    // Loads by campaign name directly, without the scan and selection calls the other tests make
    // first. The checks below read the definition's records, where names from the file have become
    // ids, indexes or flags.
    Engine()->LoadCampaignData("Border Watch");
    const CampaignDefinition& d = Engine()->definition;
    EXPECT_STREQ(d.campaignName, "Border Watch");
    EXPECT_STREQ(d.campaignMap, "Demo");
    EXPECT_EQ(d.startDate.year, 2000);
    EXPECT_EQ(d.startDate.month, 6);
    EXPECT_EQ(d.forceWithInitiative, -1);  // 0 in the file: nobody starts with it
    EXPECT_EQ(d.maxMissions, 20);
    EXPECT_STREQ(d.screens[CST_BASE_SCREEN], "BaseScreen");

    ASSERT_EQ(d.forces.count, 2);
    const ForceData& north = d.forces.data[0];
    EXPECT_EQ(north.alignment, static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY")));
    EXPECT_EQ(north.nation, North());
    EXPECT_EQ(north.baseArea, CAMPAIGN_KESTREL_FIELD);
    ASSERT_EQ(north.airOffensives.count, 2);
    // Offensive targets are bit masks with one bit for each target type. The second offensive's
    // secondary mask has all 32 bits set, so it matches whichever type is tested.
    EXPECT_EQ(north.airOffensives.data[0].primary, 1u << 1);
    EXPECT_EQ(north.airOffensives.data[0].secondary, 1u << 14);
    EXPECT_EQ(north.airOffensives.data[1].secondary, 0xFFFFFFFFu);
    EXPECT_EQ(north.startGroundOffensive, 0);
    EXPECT_EQ(north.startAirDefenseLevel, 2);
    EXPECT_EQ(north.randomFACType, SELECTION_NEVER);
    EXPECT_EQ(d.forces.data[1].baseArea, CAMPAIGN_VORN_FIELD);

    ASSERT_EQ(d.airUnits.count, 3);
    const AirUnitData& lancers = d.airUnits.data[0];
    EXPECT_STREQ(lancers.unit.unitName, "Lancers");
    EXPECT_EQ(lancers.aircraftType, jet);
    EXPECT_EQ(lancers.unit.startCount, 12);  // StartAircraft defaults to MaxAircraft
    EXPECT_EQ(lancers.startPilots, 12);
    EXPECT_EQ(lancers.unit.randomChance, 100);
    // The chances are indexed by the MissionType value, so changing that enum's order changes
    // which entry each mission reads.
    EXPECT_EQ(lancers.missionChance[static_cast<int>(MissionType::STRIKE)], 100);
    EXPECT_EQ(lancers.missionChance[static_cast<int>(MissionType::RECON)], 0);
    EXPECT_EQ(lancers.supplies[0].weaponType, 0);
    EXPECT_EQ(lancers.supplies[1].quantity, 30);
    EXPECT_EQ(lancers.carrierNumber, -1);
    EXPECT_FLOAT_EQ(lancers.missionInterval, 1.0f);
    const AirUnitData& freeWings = d.airUnits.data[2];
    EXPECT_EQ(freeWings.mercenaryUnit, 1);
    EXPECT_EQ(freeWings.playerOnly, 1);
    EXPECT_FLOAT_EQ(freeWings.startingFunds, 1000.0f);
    EXPECT_EQ(d.airUnits.data[1].startingFunds, 0.0f);

    ASSERT_EQ(d.groundUnits.count, 2);
    EXPECT_EQ(d.groundUnits.data[0].groundType, tank);
    EXPECT_EQ(d.groundUnits.data[1].groundType, enemyTank);
    EXPECT_EQ(d.groundUnits.data[1].unit.baseArea, CAMPAIGN_MILLBROOK);
    EXPECT_EQ(d.carrierUnits.count, 0);
    ASSERT_EQ(d.strategicNodes.count, 2);
    EXPECT_EQ(d.strategicNodes.data[0].area, CAMPAIGN_ASHFORD);
    // Only the first connectionCount entries are real connections; the slot after them holds -1,
    // not area 0, which could be mistaken for an area.
    EXPECT_EQ(d.strategicNodes.data[0].connectionCount, 1);
    EXPECT_EQ(d.strategicNodes.data[0].connectedAreas[0], CAMPAIGN_MILLBROOK);
    EXPECT_EQ(d.strategicNodes.data[0].connectedAreas[1], -1);
    EXPECT_DOUBLE_EQ(d.strategicNodes.data[0].basePoints[0].x, 60000.0);
}

TEST_F(EngineFilesTest, RecordEdgeCasesOfTheDataFile) {
    dataIniText =
        "[CampaignData]\nStartDate=1/1/1990\nForceWithInitiative=2\n"
        "[Force001]\nAlignment=FRIENDLY\nAirOffensive[001].Primary=SAM_RADAR, AAA\n"
        "[Force003]\nAlignment=ENEMY\n"
        "[AirUnit001]\nUnitName=Upgraders\nForceID=1\nAircraftType=Jet\nMaxAircraft=6\nMissionRate=4\n"
        "StartDate=1/1/1990\nRetireDate=1/1/1990\nUpgradeType=FIXED\n"
        "Upgrade[01].Type=Fighter\nUpgrade[01].Year=1995\nUpgrade[02].Type=Jet\nUpgrade[03].Type=Jet\n"
        "Upgrade[04].Type=Jet\nUpgrade[05].Type=Jet\nUpgrade[06].Type=Jet\nUpgrade[07].Type=Jet\n"
        "Upgrade[08].Type=Jet\nUpgrade[09].Type=Jet\nUpgrade[10].Type=Jet\n"
        "Supply[001].WeaponType=Nothing\nSupply[001].Quantity=5\nSupply[002].WeaponType=Lump\nSupply[002].Quantity=7\n"
        "Rebase[01].BaseArea=Ashford\nRebase[01].Year=1993\nRebase[02].BaseArea=Nowhere\nRebase[02].Date=2/3/1994\n"
        "[AirUnit002]\nUnitName=Plain\nForceID=1\nAircraftType=Unknown\nStartDate=1/1/1990\nRetireDate=1/2/1990\n"
        "UpgradeType=ANY\nUpgrade[01].Type=Jet\nNation=Atlantis\nStartDateDeviation=70000\n";
    StartEngine();
    ASSERT_FALSE(HasFatalFailure());
    Engine()->LoadCampaignData("Border Watch");
    const CampaignDefinition& d = Engine()->definition;
    ASSERT_EQ(d.forces.count, 1);  // Force003 is not reached past the gap
    // The file counts forces from 1 and the definition from 0, so 2 is stored as 1. The same
    // subtraction turns the 0 of the test above into -1.
    EXPECT_EQ(d.forceWithInitiative, 1);
    // Two names in one list set two bits: 0x1000 for bit 12 plus 0x4000 for bit 14 gives 0x5000.
    EXPECT_EQ(d.forces.data[0].airOffensives.data[0].primary, (1u << 12) | (1u << 14));
    EXPECT_EQ(d.forces.data[0].nation, -1);
    ASSERT_EQ(d.airUnits.count, 2);
    const UnitData& upgraders = d.airUnits.data[0].unit;
    EXPECT_EQ(upgraders.upgradeTypes[0], fighter);
    EXPECT_EQ(upgraders.upgradeDates[0].year, 1995);
    EXPECT_EQ(upgraders.upgradeTypes[7], jet);
    EXPECT_EQ(upgraders.retired, 0);  // retiring on the start date is no retirement
    // The interval is the inverse of the rate: MissionRate=4 gives 1/4 = 0.25.
    EXPECT_FLOAT_EQ(d.airUnits.data[0].missionInterval, 0.25f);
    // The unknown weapon in Supply[001] takes no slot, so Supply[002] moves up into slot 0 with
    // its quantity of 7. A supply's slot therefore need not match its number in the file.
    EXPECT_EQ(d.airUnits.data[0].supplies[0].weaponType, 1);
    EXPECT_EQ(d.airUnits.data[0].supplies[0].quantity, 7);
    EXPECT_EQ(d.airUnits.data[0].supplies[1].weaponType, -1);
    EXPECT_EQ(upgraders.rebaseAreas[0], CAMPAIGN_ASHFORD);
    EXPECT_EQ(upgraders.rebaseDates[0].year, 1993);
    // Unlike supplies, a rebase with an unknown area keeps its slot: the area is -1 but the date
    // is still read. The month of 2 from 2/3/1994 shows that dates are written month first.
    EXPECT_EQ(upgraders.rebaseAreas[1], -1);
    EXPECT_EQ(upgraders.rebaseDates[1].month, 2);
    EXPECT_EQ(upgraders.rebaseAreas[2], -1);
    const AirUnitData& plain = d.airUnits.data[1];
    // An unknown aircraft type does not drop the unit; the record stays with type -1, so users of
    // the type must allow for it.
    EXPECT_EQ(plain.aircraftType, -1);
    // Retiring on 1/2/1990, one day after the start date, is enough to count as a retirement.
    EXPECT_EQ(plain.unit.retired, 1);
    EXPECT_EQ(plain.unit.upgradeTypes[0], -1);  // ANY reads no upgrade keys
    // The unknown nation is stored as 0xFFFF, the 16-bit form of -1, so a comparison with plain -1
    // can miss it. A force without a nation holds -1 itself.
    EXPECT_EQ(plain.unit.nation, 0xFFFF);
    // The deviation is kept in 16 bits, so 70000 wraps to 70000 - 65536 = 4464.
    EXPECT_EQ(plain.unit.startDateDeviation, static_cast<int16_t>(70000));
}

// A nation's name is data: a '%' in it is an ordinary character of its career units' sections,
// never a conversion of a format.
TEST_F(EngineFilesTest, ANationNameWithPercentSignsNamesItsUnitsAsWritten) {
    // Taken as a printf format, %s and %d would read arguments that were never passed and %n would
    // write through one.
    const std::string odd = "Ev%s%n%dil";
    nationsText += "[Nation003]\nName=" + odd + "\nAlignment=ENEMY\n";
    const std::string lastService = "Service002=Southland\n";
    // The new key goes right after Service002 to stay in the same section; at the end of the text
    // it would fall into the last one. The line searched for must match exactly, since a failed
    // find would wrap the sum to a small offset.
    mainIniText.insert(mainIniText.find(lastService) + lastService.size(), "Service003=" + odd + "\n");
    // Even Wing stands in section 002 but has UnitID=3, so the unit id of 2 expected below can
    // come only from the key less one, not from the section's number.
    mainIniText += "[" + odd + "Unit001]\nUnitName=Odd Wing\nDescFile=Odd.txt\nForceID=2\nUnitID=1\n"
                   "StartDate=20000601\n[" + odd + "Unit002]\nUnitName=Even Wing\nForceID=2\nUnitID=3\n";
    StartEngine();
    ASSERT_FALSE(HasFatalFailure());
    Engine()->cmpLoadCampaignList();
    ASSERT_NE(Engine()->cmpSelectCampaign("Border Watch"), 0);
    const int nation = Engine()->nations.FindNationId(odd.c_str());
    ASSERT_NE(nation, -1);
    auto services = Names([](CampaignEngineClass* e, StringBufferClass* b) { e->cmpGetServiceNames(b); });
    EXPECT_EQ(services, (std::vector<std::string>{"Northland", "Southland", odd}));
    EXPECT_EQ(Engine()->cmpGetUnitCount(nation), 2);
    StringBufferClass buffer;
    buffer.Allocate(4096);
    // The result is 1 although two names are written, so it is not a count of names.
    EXPECT_EQ(Engine()->cmpGetUnitNames(nation, &buffer), 1);
    std::vector<std::string> units;
    for (buffer.Rewind(); buffer.HasMore(); buffer.Next()) units.emplace_back(buffer.GetCurrent());
    EXPECT_EQ(units, (std::vector<std::string>{"Odd Wing", "Even Wing"}));
    EXPECT_EQ(Engine()->cmpGetUnitStartDate(nation, 1), 20000601);
    char desc[64] = "";
    Engine()->cmpGetUnitDescFile(nation, 1, desc, sizeof desc);
    EXPECT_STREQ(desc, "BORDER\\Odd.txt");
    int force = 0, unit = 0;
    EXPECT_TRUE(Engine()->GetServiceUnitIds(nation, "Even Wing", &force, &unit));
    EXPECT_EQ(force, 1);
    EXPECT_EQ(unit, 2);
    std::strcpy(Engine()->setup.serviceName, odd.c_str());
    std::strcpy(Engine()->setup.careerUnitName, "Even Wing");
    char section[300] = "";
    // Takes no names as arguments: it searches by the service and career unit held in setup, so
    // both must be filled in first.
    EXPECT_TRUE(Engine()->FindServiceUnitSection(section, sizeof section));
    EXPECT_EQ(std::string(section), odd + "Unit002");
    std::strcpy(Engine()->setup.careerUnitName, "Nobody");
    // An unknown career unit still returns true, and the -1 of the failed lookup appears in the
    // name as -01, three characters wide like 002. The return value does not tell a caller whether
    // the unit exists.
    EXPECT_TRUE(Engine()->FindServiceUnitSection(section, sizeof section));
    EXPECT_EQ(std::string(section), odd + "Unit-01");
}
