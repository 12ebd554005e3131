// Station groups, weapon fits, the stock and the fitting of a planned loadout to it, with weapons
// from a catalog of the test's own.
#include <cstring>
#include <memory>

#include "interfaces/aircraft_types.h"
#include "mission/world/loadout.h"
#include "tests/mission/mission_fixture.h"
#include "tests/mission/target_world_fixture.h"
#include "tests/support/fake_mnu.h"
#include "tests/support/fake_weapon_types.h"

// An aircraft type with one component holding the given stations.
class StationedAircraft {
public:
    // The type record points at the component inside this same object, so the two must live and
    // stay together. The unique pointers rule out a copy and the declared destructor rules out an
    // implicit move, which keeps that address valid.
    AircraftTypeEntry entry{};
    AircraftComponentData component;
    // Owns the stations. They are allocated one by one because the component's list and the
    // loadout groups keep their addresses, which must not change when the vector grows.
    std::vector<std::unique_ptr<WeaponStationData>> stations;

    StationedAircraft() {
        entry.airframe.componentCount = 1;
        entry.airframe.components = &component;
    }
    // The body runs before the members are destroyed, so the list lets go of its entries while the
    // stations still exist.
    ~StationedAircraft() { component.systemEntries.Free(); }
    // Makes a station that restricts as little as possible, so that a test changes just the field
    // it is about: one weapon, a load limit of 2000 and the classes it is given.
    WeaponStationData* Add(int index, int group, uint32_t classes) {
        stations.push_back(std::make_unique<WeaponStationData>());
        WeaponStationData* station = stations.back().get();
        // The zeroing has to come before the assignments below. It also leaves the fuel tank name
        // empty and the pylon mass at zero, which some tests then fill in.
        std::memset(static_cast<void*>(station), 0, sizeof *station);
        station->systemType = SYSTEM_WEAPON_STATION;
        station->stationIndex = static_cast<int16_t>(index);
        station->stationGroup = static_cast<int16_t>(group);
        station->allowedWeaponClass = classes;
        // With every bit set, the station shares a bit with whatever attachment a weapon has.
        station->attachmentType = 0xFFFFFFFFu;
        station->numWeapons = 1;
        station->loadLimit = 2000.0f;
        component.systemEntries.Add(station);
        return station;
    }
};

// g_Loadout is a global that the tests work on directly. SetUp points it at the members of this
// fixture, at the settings inside the control and at a flight of four aircraft, so InitControl
// must come first. The nations give two friendly sides and one enemy for the export rules.
class LoadoutTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteData("MissionControl.ini", "[MissionControl]\nNationList=Nations.ini\n");
        WriteData("Nations.ini", "[NationData]\nGenericNationName=Anyland\n"
                                 "[Nation001]\nName=Northland\nNationID=1\nAlignment=FRIENDLY\n"
                                 "[Nation002]\nName=Westland\nNationID=2\nAlignment=FRIENDLY\n"
                                 "[Nation003]\nName=Southland\nNationID=3\nAlignment=ENEMY\n");
        InitControl();
        g_Loadout.catalog = &catalog;
        g_Loadout.type = &aircraft.entry;
        g_Loadout.settings = &control->mission;
        flight = NewFlight(4);
        // A weapon type of -1 marks an empty entry. Zero would mean the first weapon of the
        // catalog.
        for (Loadout& entry : flight->loadout) entry.weaponType = -1;
        g_Loadout.mission = flight;
    }
    // The global outlives the test, while the catalog, the aircraft and the flight do not. The
    // lists go first, since the groups point at stations owned by the aircraft, and then the
    // pointers are reset.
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
    // The stock of 2 per aircraft gives 8 for the flight of four. Attachment 0x1 matches the
    // stations that are narrowed to 0x1 as well as those left open.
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

// A group id of -1 means no group, so stations 2 and 4 each get an entry of their own instead of
// sharing one. Group 1 collects the stations 0 and 3, although station 1 of group 0 was added
// between them.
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

// The tank weighs 5000 against a load limit of 2000 and has no attachment bit, so a fit can come
// from the name alone. Case is ignored, and a station that names no tank takes none.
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
    // Class, weight and attachment would all suit this station, which leaves the flag as the
    // reason for the refusal.
    LoadoutWeapon hidden = Weapon("HIDDEN", WEAPON_CLASS_BOMB, 1.0f, 0);
    hidden.flags = WEAPON_NEVER_ON_STATIONS;
    EXPECT_FALSE(IsWeaponCompatible(&hidden, bombOnly));
}

