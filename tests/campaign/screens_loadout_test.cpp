// The campaign's loadout: a regular squadron's fixed lists, a mercenary's priced aircraft and
// stores against its funds, and the total spent handed to the engine.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "campaign/engine/campaign_engine.h"
#include "campaign/screens/campaign_loadout_screen.h"
#include "campaign/units/campaign_unit.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "mission/world/loadout.h"
#include "mission/world/mission_globals.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/fake_aircraft_types.h"

namespace {

// A store list that the tests fill themselves. A weapon's index in it is the type that loadouts
// and supplies refer to: 0 is the Iron Bomb, 1 the rack and 2 the Dart Missile.
class CampaignLoadoutCatalog final : public LoadoutWeaponCatalog {
public:
    std::vector<LoadoutWeapon> weapons;
    int GetWeaponCount() override { return static_cast<int>(weapons.size()); }
    bool GetWeapon(int index, LoadoutWeapon* out) override {
        // An index outside the list, such as the -1 of an empty loadout entry, is refused and
        // leaves the output untouched.
        if (index < 0 || index >= GetWeaponCount()) return false;
        *out = weapons[index];
        return true;
    }
};

// A store that fits the stations made by Station(), since both use attachment 1. The names are
// kept as pointers, so callers pass string literals, which outlive the catalog.
LoadoutWeapon CampaignStore(const char* name, uint32_t classBit, float weight, float price, float length = 3.0f) {
    LoadoutWeapon weapon;
    // Clears the fields not set below, so a plain store has no rack positions.
    std::memset(&weapon, 0, sizeof weapon);
    weapon.name = weapon.fullName = name;
    weapon.classBit = classBit;
    weapon.attachment = 1;
    weapon.weight = weight;
    weapon.length = length;
    weapon.category = 2;
    weapon.price = price;
    return weapon;
}

// Three places side by side. With one such rack on each of two stations, a pair carries six bombs.
const float kCampaignRackPositions[3][3] = {{-0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}};

}  // namespace

