// The demo campaign played turn after turn through the built libraries on a copy of the demo data
// (the terrain, aircraft, ground and weapon libraries and the campaign itself in the host), as the
// menus drive it: both sides field their aircraft by role, fly their transports, and Southland's
// career squadron re-equips with the jet its nation brings into service during the war.
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"
#include "campaign/units/campaign_unit.h"
#include "host/host.h"
#include "interfaces/cpe.h"
#include "interfaces/msn.h"
#include "interfaces/weapon_types.h"
#include "tests/support/host_menu_steps.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr int kDemoWarFighterRole = 0;
constexpr int kDemoWarTransportRole = 3;

class DemoWarTest : public testing::Test {
protected:
    void SetUp() override {
        if (!HostLibrariesBuilt({"Campaign", "Earthworks", "Wingframe", "Landfix", "Dartbody"}))
            GTEST_SKIP() << "the campaign or the libraries it needs are not built";
        folder = std::make_unique<TemporaryFolder>();
        std::filesystem::copy(std::filesystem::path(ENGINE_SOURCE_DIR) / "data", folder->Path(),
                              std::filesystem::copy_options::recursive);
        host = std::make_unique<Host>(TestHostSettings());
        terrain = LoadHostTerrain(*host);
        ASSERT_NE(terrain, nullptr);
        for (const char* library : {"Wingframe", "Landfix", "Dartbody"})
            ASSERT_NE(host->Objects().LoadObjectLibrary(library), -1) << library;
        ASSERT_NE(host->Modules().dllLoadModule("Campaign"), 0);
        campaignLoaded = true;
        cpe = static_cast<CampaignEngineInterface*>(host->Registry().Find("CPE"));
        ASSERT_NE(cpe, nullptr);
        host->Objects().objGetObjectTypeList(host->Objects().objGetClassId("Wingframe"), &aircraftTypes);
        ASSERT_NE(aircraftTypes, nullptr);
    }
    void TearDown() override {
        if (!host) return;
        if (campaignLoaded) host->Modules().dllUnloadModule("Campaign");
        if (terrain) terrain->terFreeTerrainList();
        host.reset();
    }
    // A new campaign of the demo for a career unit, as the new-campaign menu starts one.
    CampaignEngineClass* StartDemoWar(const char* service, const char* unit) {
        CampaignSetup setup;
        std::memset(&setup, 0, sizeof setup);
        std::strcpy(setup.campaignName, "Kestrel Bay War");
        std::strcpy(setup.serviceName, service);
        std::strcpy(setup.careerUnitName, unit);
        setup.difficulty = 1;
        setup.pace = 1;
        setup.startStrengthMode = 2;
        setup.weaponSupplyMode = 1;
        cpe->cmpLoadCampaignList();
        cpe->cmpSetSaveName("DemoWar");
        cpe->cmpStartNewCamapign(&setup);
        return static_cast<CampaignEngineClass*>(cpe);
    }
    std::string TypeName(int type) {
        const char* name = type >= 0 ? aircraftTypes->GetTypeName(type) : nullptr;
        return name ? name : "(none)";
    }
    std::string RoleType(CampaignEngineClass* engine, int force, int role) {
        CampaignForceClass* side = engine->GetForce(force);
        return side ? TypeName(side->GetRoleAircraftType(role)) : "(no force)";
    }
    CampaignAirUnitClass* Squadron(CampaignEngineClass* engine, int force, const char* name) {
        CampaignForceClass* side = engine->GetForce(force);
        for (int i = 0; side && i < side->GetAirUnitCount(); ++i) {
            CampaignAirUnitClass* unit = side->GetAirUnit(i);
            if (unit && unit->GetData() && std::strcmp(unit->GetData()->unitName, name) == 0) return unit;
        }
        return nullptr;
    }

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    TerrainInterface* terrain = nullptr;
    CampaignEngineInterface* cpe = nullptr;
    ObjectTypeListInterface* aircraftTypes = nullptr;
    bool campaignLoaded = false;
};

}  // namespace

