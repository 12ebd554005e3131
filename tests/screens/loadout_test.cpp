// The loadout: the stores offered for each station group, a choice moving stores between the
// stock and the stations, the weights in pounds, fuel and ammunition, and navigation.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "mission/screens/loadout_screen.h"
#include "mission/world/loadout.h"
#include "mission/world/mission_globals.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/fake_aircraft_types.h"

namespace {

// Drives the loadout screen over fakes and checks what it does to the stock, the stations and the
// menu items. A test describes an aircraft with Station() and then BuildType(), which links the
// stations into the type's component, and only then calls Up(), which runs the screen's
// InitMenuCode. From there Choose() plays a player's pick: it sets a list's selection and sends
// the screen that item's number. Results are read back through Stock(), Entry() and the item
// texts. A weapon is known throughout by its index in the catalog's vector.
class ScreenWeaponCatalog final : public LoadoutWeaponCatalog {
public:
    std::vector<LoadoutWeapon> weapons;
    int GetWeaponCount() override { return static_cast<int>(weapons.size()); }
    bool GetWeapon(int index, LoadoutWeapon* out) override {
        // An index outside the list is answered with false and leaves out as it was.
        if (index < 0 || index >= GetWeaponCount()) return false;
        *out = weapons[index];
        return true;
    }
};

LoadoutWeapon Store(const char* name, uint32_t classBit, float weight, float length = 3.0f) {
    LoadoutWeapon weapon;
    // Fields not set below, the rack positions among them, must read as zero rather than as
    // leftover stack bytes.
    std::memset(&weapon, 0, sizeof weapon);
    weapon.name = weapon.fullName = name;
    weapon.classBit = classBit;
    weapon.attachment = 1;
    weapon.weight = weight;
    weapon.length = length;
    weapon.category = 2;
    return weapon;
}

const float kRackPositions[3][3] = {{-0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}};

}  // namespace