// SetUp gives the flight, the texts and the catalog but no squadron. A test adds types, stations
// and a squadron as needed and then calls Up(), because the lists and prices are worked out when
// the screen is entered.
class CampaignLoadoutTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine = std::make_unique<CampaignEngineClass>();
        g_CampaignEngine = engine.get();
        folder->Write("text/LoadoutScreen.str",
                      "TXT_MENU_EMPTY = Empty\nTXT_MENU_ZERO_WEIGHT = none\nTXT_MENU_FUNDS_SEP = '\n"
                      "TXT_MENU_FUNDS_UNIT = CR\nTXT_MENU_ITEM = Item\nTXT_MENU_PRICE = Price\n"
                      "TXT_MENU_TOTAL = Total\nTXT_MENU_FUNDS = Funds\n");
        folder->Write("text/MenuText.str", "TXT_MENU_NONE_TEXT = (none)\n");
        // The price column applies to mercenaries only: it is read as 200 for them and stays -1
        // for a regular squadron.
        SetMenuIni("[SupplyText]\nQuantityOffset=150\nPriceOffset=200\n");
        // The screen finds its items by number, so each number needs the kind of item the screen
        // expects there. Text is the default, and the conditions below replace it for lists, text
        // areas, images and destinations.
        for (int number = 1; number <= 62; ++number) {
            std::set<MenuItemInterfaceId> ids = {MENUIF_TEXT};
            if ((number >= 2 && number <= 7) || number == 9 || number == 10 || (number >= 39 && number <= 44))
                ids = {MENUIF_LIST};
            if (number == 56 || number == 61) ids = {MENUIF_TEXTAREA};
            if (number == 38 || number == 51 || number == 60) ids = {MENUIF_IMAGE};
            if (number == 1 || number == 26 || number == 27) ids = {MENUIF_DESTINATION_MENU};
            AddItem(number, ids);
        }
        // Item 61 is the panel with the items bought, the total and the funds left.
        items[61]->width = 300;
        catalog.weapons = {CampaignStore("Iron Bomb", WEAPON_CLASS_BOMB, 250.0f, 100.0f),
                           CampaignStore("Bomb Rack", WEAPON_CLASS_BOMB, 40.0f, 0.0f, 5.0f),
                           CampaignStore("Dart Missile", WEAPON_CLASS_AHM, 90.0f, 5000.0f)};
        // Turns the second store into a carrier for three others. Its price is zero, so a racked
        // load costs only what hangs on it.
        catalog.weapons[1].category = WEAPON_CATEGORY_RACK;
        catalog.weapons[1].rackPositionCount = 3;
        catalog.weapons[1].rackPositions = kCampaignRackPositions;
        g_Loadout.catalog = &catalog;
        // The first type added, so its index is 0. It is the type that the flight and the player's
        // squadron use.
        kestrel = Type("Kestrel", "Kestrel Striker", 50, 1980, 2020, 1);
        g_Mission.aircraftTypes = &types;
        flight = AddFlight(2, 10, "RAVEN");
        flight->formationType = 65535;
        for (AircraftMemberRecord& member : flight->members) {
            member.typeIndex = kestrel;
            member.aircraftNumber = 65535;
            member.fuelPercent = 100;
            member.ammoPercent = 100;
            // Empty entries need -1 as their weapon, since 0 would mean an Iron Bomb. With nothing
            // carried, the amount spent starts at zero.
            for (Loadout& entry : member.loadout) entry = Loadout{-1, -1, 0, 0};
        }
        control->mission.playerMission = 0;
        control->mission.playerMember = 0;
        // The date decides which types are in service: one that starts in 2005 or ended in 1998 is
        // not for sale in 1999.
        control->mission.header.startDate = CalendarDate(1999, 6, 1);
        // Ten bombs and one missile are in supply. Six bombs are thus in stock, and when that
        // choice is missing from the list, the funds are the reason.
        Supply(0, 10);
        Supply(2, 1);
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        StrCopy(record.unit.unitName, "Free Lances", sizeof record.unit.unitName);
        // After the clearing, 0 would name the Kestrel as the squadron's type, so -1 is written to
        // mean none.
        record.aircraftType = -1;
        record.carrierNumber = -1;
        // The list fillers ask MSN for nation names; the menus keep their own text table loaded.
        ASSERT_TRUE(host->Register("MSN", static_cast<void*>(static_cast<MissionControlInterface*>(control.get())), 0));
        if (g_Mission.txt) g_Mission.txt->txtLoadTextFile("MenuText.str");
    }
    // Leaving the screen writes the stores' cost to the engine, so it comes before the engine is
    // deleted. The engine's playerUnit is cleared before the unit it points to is freed.
    void TearDown() override {
        if (up) screen.ExitMenuCode();
        engine->playerUnit = nullptr;
        unit.reset();
        g_CampaignEngine = nullptr;
        engine.reset();
        g_Loadout.catalog = nullptr;
        g_Mission.aircraftTypes = nullptr;
        ScreenTest::TearDown();
    }
    // Adds a type with the values that decide its sale: the rating sets the price, while the
    // service years and the cockpit decide whether it is offered at all. Returns the index that
    // members and prices use.
    int Type(const char* name, const char* fullName, int rating, int firstYear, int lastYear, int cockpit) {
        const int index = types.AddType(name, fullName);
        AircraftMissionData& data = types.types[index]->entry.missionData;
        data.rating = static_cast<int16_t>(rating);
        data.serviceStartYear = static_cast<int16_t>(firstYear);
        data.serviceEndYear = static_cast<int16_t>(lastYear);
        types.types[index]->cockpit = cockpit;
        return index;
    }
    void Supply(int weapon, int quantity) {
        auto* item = static_cast<InventoryItem*>(AllocBlockMemory(sizeof(InventoryItem)));
        *item = InventoryItem{weapon, quantity};
        control->mission.supplyList.Append(item);
    }
    // The player's squadron: a mercenary with funds, or a regular one.
    void PlayerSquadron(bool mercenary, float money) {
        // The record must be filled in before the unit is built from it. It is a member of the
        // fixture and so remains valid as long as the unit does.
        record.mercenaryUnit = mercenary ? 1 : 0;
        record.startingFunds = money;
        unit = std::make_unique<CampaignAirUnitClass>(&record);
        unit->funds = money;
        for (UnitAircraftEntry& entry : unit->aircraft) entry.aircraftType = static_cast<uint32_t>(kestrel);
        engine->playerUnit = unit.get();
    }
    // Adds a station at the lateral position x that accepts the given weapon classes. Stations of
    // the same group are loaded together. The returned reference stays valid when more are added,
    // because the vector holds pointers and not the stations themselves.
    WeaponStationData& Station(int index, int group, float x, uint32_t classes) {
        auto station = std::make_unique<WeaponStationData>();
        std::memset(static_cast<void*>(station.get()), 0, sizeof(WeaponStationData));
        station->systemType = SYSTEM_WEAPON_STATION;
        station->stationIndex = static_cast<int16_t>(index);
        station->stationGroup = static_cast<int16_t>(group);
        station->allowedWeaponClass = classes;
        station->attachmentType = 1;
        station->stationType = STATION_EXTERNAL;
        station->numWeapons = 1;
        station->attachmentPosition[0] = x;
        station->loadLimit = 1000.0f;
        station->pylonMass = 50.0f;
        systems.push_back(std::move(station));
        return *systems.back();
    }
    // Call this after the last Station(), since it attaches just the stations that exist by then.
    // The component holds plain pointers to them, and the systems vector remains their owner.
    void BuildType() {
        component = std::make_unique<AircraftComponentData>();
        std::memset(static_cast<void*>(component.get()), 0, sizeof(AircraftComponentData));
        component->mass = 4000.0f;
        for (auto& station : systems) component->systemEntries.Add(station.get());
        AircraftTypeEntry& entry = types.types[kestrel]->entry;
        entry.airframe.componentCount = 1;
        entry.airframe.components = component.get();
        entry.airframe.referenceSpan = 10.0f;
    }
    void Up() {
        screen.InitMenuCode();
        up = true;
    }
    // Clears up so that TearDown does not leave the screen a second time. A test may call Up()
    // again afterwards to enter the same screen anew.
    void Down() {
        screen.ExitMenuCode();
        up = false;
    }
    std::vector<std::string>& Strings(int number) { return items[number]->strings; }
    // Selects by the text shown, price included, and then reports the change as the menu would.
    // The message may refill the list, so the search is finished before it is sent. A text that is
    // not in the list leaves the selection as it was.
    void ChooseAircraft(const std::string& text) {
        const std::vector<std::string>& list = Strings(39);
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == text) items[39]->selection = static_cast<int>(i);
        screen.MenuMessage(39);
    }
    std::string Funds(float value, int withUnit) {
        char out[64];
        CampaignLoadoutScreenClass::FormatFunds(value, out, sizeof out, withUnit);
        return out;
    }

    std::unique_ptr<CampaignEngineClass> engine;
    CampaignLoadoutCatalog catalog;
    FakeAircraftTypeList types;
    int kestrel = -1;
    AircraftMission* flight = nullptr;
    AirUnitData record;
    std::unique_ptr<CampaignAirUnitClass> unit;
    std::vector<std::unique_ptr<WeaponStationData>> systems;
    std::unique_ptr<AircraftComponentData> component;
    CampaignLoadoutScreenClass screen;
    bool up = false;
};

