// Station groups, weapon fits, the stock and the fitting of a planned loadout to it, with weapons
// from a catalog of the test's own.
#include <cstring>
#include <memory>

#include "interfaces/aircraft_types.h"
#include "mission/world/loadout.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_mnu.h"

// The test's weapons by index.
class TableWeaponCatalog final : public LoadoutWeaponCatalog {
public:
    std::vector<LoadoutWeapon> weapons;
    int GetWeaponCount() override { return static_cast<int>(weapons.size()); }
    bool GetWeapon(int index, LoadoutWeapon* out) override {
        if (index < 0 || index >= GetWeaponCount()) return false;
        *out = weapons[static_cast<size_t>(index)];
        return true;
    }
};

// An aircraft type with one component holding the given stations.
class StationedAircraft {
public:
    AircraftTypeEntry entry{};
    AircraftComponentData component;
    std::vector<std::unique_ptr<WeaponStationData>> stations;

    StationedAircraft() {
        entry.airframe.componentCount = 1;
        entry.airframe.components = &component;
    }
    ~StationedAircraft() { component.systemEntries.Free(); }
    WeaponStationData* Add(int index, int group, uint32_t classes) {
        stations.push_back(std::make_unique<WeaponStationData>());
        WeaponStationData* station = stations.back().get();
        std::memset(static_cast<void*>(station), 0, sizeof *station);
        station->systemType = SYSTEM_WEAPON_STATION;
        station->stationIndex = static_cast<int16_t>(index);
        station->stationGroup = static_cast<int16_t>(group);
        station->allowedWeaponClass = classes;
        station->attachmentType = 0xFFFFFFFFu;
        station->numWeapons = 1;
        station->loadLimit = 2000.0f;
        component.systemEntries.Add(station);
        return station;
    }
};

class LoadoutTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        InitControl();
        g_Loadout.catalog = &catalog;
        g_Loadout.type = &aircraft.entry;
        g_Loadout.settings = &control->mission;
        flight = NewFlight(4);
        for (Loadout& entry : flight->loadout) entry.weaponType = -1;
        g_Loadout.mission = flight;
    }
    void TearDown() override {
        g_Loadout.ClearStationList();
        g_Loadout.ClearInventory();
        g_Loadout.catalog = nullptr;
        g_Loadout.type = nullptr;
        g_Loadout.mission = nullptr;
        g_Loadout.settings = nullptr;
        FreeFlight(flight);
        MissionTest::TearDown();
    }
    static LoadoutWeapon Weapon(const char* name, uint32_t classBit, float weight, int firstYear) {
        LoadoutWeapon weapon{};
        weapon.name = weapon.fullName = name;
        weapon.classBit = classBit;
        weapon.weight = weight;
        weapon.firstYear = firstYear;
        weapon.attachment = 0x1;
        weapon.stockPerAircraft = 2;
        weapon.stockRange = 1;
        return weapon;
    }
    TableWeaponCatalog catalog;
    StationedAircraft aircraft;
    AircraftMission* flight = nullptr;
};

TEST_F(LoadoutTest, StationsWithoutAGroupComeFirstAndGroupsFollowInIdOrder) {
    aircraft.Add(0, 1, WEAPON_CLASS_BOMB);
    aircraft.Add(1, 0, WEAPON_CLASS_BOMB);
    WeaponStationData* loose = aircraft.Add(2, -1, WEAPON_CLASS_BOMB);
    aircraft.Add(3, 1, WEAPON_CLASS_BOMB)->pylonMass = 30.0f;
    WeaponStationData* later = aircraft.Add(4, -1, WEAPON_CLASS_BOMB);
    g_Loadout.BuildStationList();
    std::vector<std::pair<int, int>> groups;  // id, stations
    for (ListNode* node = g_Loadout.groups.head; node; node = node->next) {
        auto* group = static_cast<StationGroup*>(node->item);
        groups.emplace_back(group->id, group->stations.count);
    }
    EXPECT_EQ(groups, (std::vector<std::pair<int, int>>{{-1, 1}, {-1, 1}, {0, 1}, {1, 2}}));
    // The station read last comes first; the pylon of a group's external station marks the group.
    EXPECT_EQ(static_cast<StationGroup*>(g_Loadout.groups.head->item)->stations.head->item, later);
    EXPECT_EQ(static_cast<StationGroup*>(g_Loadout.groups.head->next->item)->stations.head->item, loose);
    EXPECT_EQ(static_cast<StationGroup*>(g_Loadout.groups.tail->item)->pylon, 1);
}