// The globals set here point at members of the fixture, so TearDown clears them before those
// members go.
class LoadoutTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        folder->Write("text/LoadoutScreen.str", "TXT_MENU_EMPTY = Empty\nTXT_MENU_ZERO_WEIGHT = none\n");
        SetMenuIni("[SupplyText]\nQuantityOffset=150\n"
                   "[StationLine]\nLineSurfacePos=100,300\nLineSurfaceWidth=200\nLinePos1=310\nLinePos2=320\n"
                   "LinePos3=330\nLinePos4=340\nLinePos5=350\nLinePos6=360\nCenterLine=200\nTipDist=80\n"
                   "StationEmptyImage=empty.bmp\nStationLoadedImage=loaded.bmp\nLineColor=0,0,0\n");
        // These are the screen's own item numbers: 2 to 7 are the station group lists, 9 is fuel,
        // 10 ammunition, 41 the flight members and 44 the aircraft numbers. Numbers not named in
        // the conditions stay plain text, the weight fields among them.
        for (int number = 1; number <= 62; ++number) {
            std::set<MenuItemInterfaceId> ids = {MENUIF_TEXT};
            if ((number >= 2 && number <= 7) || number == 9 || number == 10 || (number >= 39 && number <= 44))
                ids = {MENUIF_LIST};
            if (number == 56 || number == 61) ids = {MENUIF_TEXTAREA};
            if (number == 38 || number == 51 || number == 60) ids = {MENUIF_IMAGE};
            if (number == 1 || number == 26 || number == 27) ids = {MENUIF_DESTINATION_MENU};
            AddItem(number, ids);
        }
        catalog.weapons = {Store("Iron Bomb", WEAPON_CLASS_BOMB, 250.0f), Store("Bomb Rack", WEAPON_CLASS_BOMB, 40.0f, 5.0f),
                           Store("Dart Missile", WEAPON_CLASS_AHM, 90.0f)};
        // Category, position count and positions together turn the second store into a rack. It
        // gets no Supply() call below, yet the tests load it, so a rack needs no stock.
        catalog.weapons[1].category = WEAPON_CATEGORY_RACK;
        catalog.weapons[1].rackPositionCount = 3;
        catalog.weapons[1].rackPositions = kRackPositions;
        g_Loadout.catalog = &catalog;
        bullets.Add("Slug", 0.2f);
        g_Mission.bulletTypes = &bullets;
        type = types.AddType("Kestrel", "Kestrel Striker");
        types.types[type]->cockpit = 1;
        g_Mission.aircraftTypes = &types;
        flight = AddFlight(2, 10, "RAVEN");
        flight->formationType = 65535;
        for (AircraftMemberRecord& member : flight->members) {
            member.typeIndex = type;
            member.aircraftNumber = 65535;
            member.fuelPercent = 100;
            member.ammoPercent = 100;
            // Minus one as the weapon is the empty station the tests look for after a choice is
            // undone.
            for (Loadout& entry : member.loadout) entry = Loadout{-1, -1, 0, 0};
        }
        control->mission.playerMission = 0;
        control->mission.playerMember = 0;
        control->mission.header.startDate = CalendarDate(1999, 6, 1);
        // Ten Iron Bombs and one Dart Missile: a load of six bombs leaves four, and the single
        // missile can fill one station only.
        Supply(0, 10);
        Supply(2, 1);
    }
    void TearDown() override {
        if (up) screen.ExitMenuCode();
        g_Loadout.catalog = nullptr;
        g_Mission.bulletTypes = nullptr;
        g_Mission.aircraftTypes = nullptr;
        ScreenTest::TearDown();
    }
    // Fills the mission's supply list and is called before Up(); the tests then count in
    // g_Loadout.inventory, the stock that the choices change.
    void Supply(int weapon, int quantity) {
        auto* item = static_cast<InventoryItem*>(AllocBlockMemory(sizeof(InventoryItem)));
        *item = InventoryItem{weapon, quantity};
        control->mission.supplyList.Append(item);
    }
    // A station of group group (0-based) at x metres from the centre line.
    WeaponStationData& Station(int index, int group, float x, uint32_t classes, uint16_t kind = STATION_EXTERNAL,
                               int16_t count = 1) {
        // Each station is its own heap object, so the returned reference stays valid when the
        // vector grows; systems.clear() ends it.
        auto station = std::make_unique<WeaponStationData>();
        std::memset(static_cast<void*>(station.get()), 0, sizeof(WeaponStationData));
        station->systemType = SYSTEM_WEAPON_STATION;
        station->stationIndex = static_cast<int16_t>(index);
        station->stationGroup = static_cast<int16_t>(group);
        station->allowedWeaponClass = classes;
        station->attachmentType = 1;
        station->stationType = kind;
        station->numWeapons = count;
        station->attachmentPosition[0] = x;
        // With 1000 kg a station holds four 250 kg bombs, or the 40 kg rack with three of them at
        // 790 kg.
        station->loadLimit = 1000.0f;
        station->pylonMass = kind == STATION_EXTERNAL ? 50.0f : 0.0f;
        systems.push_back(std::move(station));
        return *systems.back();
    }
    // The type's one component, its systems and mass; guns with rounds of "Slug" when asked.
    void BuildType(int guns) {
        // With 0 no gun is made, but one from an earlier call stays in gunSystem and is added
        // again below.
        if (guns) {
            auto gun = std::make_unique<FixedGunData>();
            std::memset(static_cast<void*>(gun.get()), 0, sizeof(FixedGunData));
            gun->systemType = SYSTEM_FIXED_GUN;
            StrCopy(gun->gunTypeName, "Slug", sizeof gun->gunTypeName);
            gun->maxAmmo = static_cast<int16_t>(guns);
            gunSystem = std::move(gun);
        }
        // The component keeps bare pointers to the systems, so stations are added before this
        // call, and after systems.clear() it must be built anew before the screen opens again.
        component = std::make_unique<AircraftComponentData>();
        std::memset(static_cast<void*>(component.get()), 0, sizeof(AircraftComponentData));
        component->mass = 4000.0f;
        for (auto& station : systems) component->systemEntries.Add(station.get());
        if (gunSystem) component->systemEntries.Add(gunSystem.get());
        AircraftTypeEntry& entry = types.types[type]->entry;
        entry.airframe.componentCount = 1;
        entry.airframe.components = component.get();
        entry.airframe.referenceSpan = 10.0f;
    }
    void Up() {
        screen.InitMenuCode();
        up = true;
    }
    std::vector<std::string>& Strings(int number) { return items[number]->strings; }
    void Choose(int group, int index) {
        // The selection is set first because the message carries only the item's number; group 0
        // is item 2.
        items[2 + group]->selection = index;
        screen.MenuMessage(2 + group);
    }
    // Returns -1 when the stock has no record of the weapon, and 0 for a record whose last store
    // is loaded.
    int Stock(int weapon) {
        for (ListNode* node = g_Loadout.inventory.head; node; node = node->next) {
            auto* item = static_cast<InventoryItem*>(node->item);
            if (item->weapon == weapon) return item->quantity;
        }
        return -1;
    }
    Loadout& Entry(int station) { return flight->members[0].loadout[station]; }

    ScreenWeaponCatalog catalog;
    ScreenBulletList bullets;
    FakeAircraftTypeList types;
    int type = -1;
    AircraftMission* flight = nullptr;
    std::vector<std::unique_ptr<WeaponStationData>> systems;
    std::unique_ptr<FixedGunData> gunSystem;
    std::unique_ptr<AircraftComponentData> component;
    LoadoutScreenClass screen;
    bool up = false;
};