TEST_F(CampaignLoadoutTest, MoneyShowsTheMagnitudeInThousandsAndAircraftArePricedByTheCubeOfTheirRating) {
    Up();  // the screen's text table holds the separator and the unit
    // The sign is dropped, so -2500 reads 2'500, and the fraction is cut, so 0.4 reads 0. The unit
    // follows the number only where it is asked for.
    const struct {
        float value;
        int withUnit;
        const char* text;
    } money[] = {{999.0f, 0, "999"},         {1000.0f, 0, "1'000"},     {1234567.0f, 0, "1'234'567"},
                 {-2500.0f, 0, "2'500"},     {1234567.0f, 1, "1'234'567 CR"}, {0.4f, 1, "0 CR"},
                 {1000000.0f, 0, "1'000'000"}};
    for (const auto& c : money) EXPECT_EQ(Funds(c.value, c.withUnit), c.text) << c.value;

    // A rating of 100 gives 100^3 x 0.0002 = 200 thousands, and 37 gives 10.13, cut to 10 before
    // the thousands are applied.
    const int gannet = Type("Gannet", "Gannet Fighter", 100, 1990, 2020, 1);
    const int heron = Type("Heron", "Heron Jet", 37, 1990, 2020, 1);
    const int plain = Type("Plain", "Plain Glider", 0, 1990, 2020, 1);
    EXPECT_EQ(CampaignLoadoutScreenClass::AircraftPrice(kestrel), 25000);  // 50^3 x 0.0002 = 25
    EXPECT_EQ(CampaignLoadoutScreenClass::AircraftPrice(gannet), 200000);
    EXPECT_EQ(CampaignLoadoutScreenClass::AircraftPrice(heron), 10000);    // 10.13 whole thousands
    EXPECT_EQ(CampaignLoadoutScreenClass::AircraftPrice(plain), 0);
    // An index below or beyond the type list costs nothing instead of being looked up.
    EXPECT_EQ(CampaignLoadoutScreenClass::AircraftPrice(-1), 0);
    EXPECT_EQ(CampaignLoadoutScreenClass::AircraftPrice(99), 0);
}