TEST_F(LoadoutTest, AFuelTankFitsOnlyTheStationNamingIt) {
    LoadoutWeapon tank = Weapon("TANK600", WEAPON_CLASS_FT, 5000.0f, 0);
    tank.attachment = 0;  // neither attachment nor weight counts for a tank
    struct Case {
        const char* stationTank;
        bool fits;
    } cases[] = {{"TANK600", true}, {"tank600", true}, {"TANK800", false}, {"", false}};
    for (const Case& c : cases) {
        StationedAircraft one;
        WeaponStationData* station = one.Add(0, 0, WEAPON_CLASS_FT | WEAPON_CLASS_BOMB);
        std::strcpy(station->fuelTankName, c.stationTank);
        EXPECT_EQ(IsWeaponCompatible(&tank, station), c.fits) << c.stationTank;
    }
    StationedAircraft bombs;
    WeaponStationData* bombOnly = bombs.Add(0, 0, WEAPON_CLASS_BOMB);
    std::strcpy(bombOnly->fuelTankName, "TANK600");
    EXPECT_FALSE(IsWeaponCompatible(&tank, bombOnly));  // the station's classes come first
    LoadoutWeapon hidden = Weapon("HIDDEN", WEAPON_CLASS_BOMB, 1.0f, 0);
    hidden.flags = WEAPON_NEVER_ON_STATIONS;
    EXPECT_FALSE(IsWeaponCompatible(&hidden, bombOnly));
}

TEST_F(LoadoutTest, AGuidedBombOutOfStockGivesWayToTheLatestBombThatWeighsNoMore) {
    catalog.weapons = {Weapon("LGB500", WEAPON_CLASS_LGB, 500.0f, 1990), Weapon("BOMB450", WEAPON_CLASS_BOMB, 450.0f, 1970),
                       Weapon("BOMB480", WEAPON_CLASS_BOMB, 480.0f, 1985), Weapon("BOMB900", WEAPON_CLASS_BOMB, 900.0f, 1995),
                       Weapon("BOMB470", WEAPON_CLASS_BOMB, 470.0f, 1985)};
    aircraft.Add(0, 0, WEAPON_CLASS_LGB | WEAPON_CLASS_BOMB);
    aircraft.Add(1, 0, WEAPON_CLASS_LGB | WEAPON_CLASS_BOMB);
    g_Loadout.BuildStationList();
    for (int weapon : {1, 2, 3, 4}) g_Loadout.AddToInventory(weapon, 20);
    flight->loadout[0] = {0, -1, 3, 0};
    flight->loadout[1] = {0, -1, 1, 0};
    g_Loadout.FitLoadoutToInventory();
    // Two stations of one each (three asked for the first), four aircraft: eight bombs.
    EXPECT_EQ(flight->loadout[0].weaponType, 2);
    EXPECT_EQ(flight->loadout[0].quantity, 1);
    EXPECT_EQ(flight->loadout[1].weaponType, 2);
    EXPECT_TRUE(g_Loadout.HasInventory(2, 12));
    EXPECT_FALSE(g_Loadout.HasInventory(2, 13));
    EXPECT_TRUE(g_Loadout.HasInventory(4, 20));  // as late, but further down the stock

    // Nothing of the kind in stock: the stations are emptied.
    g_Loadout.ClearInventory();
    flight->loadout[0] = {0, -1, 1, 0};
    g_Loadout.FitLoadoutToInventory();
    EXPECT_EQ(flight->loadout[0].weaponType, -1);
    EXPECT_EQ(flight->loadout[0].quantity, 0);
}

TEST_F(LoadoutTest, TheStockIsKeptInWeaponOrderAndMayGoBelowZero) {
    g_Loadout.AddToInventory(7, 3);
    g_Loadout.AddToInventory(2, 5);
    g_Loadout.AddToInventory(7, 0);  // nothing below one
    g_Loadout.AddToInventory(4, 1);
    std::vector<int> order;
    for (ListNode* node = g_Loadout.inventory.head; node; node = node->next)
        order.push_back(static_cast<InventoryItem*>(node->item)->weapon);
    EXPECT_EQ(order, (std::vector<int>{2, 4, 7}));
    g_Loadout.TakeFromInventory(4, 3);
    EXPECT_FALSE(g_Loadout.HasInventory(4, 1));
    EXPECT_EQ(static_cast<InventoryItem*>(g_Loadout.inventory.head->next->item)->quantity, -2);
}

TEST_F(LoadoutTest, TheFixedStockCountsEveryAircraftAndTheListShowsNameQuantityAndPrice) {
    catalog.weapons = {Weapon("BOMB250", WEAPON_CLASS_BOMB, 120.0f, 1960), Weapon("RACK", WEAPON_CLASS_BOMB, 50.0f, 1960),
                       Weapon("LATER", WEAPON_CLASS_BOMB, 120.0f, 2030)};
    catalog.weapons[1].category = WEAPON_CATEGORY_RACK;
    catalog.weapons[0].price = 1499.6f;
    control->mission.header.startDate = CalendarDate(2000, 1, 1);
    aircraft.Add(0, 0, WEAPON_CLASS_BOMB)->attachmentType = 0x1;
    g_Loadout.BuildStationList();
    g_Loadout.BuildInventory(0, 100);
    ASSERT_EQ(g_Loadout.inventory.count, 1);  // racks are never stocked, nor weapons not yet built
    EXPECT_TRUE(g_Loadout.HasInventory(0, 8));

    FakeMenuItem area({MENUIF_TEXTAREA});
    g_Loadout.FormatInventoryList(&area, 200, 300);
    EXPECT_EQ(area.log.Described(),
              (std::vector<std::string>{"ClearText()", "GetLineHeight()", "SetCursor(0, 0)", "AddText(\"BOMB250\", 2)",
                                        "SetCursor(200, 0)", "AddText(\"8\", 4)", "SetCursor(300, 0)",
                                        "AddText(\"1500\", 4)"}));
}