// Weapon 0, the guided bomb, is planned but not in stock. BOMB900 is the newest but heavier than
// 500, and BOMB450 dates from 1970, which leaves BOMB480 and BOMB470, both from 1985. The tie goes
// to weapon 2, which comes earlier in the stock.
TEST_F(LoadoutTest, AGuidedBombOutOfStockGivesWayToTheLatestBombThatWeighsNoMore) {
    catalog.weapons = {Weapon("LGB500", WEAPON_CLASS_LGB, 500.0f, 1990), Weapon("BOMB450", WEAPON_CLASS_BOMB, 450.0f, 1970),
                       Weapon("BOMB480", WEAPON_CLASS_BOMB, 480.0f, 1985), Weapon("BOMB900", WEAPON_CLASS_BOMB, 900.0f, 1995),
                       Weapon("BOMB470", WEAPON_CLASS_BOMB, 470.0f, 1985)};
    aircraft.Add(0, 0, WEAPON_CLASS_LGB | WEAPON_CLASS_BOMB);
    aircraft.Add(1, 0, WEAPON_CLASS_LGB | WEAPON_CLASS_BOMB);
    g_Loadout.BuildStationList();
    for (int weapon : {1, 2, 3, 4}) g_Loadout.AddToInventory(weapon, 20);
    // The third value is the planned quantity. Three are asked for here, but the station holds
    // one, so the fitting has to cut it down.
    flight->loadout[0] = {0, -1, 3, 0};
    flight->loadout[1] = {0, -1, 1, 0};
    g_Loadout.FitLoadoutToInventory();
    // Two stations of one each (three asked for the first), four aircraft: eight bombs.
    EXPECT_EQ(flight->loadout[0].weaponType, 2);
    EXPECT_EQ(flight->loadout[0].quantity, 1);
    EXPECT_EQ(flight->loadout[1].weaponType, 2);
    // A pair of checks pins down an exact amount: 12 are there and 13 are not, so 20 - 2 x 1 x 4 =
    // 12 remain.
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

// A station's load limit read below nothing, of any size, fits no store: nothing is drawn from
// the stock and no count wraps round into thousands of stores.
TEST_F(LoadoutTest, AStationWhoseLoadLimitIsBelowNothingCarriesNothing) {
    catalog.weapons = {Weapon("BOMB450", WEAPON_CLASS_BOMB, 450.0f, 1970)};
    // The first limit is a modest negative number that an int can hold. The second is far beyond
    // the range of an int, and converting such a float directly is undefined in C++, so it has to
    // be caught before a count is made of it.
    for (float limit : {-500.0f, -1e30f}) {
        SCOPED_TRACE(limit);
        // The loadout groups, the component's list and the owning vector all refer to the same
        // stations. All three are emptied before new stations are added, so that none keeps an
        // address from the previous round.
        g_Loadout.ClearStationList();
        g_Loadout.ClearInventory();
        aircraft.stations.clear();
        aircraft.component.systemEntries.Free();
        aircraft.Add(0, 0, WEAPON_CLASS_BOMB)->loadLimit = limit;
        aircraft.Add(1, 0, WEAPON_CLASS_BOMB)->loadLimit = limit;
        g_Loadout.BuildStationList();
        g_Loadout.AddToInventory(0, 20);
        flight->loadout[0] = {0, -1, 2, 0};
        flight->loadout[1] = {0, -1, 2, 0};
        g_Loadout.FitLoadoutToInventory();
        EXPECT_TRUE(g_Loadout.HasInventory(0, 20));
        // The planned quantity of 2 may stay or shrink, but it must not grow.
        for (int station : {0, 1}) EXPECT_LE(flight->loadout[station].quantity, 2);
    }
}

// The list is sorted by weapon number and not by the order of adding, and a weapon added twice
// keeps a single entry.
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
    // The second entry is weapon 4, where taking 3 from 1 leaves -2. The debt is kept and not cut
    // off at zero, and HasInventory then denies even a single one.
    EXPECT_EQ(static_cast<InventoryItem*>(g_Loadout.inventory.head->next->item)->quantity, -2);
}

// Stock is counted as aircraft x stock per aircraft, here 4 x 2 = 8. Of the three weapons only
// BOMB250 gets in: RACK is refused for its category and LATER because 2030 lies after the
// mission's year 2000.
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
    // The two numbers passed in are the horizontal positions of the quantity and price columns.
    // The price of 1499.6 is rounded to 1500, not cut to 1499. The comparison covers the order of
    // the calls too, since each text lands where the cursor was last put.
    EXPECT_EQ(area.log.Described(),
              (std::vector<std::string>{"ClearText()", "GetLineHeight()", "SetCursor(0, 0)", "AddText(\"BOMB250\", 2)",
                                        "SetCursor(200, 0)", "AddText(\"8\", 4)", "SetCursor(300, 0)",
                                        "AddText(\"1500\", 4)"}));
}