TEST_F(CampaignLoadoutTest, ARegularSquadronsAircraftNationAndSquadronListsHoldOneEntryAndNothingIsPriced) {
    // In service and with a cockpit, so a mercenary would be offered it. A regular squadron's list
    // must still hold the Kestrel alone.
    Type("Gannet", "Gannet Fighter", 100, 1990, 2020, 1);
    PlayerSquadron(false, 0.0f);
    flight->members[0].aircraftNumber = 3;
    Up();
    EXPECT_EQ(Strings(39), std::vector<std::string>{"Kestrel Striker"});
    EXPECT_EQ(Strings(42).size(), 1u);
    EXPECT_EQ(Strings(43), std::vector<std::string>{"Free Lances"});
    EXPECT_EQ(Strings(44).size(), 1u);
    EXPECT_EQ(screen.mercenary, 0);
    EXPECT_EQ(screen.priceColumn, -1);
    EXPECT_FALSE(items[61]->active);
    EXPECT_TRUE(items[61]->lines.empty());
    // Choosing from the one-entry lists changes nothing: the number list's one entry is the
    // member's own number, not the "none" entry of a full list.
    screen.MenuMessage(39);
    screen.MenuMessage(43);
    screen.MenuMessage(44);
    EXPECT_EQ(flight->members[0].typeIndex, kestrel);
    EXPECT_EQ(flight->members[0].aircraftNumber, 3);
    // A value left over on purpose: the zero after Down() then shows that leaving writes the cost,
    // even when nothing was bought.
    engine->storesCost = 99.0f;
    Down();
    EXPECT_EQ(engine->storesCost, 0.0f);
}

TEST_F(CampaignLoadoutTest, WithoutAPlayerSquadronTheScreenActsForARegularOneWithNoSquadronName) {
    // No squadron was made, so the engine has no player unit. The name then comes from the menu's
    // text for none, and the aircraft list still shows the member's own type.
    Up();
    EXPECT_EQ(Strings(43), std::vector<std::string>{"(none)"});
    EXPECT_EQ(Strings(39), std::vector<std::string>{"Kestrel Striker"});
}