TEST_F(LoadoutTest, WeightsArePoundsRoundedToTensAndGroupedByThousands) {
    BuildType(0);
    Up();
    struct Case {
        float kilograms;
        const char* shown;
    };
    // One kilogram is 2.2 lb and rounds to the digit 0, since the word is kept for zero or less.
    // 4.5 kg is 9.9 lb and rounds up to 10; 454 kg is 1000.9 lb and gives 1,000.
    const Case cases[] = {{0.0f, "none"},      {-3.0f, "none"},   {1.0f, "0"},
                          {4.5f, "10"},        {454.0f, "1,000"}, {500000.0f, "1,102,310"}};
    for (const Case& c : cases) EXPECT_STREQ(screen.FormatWeight(c.kilograms), c.shown) << c.kilograms;
}

TEST_F(LoadoutTest, GroupChoicesMoveStoresBetweenTheStockAndTheStations) {
    Station(0, 0, -2.0f, WEAPON_CLASS_BOMB);
    Station(1, 0, 2.0f, WEAPON_CLASS_BOMB | WEAPON_CLASS_AHM);
    BuildType(0);
    Up();
    // The counts are for the whole group: 2 is one bomb on each of two stations, 6 is a rack of
    // three on each, and the missile counts 1 because only station 1 allows its class.
    EXPECT_EQ(Strings(2), (std::vector<std::string>{"Empty", "2 Iron Bomb", "6 Iron Bomb", "1 Dart Missile"}));
    EXPECT_FALSE(items[3]->active);  // only one group

    Choose(0, 2);  // three bombs on a rack on each station
    EXPECT_EQ(Entry(0).weaponType, 0);
    EXPECT_EQ(Entry(0).rackType, 1);
    EXPECT_EQ(Entry(0).quantity, 3);
    EXPECT_EQ(Entry(1).quantity, 3);
    EXPECT_EQ(Stock(0), 4);
    EXPECT_EQ(items[13]->text, "3,310");  // 1500 kg of bombs
    EXPECT_EQ(items[19]->text, "400");    // two pylons and two racks
    EXPECT_EQ(items[25]->text, "12,520"); // 4000 kg empty, 1500 stores, 180 pylons and racks
    // Six is still offered with only four left in stock, because the bombs already on this group
    // count as available to it.
    EXPECT_EQ(Strings(2), (std::vector<std::string>{"Empty", "2 Iron Bomb", "6 Iron Bomb", "1 Dart Missile"}));
    EXPECT_EQ(items[2]->selection, 2);

    Choose(0, 3);  // the missile fits one station only: the other is emptied
    EXPECT_EQ(Entry(0).weaponType, -1);
    EXPECT_EQ(Entry(1).weaponType, 2);
    EXPECT_EQ(Stock(0), 10);
    EXPECT_EQ(Stock(2), 0);

    Choose(0, 0);  // the empty entry gives everything back
    EXPECT_EQ(Entry(1).weaponType, -1);
    EXPECT_EQ(Stock(2), 1);
    EXPECT_EQ(items[13]->text, "none");
}