// Each row changes one condition against a mission in 2000 flown by Northland. First, last and
// export years are inclusive, so LASTYEAR and ALLIED with their 2000 still count, and a last year
// of 0 means no end. A foreign weapon needs both the export flag and a friendly nation, which is
// why UNSOLD and HOSTILE stay out.
TEST_F(LoadoutTest, TheWeaponListsRecordsGiveNationYearsExportStockAndAttachment) {
    struct Case {
        const char* name;
        const char* nation;
        int exported, exportYear, firstYear, lastYear;
        uint32_t attachment;
        int stocked;  // 4 aircraft x 3 per aircraft, or 0
    } cases[] = {
        {"OWN", "Northland", 0, 0, 1990, 0, 0x1, 12},
        {"NOTYET", "Northland", 0, 0, 2001, 0, 0x1, 0},
        {"RETIRED", "Northland", 0, 0, 1970, 1999, 0x1, 0},
        {"LASTYEAR", "Northland", 0, 0, 1970, 2000, 0x1, 12},
        {"ALLIED", "Westland", 1, 2000, 1990, 0, 0x1, 12},
        {"ALLIEDLATER", "Westland", 1, 2001, 1990, 0, 0x1, 0},
        {"UNSOLD", "Westland", 0, 0, 1990, 0, 0x1, 0},
        {"HOSTILE", "Southland", 1, 1980, 1970, 0, 0x1, 0},
        {"OTHERSTANDARD", "Northland", 0, 0, 1990, 0, 0x2, 0},
    };
    // Created at full size, because the type list keeps pointers to the records and a growing
    // vector would move them.
    std::vector<WeaponRecord> records(std::size(cases));
    FakeWeaponTypeList list;
    for (size_t i = 0; i < records.size(); ++i) {
        WeaponRecord& record = records[i];
        record = WeaponRecord{};
        std::strcpy(record.Name, cases[i].name);
        std::strcpy(record.FullName, cases[i].name);
        std::strcpy(record.NationName, cases[i].nation);
        record.ExportFlag = static_cast<uint16_t>(cases[i].exported);
        record.ExportYear = static_cast<int16_t>(cases[i].exportYear);
        record.FirstServiceYear = static_cast<int16_t>(cases[i].firstYear);
        record.LastServiceYear = static_cast<int16_t>(cases[i].lastYear);
        record.SizeClassMask = cases[i].attachment;
        record.StockPerAircraft = 3;
        record.StockRange = 2;
        record.StoreKind = STORE_BOMB;
        record.WeaponClassBit = WEAPON_CLASS_BOMB;
        record.LoadedMass = 100.0f;
        list.records.push_back(&record);
    }
    // The base TearDown is not relied on for this global: the old list is put back at the end of
    // the test, before the local one goes out of scope.
    WeaponTypeListInterface* previous = g_Mission.weaponTypes;
    g_Mission.weaponTypes = &list;
    // Without a catalog the loadout reads the weapon records from the mission's type list instead.
    g_Loadout.catalog = nullptr;
    flight->nationId = 1;
    control->mission.header.startDate = CalendarDate(2000, 1, 1);
    aircraft.Add(0, 0, WEAPON_CLASS_BOMB)->attachmentType = 0x1;
    g_Loadout.BuildStationList();
    g_Loadout.BuildInventory(0, 100);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(g_Loadout.HasInventory(static_cast<int>(i), 1), cases[i].stocked > 0) << cases[i].name;
        if (cases[i].stocked > 0) {
            EXPECT_TRUE(g_Loadout.HasInventory(static_cast<int>(i), cases[i].stocked)) << cases[i].name;
            EXPECT_FALSE(g_Loadout.HasInventory(static_cast<int>(i), cases[i].stocked + 1)) << cases[i].name;
        }
    }
    // A random stock draws from the record's range: (draw + 1) x 3 for each of the four aircraft.
    host->Random().Script({0.0, 1.9, 1.0, 0.5});
    // The draws are cut to whole numbers, 0, 1, 1 and 0, which gives 3 + 6 + 6 + 3 = 18. The 12
    // from the first build are not added, so a build starts from an empty stock.
    g_Loadout.BuildInventory(1, 100);
    EXPECT_TRUE(g_Loadout.HasInventory(0, 18));
    EXPECT_FALSE(g_Loadout.HasInventory(0, 19));
    g_Mission.weaponTypes = previous;
}