TEST_F(CampaignLoadoutTest, AMercenaryBuysAircraftItCanPayForAndChangingBackCostsNothing) {
    Type("Gannet", "Gannet Fighter", 100, 1990, 2020, 1);
    // 60^3 x 0.0002 is 43.2, cut to 43 thousands.
    const int heron = Type("Heron", "Heron Jet", 60, 1990, 2020, 1);  // 43'000
    Type("Trainer", "Ab Trainer", 10, 1990, 2020, 0);                  // no cockpit
    Type("Future", "Aa Future", 10, 2005, 2020, 1);                    // not yet in service
    Type("Past", "Ac Past", 10, 1950, 1998, 1);                        // out of service
    PlayerSquadron(true, 50000.0f);
    Up();
    // The member's own type comes first and without a price. The Gannet is listed although it
    // costs more than the funds: aircraft are refused when chosen, while stores that cannot be
    // paid for are left out of their list.
    EXPECT_EQ(Strings(39), (std::vector<std::string>{"Kestrel Striker", "Gannet Fighter (200'000 CR)",
                                                     "Heron Jet (43'000 CR)"}));
    EXPECT_EQ(screen.mercenary, 1);
    EXPECT_EQ(screen.priceColumn, 200);

    ChooseAircraft("Heron Jet (43'000 CR)");
    EXPECT_EQ(flight->members[0].typeIndex, heron);
    // Prices are whole thousands, which a float holds exactly, so comparing for equality is sound.
    EXPECT_EQ(screen.spent, 43000.0f);
    EXPECT_EQ(screen.available, 7000.0f);
    EXPECT_EQ(items[61]->lines, (std::vector<std::string>{"Item", "Price", "Heron Jet", "43'000", "Total", "43'000 CR",
                                                          "Funds", "7'000 CR"}));

    // 200'000 less the 43'000 given back is more than the 7'000 left: refused, the list returns.
    ChooseAircraft("Gannet Fighter (200'000 CR)");
    EXPECT_EQ(flight->members[0].typeIndex, heron);
    // The refused choice had already moved the list's selection, so the screen has to set it back
    // to the aircraft that the member still has.
    EXPECT_EQ(Strings(39)[items[39]->selection], "Heron Jet (43'000 CR)");
    EXPECT_EQ(screen.spent, 43000.0f);

    ChooseAircraft("Kestrel Striker");
    EXPECT_EQ(flight->members[0].typeIndex, kestrel);
    // The cost is measured against the type the member started with, so returning to it brings the
    // total back to zero instead of charging for a second purchase.
    EXPECT_EQ(screen.spent, 0.0f);
    EXPECT_EQ(screen.available, 50000.0f);
    Down();
    EXPECT_EQ(engine->storesCost, 0.0f);
    EXPECT_EQ(unit->GetFunds(), 50000.0f);  // the screen never spends the funds itself
}

TEST_F(CampaignLoadoutTest, StoresAreSummedAndPricedAndChoicesTheFundsCannotPayAreNotOffered) {
    // Both stations are in group 0 on opposite sides, which is why bombs are offered in twos. The
    // missile is allowed on one of them.
    Station(0, 0, -2.0f, WEAPON_CLASS_BOMB);
    Station(1, 0, 2.0f, WEAPON_CLASS_BOMB | WEAPON_CLASS_AHM);
    BuildType();
    // 500 pays for two bombs at 100 each, but not for the six that two racks would carry.
    PlayerSquadron(true, 500.0f);
    Up();
    // Two bombs (200) are affordable; six bombs (600) and the missile (5000) are not.
    EXPECT_EQ(Strings(2), (std::vector<std::string>{"Empty", "2 Iron Bomb"}));

    // Entry 1 is the pair of bombs. The panel then shows one line for both, 2 x 100, and the funds
    // fall to 300.
    items[2]->selection = 1;
    screen.MenuMessage(2);
    EXPECT_EQ(flight->members[0].loadout[0].weaponType, 0);
    EXPECT_EQ(screen.spent, 200.0f);
    EXPECT_EQ(screen.available, 300.0f);
    EXPECT_EQ(items[61]->lines, (std::vector<std::string>{"Item", "Price", "2 Iron Bomb", "200", "Total", "200 CR",
                                                          "Funds", "300 CR"}));
    Down();
    EXPECT_EQ(engine->storesCost, 200.0f);

    // Stores already carried that cost more than the funds leave the funds below zero, shown
    // without a sign; every priced choice is then withheld.
    flight->members[1].loadout[5] = Loadout{2, -1, 1, 0};
    Up();
    // The sum covers the whole flight: 200 for the first member's bombs, kept from the earlier
    // visit, and 5000 for the second member's missile. 500 less 5200 leaves -4700.
    EXPECT_EQ(screen.spent, 5200.0f);
    EXPECT_EQ(screen.available, -4700.0f);
    EXPECT_EQ(items[61]->lines, (std::vector<std::string>{"Item", "Price", "2 Iron Bomb", "200", "1 Dart Missile",
                                                          "5'000", "Total", "5'200 CR", "Funds", "4'700 CR"}));
}
