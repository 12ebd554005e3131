// A small campaign on a small theater, for the campaign library's tests. The theater (the target
// world fixture's four areas and two more) has a friendly airfield, Kestrel Field, an enemy one,
// Vorn Field, the towns Millbrook (enemy) and Ashford (friendly) between them, and a front line
// at x = 70 km. The campaign "Border Watch" (folder campaigns\Border) has two forces, FRIENDLY
// Northland based at Kestrel Field and ENEMY Southland based at Vorn Field, a squadron of jets
// and a tank group each, a player-only mercenary squadron of Northland, and two linked strategic
// nodes, Ashford and Millbrook. Northland's career units are "Lancers" (force 1, unit 1) and
// "Free Wings" (force 1, unit 2). The host's OBJ and TER are the recording fakes; the aircraft,
// ground and weapon type lists are fakes the test may extend before StartEngine.
#pragma once
#include <string>

#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"
#include "campaign/units/campaign_unit.h"
#include "interfaces/cpe.h"
#include "tests/mission/target_world_fixture.h"
#include "tests/support/fake_aircraft_types.h"
#include "tests/support/fake_ground_types.h"
#include "tests/support/fake_weapon_types.h"

// Kestrel Field lies at (10, 20) km, Ashford (30, 60), Millbrook (100, 40), Vorn Field (140, 20),
// Redoubt (120, 110, a carrier station), Farholm (300, 20); the front line runs along x = 70 km.
// The fixture theater's areas, in file order (the first four are the target world fixture's).
enum CampaignFixtureArea {
    CAMPAIGN_KESTREL_FIELD = 0,
    CAMPAIGN_MILLBROOK = 1,
    CAMPAIGN_REDOUBT = 2,
    CAMPAIGN_FARHOLM = 3,
    CAMPAIGN_ASHFORD = 4,
    CAMPAIGN_VORN_FIELD = 5,
};

class CampaignTest : public TargetWorldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes every file (theater, mission data, nations, pilots, the campaign folder) from the
    // texts below; StartEngine and LoadCampaignLibrary call it.
    void WriteCampaignFiles();
    // The host on the theater with the fakes and type lists, and an engine built in-process as
    // the test's mission control, after its Init.
    void StartEngine();
    CampaignEngineClass* Engine() { return static_cast<CampaignEngineClass*>(control.get()); }
    // The host on the theater with the fakes, and the built Campaign library loaded into it; its
    // CPE (null when it failed to load). The library's MSN is the registry's "MSN".
    CampaignEngineInterface* LoadCampaignLibrary();
    // StartEngine, then a new campaign of the fixture as the menus start one (the setup for the
    // unit of Northland; the save name when one is given).
    void StartFixtureCampaign(const char* unit = "Lancers", const char* saveName = nullptr);
    // StartEngine, then the fixture campaign's data, strategic nodes and its two forces as a
    // campaign start builds them, on the campaign's first date.
    void BuildFixtureForces();
    // The setup the menus would hand over for the fixture's campaign.
    CampaignSetup FixtureSetup(const char* service = "Northland", const char* unit = "Lancers") const;
    // Writes a file of the campaign's folder.
    void WriteCampaignFile(const std::string& name, const std::string& text);
    std::string PilotPath(const std::string& name) const { return folder->Path() + "/pilots/" + name; }

    std::string mainIniText;  // campaigns\Border\Border.ini
    std::string dataIniText;  // campaigns\Border\BorderData.ini
    std::string nationsText;  // the mission data's Nations.ini
    FakeAircraftTypeList aircraft;
    FakeGroundTypeList ground;
    FakeWeaponTypeList weapons;
    WeaponRecord missileRecord{};  // "Dart", lot 4, price 100
    WeaponRecord bombRecord{};     // "Lump", lot 2, price 50
    int jet = -1;      // "Jet" (full name "Jet Trainer")
    int fighter = -1;  // "Fighter"
    int tank = -1;     // "Tank" of Northland
    int enemyTank = -1;  // "Raider" of Southland
    int ship = -1;     // "Flattop"
    bool libraryLoaded = false;
};