TEST_F(LoadoutTest, OnlySixGroupsAreShownAndABayOffersItsFullLoad) {
    for (int g = 0; g < 7; ++g) Station(g, g, static_cast<float>(g), WEAPON_CLASS_BOMB);
    Station(7, 7, 0.0f, WEAPON_CLASS_BOMB, STATION_INTERNAL, 6);
    BuildType(0);
    Up();
    for (int g = 0; g < 6; ++g) EXPECT_TRUE(items[2 + g]->active) << g;
    EXPECT_EQ(screen.shownGroups, 6);
    EXPECT_TRUE(items[32]->active);  // external stations carry pylons

    // The screen is closed before its stations are freed, and the type is rebuilt before it opens
    // again. up stays true, so TearDown closes the second opening.
    screen.ExitMenuCode();
    systems.clear();
    Station(0, 0, 0.0f, WEAPON_CLASS_BOMB, STATION_INTERNAL, 6);
    BuildType(0);
    screen.InitMenuCode();
    // Six fit by count, four by the bay's load limit.
    EXPECT_EQ(Strings(2), (std::vector<std::string>{"Empty", "4 Iron Bomb"}));
    EXPECT_FALSE(items[32]->active);
}

TEST_F(LoadoutTest, FuelAndAmmunitionFollowTheListsAndAnAircraftWithoutGunsKeepsItsAmmunition) {
    Station(0, 0, 0.0f, WEAPON_CLASS_BOMB);
    BuildType(0);
    flight->members[0].ammoPercent = 75;
    flight->members[0].fuelPercent = 50;
    Up();
    // Entry i stands for 100 - 25 * i percent: 50 % is entry 2, and the selection of 3 below
    // stores 25 %.
    EXPECT_EQ(Strings(9), (std::vector<std::string>{"100 %", "75 %", "50 %", "25 %"}));
    EXPECT_EQ(items[9]->selection, 2);
    EXPECT_FALSE(items[10]->enabled);
    EXPECT_EQ(items[12]->text, "none");
    items[9]->selection = 3;
    // Entry 4 would mean no ammunition, but this type has no gun, so the stored 75 % must survive
    // the click.
    items[10]->selection = 4;
    // The click acts on the item in focus: 27 leaves with the exit message, and 26 further down
    // goes to the remembered menu. Either way the lists' choices reach the flight member.
    mnu.focusPosition = 27;
    const InputEventRecord click = Button(0, 0);
    screen.InputEvent(&click);
    EXPECT_EQ(flight->members[0].fuelPercent, 25);
    EXPECT_EQ(flight->members[0].ammoPercent, 75);
    EXPECT_EQ(mnu.messages.back(), std::make_pair(static_cast<int>(MNU_MSG_EXIT), 1));

    screen.ExitMenuCode();
    systems.clear();
    Station(0, 0, 0.0f, WEAPON_CLASS_BOMB);
    BuildType(500);  // 500 rounds of 0.2 kg: 305 kg with links and casings
    screen.InitMenuCode();
    EXPECT_TRUE(items[10]->enabled);
    EXPECT_EQ(items[10]->selection, 1);
    EXPECT_EQ(items[12]->text, "500");  // 75 % of 305 kg
    // The same entry that was ignored above now stores 0 %, because the type has a gun.
    items[10]->selection = 4;
    mnu.focusPosition = 26;
    screen.InputEvent(&click);
    EXPECT_EQ(flight->members[0].ammoPercent, 0);
    EXPECT_EQ(mnu.messages.back(), std::make_pair(static_cast<int>(MNU_MSG_GOTO_REMEMBERED), 0));
    EXPECT_EQ(control->mission.aircraftTypeIndex, type);
}

TEST_F(LoadoutTest, FlightMembersAreNamedByElementAndTheNumberListsFirstEntryIsNone) {
    Station(0, 0, 0.0f, WEAPON_CLASS_BOMB);
    BuildType(0);
    Up();
    EXPECT_EQ(Strings(41), (std::vector<std::string>{"RAVEN 11", "RAVEN 21"}));
    items[44]->strings = {"None", "07", "12"};
    items[44]->selection = 0;
    // The stored number is the entry's index less one, so "12" at index 2 becomes 1. "None" at
    // index 0 is stored as 65535, the value the members start with.
    screen.MenuMessage(44);
    EXPECT_EQ(flight->members[0].aircraftNumber, 65535);
    items[44]->selection = 2;
    screen.MenuMessage(44);
    EXPECT_EQ(flight->members[0].aircraftNumber, 1);

    // The station line: one empty marker per station and a hidden loaded marker.
    EXPECT_EQ(dsp.Live("image").size(), 2u);
    Choose(0, 1);
    // Entry 1 put a bomb on the only station, which is what turns its hidden marker visible.
    ASSERT_NE(screen.loadedMarkers[0], nullptr);
    EXPECT_TRUE(screen.loadedMarkers[0]->IsVisible());
}