// No side goes to war with the other side's stores: every squadron's supply (as the data gives it
// and as the campaign keeps it) and every store fitted to a flight of the first mission is built by
// the squadron's own nation, or sold by a nation on its side. Southland's Larkspurs were issued
// Northland's heat seeker and rocket pod and flew the player's first mission with them.
class DemoWarStoresTest : public DemoWarTest, public testing::WithParamInterface<const char*> {};

TEST_P(DemoWarStoresTest, EverySideFliesItsOwnNationsStores) {
    const std::string service = GetParam();
    CampaignEngineClass* engine =
        StartDemoWar(service.c_str(), service == "Northland" ? "Northwind Wing" : "Suncrest Group");
    auto* msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
    ASSERT_NE(msn, nullptr);
    ObjectTypeListInterface* weaponTypes = nullptr;
    host->Objects().objGetObjectTypeList(host->Objects().objGetClassId("Dartbody"), &weaponTypes);
    ASSERT_NE(weaponTypes, nullptr);
    auto nationName = [&](int nation) {
        char name[64] = "";
        msn->msnGetNationName(nation, name, sizeof name);
        return std::string(name);
    };
    // Whether a nation may carry the weapon: its maker's, or an export of a maker on its side.
    auto mayCarry = [&](int nation, uint32_t alignment, int weapon, const std::string& where) {
        void* entry = nullptr;
        if (!weaponTypes->GetTypeEntry(weapon, &entry) || !entry) {
            ADD_FAILURE() << where << ": weapon " << weapon << " has no entry";
            return;
        }
        const auto* record = static_cast<const WeaponRecord*>(entry);
        const std::string maker = record->NationName;
        const bool ally = record->ExportFlag != 0 && msn->msnCompareNationAlignment(maker.c_str(), alignment) == 1;
        EXPECT_TRUE(maker == nationName(nation) || ally)
            << where << " (" << nationName(nation) << ") has " << record->Name << ", built by " << maker;
    };
    int checked = 0;
    for (int force = 0; force < engine->GetForceCount(); ++force) {
        CampaignForceClass* side = engine->GetForce(force);
        ASSERT_NE(side, nullptr);
        for (int i = 0; i < side->GetAirUnitCount(); ++i) {
            CampaignAirUnitClass* unit = side->GetAirUnit(i);
            ASSERT_NE(unit, nullptr);
            ASSERT_NE(unit->GetAirData(), nullptr);
            const std::string where = unit->GetAirData()->unit.unitName;
            const int nation = unit->GetNation() == 0xFFFF ? side->GetNation() : unit->GetNation();
            for (const UnitSupplyPair& supply : unit->GetAirData()->supplies)
                if (supply.weaponType >= 0) {
                    mayCarry(nation, side->GetAlignment(), supply.weaponType, where + "'s supply");
                    ++checked;
                }
            for (ListNode* node = unit->weapons.head; node; node = node->next) {
                mayCarry(nation, side->GetAlignment(), static_cast<UnitWeaponItem*>(node->item)->weapon,
                         where + "'s stock");
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0) << "no squadron of the demo war has a supply of stores";
    cpe->cmpCreateNextMission();
    int fitted = 0;
    for (int i = 0; i < engine->mission.aircraftMissions.count; ++i) {
        AircraftMission* flight = engine->GetAircraftMission(i);
        ASSERT_NE(flight, nullptr);
        for (int m = 0; m < flight->size && m < 32; ++m)
            for (const Loadout& station : flight->members[m].loadout)
                if (station.weaponType >= 0 && station.quantity > 0) {
                    mayCarry(flight->nationId, flight->alignment, station.weaponType,
                             std::string("flight ") + flight->name);
                    ++fitted;
                }
    }
    EXPECT_GT(fitted, 0) << "the first mission's flights carry no stores";
}

INSTANTIATE_TEST_SUITE_P(CareerUnits, DemoWarStoresTest, testing::Values("Northland", "Southland"));

// The war played to its end for each side's career unit: each side fields a fighter and a
// transport of its own nation in 1962, every combat flight is flown by the side's fighters and
// every transport by its transport, the player's side flies its transports, and the war ends (at
// the latest when the mission limit stalls it). Southland's Suncrest Group trades its Larkspurs for
// the Tarnwing, new in 1962, as its first turn ends when the player flies with it.
struct DemoWarCase {
    const char* service;
    const char* unit;
    const char* transport;  // of the player's side
    bool playerConverts;
};

class DemoWarPlayTest : public DemoWarTest, public testing::WithParamInterface<DemoWarCase> {};

TEST_P(DemoWarPlayTest, BothSidesFieldTheirRoleAircraftFlyTransportsAndSouthlandReEquips) {
    const DemoWarCase& c = GetParam();
    CampaignEngineClass* engine = StartDemoWar(c.service, c.unit);
    ASSERT_EQ(engine->GetForceCount(), 2);
    EXPECT_EQ(engine->campaignDate.month, 6);
    EXPECT_EQ(engine->campaignDate.day, 15) << "the war starts when its career units join it";
    EXPECT_EQ(RoleType(engine, 0, kDemoWarFighterRole), "Stormwing");
    EXPECT_EQ(RoleType(engine, 0, kDemoWarTransportRole), "Wainhaul");
    EXPECT_EQ(RoleType(engine, 1, kDemoWarTransportRole), "Yokebarrow");
    const std::set<std::string> southernFighters = {"Larkspur", "Tarnwing"};
    EXPECT_EQ(southernFighters.count(RoleType(engine, 1, kDemoWarFighterRole)), 1u)
        << RoleType(engine, 1, kDemoWarFighterRole);
    CampaignAirUnitClass* suncrest = Squadron(engine, 1, "Suncrest Group");
    ASSERT_NE(suncrest, nullptr);
    ASSERT_EQ(TypeName(suncrest->GetUnitType()), "Larkspur");

    // Each side's flights by kind and aircraft type, over the whole war.
    std::set<std::string> flown[2];
    int converted = -1, code = 0, turns = 0;
    while (code == 0 && turns < 40) {
        SCOPED_TRACE("turn " + std::to_string(turns));
        cpe->cmpCreateNextMission();
        for (int i = 0; i < engine->mission.aircraftMissions.count; ++i) {
            AircraftMission* flight = engine->GetAircraftMission(i);
            ASSERT_NE(flight, nullptr);
            int side = flight->alignment == engine->GetForce(0)->GetAlignment() ? 0 : 1;
            bool transport = flight->missionType == static_cast<uint16_t>(MissionType::TRANSPORT);
            flown[side].insert((transport ? "transport " : "combat ") + TypeName(flight->typeIndex));
        }
        CampaignResult* result = nullptr;
        cpe->cmpGetCampaignResult(&result);
        ASSERT_NE(result, nullptr);
        code = result->resultCode;
        cpe->cmpUpdateCampaign();
        ++turns;
        if (converted == -1 && TypeName(suncrest->GetUnitType()) == "Tarnwing") converted = turns;
        // A fighter squadron only ever converts to another fighter of its nation.
        EXPECT_EQ(southernFighters.count(TypeName(suncrest->GetUnitType())), 1u);
    }
    EXPECT_NE(code, 0) << "the war goes on after " << turns << " turns";
    if (c.playerConverts) {
        EXPECT_EQ(converted, 1) << "the Suncrest Group converted after turn " << converted;
    }
    const int own = std::strcmp(c.service, "Northland") == 0 ? 0 : 1;
    EXPECT_EQ(flown[own].count(std::string("transport ") + c.transport), 1u);
    for (int side = 0; side < 2; ++side)
        for (const std::string& entry : flown[side]) {
            if (entry.rfind("transport ", 0) == 0)
                EXPECT_EQ(entry, side == 0 ? "transport Wainhaul" : "transport Yokebarrow");
            else if (side == 0)
                EXPECT_EQ(entry, "combat Stormwing");
            else
                EXPECT_TRUE(entry == "combat Larkspur" || entry == "combat Tarnwing") << entry;
        }
    EXPECT_EQ(flown[0].count("combat Stormwing"), 1u);
    EXPECT_EQ(flown[1].count("combat Larkspur"), 1u);
    if (c.playerConverts) {
        EXPECT_EQ(flown[1].count("combat Tarnwing"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(CareerUnits, DemoWarPlayTest,
                         testing::Values(DemoWarCase{"Southland", "Suncrest Group", "Yokebarrow", true},
                                         DemoWarCase{"Northland", "Northwind Wing", "Wainhaul", false}));
