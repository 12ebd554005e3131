/*
 * Runs the loadout screen along one of two paths, chosen by the mercenary flag that InitMenuCode
 * sets before the base screen starts. With the flag clear, the aircraft, marking and squadron
 * lists hold one fixed row; with it set, the overrides pass to the base screen or price the
 * choice. ShowPriceList is the centre of the money side: it recounts the whole flight and sets
 * spent and available, which FillGroupChoices and OnAircraftTypeChanged read to decide what can
 * still be paid for. The recount therefore has to follow a change of type or stores before choices
 * are offered again.
 */
#include "campaign/screens/campaign_loadout_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/engine/campaign_engine.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/menu_items.h"
#include "interfaces/mission_records.h"
#include "interfaces/mnu.h"
#include "interfaces/txt.h"
#include "mission/runtime/list_fillers.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/loadout.h"
#include "mission/world/mission_globals.h"

namespace {

constexpr const char* CAMPAIGN_LOADOUT_TEXTS = "LoadoutScreen.str";
constexpr int CAMPAIGN_LOADOUT_TEXT_SIZE = 260;
constexpr int CAMPAIGN_LOADOUT_AIRCRAFT_LIST = 39;
constexpr int CAMPAIGN_LOADOUT_MARKING_LIST = 42;
constexpr int CAMPAIGN_LOADOUT_SQUADRON_LIST = 43;
constexpr int CAMPAIGN_LOADOUT_NUMBER_LIST = 44;
constexpr int CAMPAIGN_LOADOUT_PRICE_AREA = 61;

// A missing text table or key gives an empty string, so callers can hand the result straight to
// snprintf and the list without a null test.
const char* _CampaignLoadoutText(const char* file, const char* key) {
    const char* text = g_Mission.txt ? g_Mission.txt->txtGetText(file, key) : nullptr;
    return text ? text : "";
}

// Uses the loadout's own catalogue when one is set, otherwise a weapon list built on first use and
// kept for later calls. A negative index fails before the catalogue is asked, and out may be read
// only when the answer is true.
bool _CampaignLoadoutWeapon(int index, LoadoutWeapon* out) {
    static WeaponListCatalog weaponList;
    LoadoutWeaponCatalog* source = g_Loadout.catalog ? g_Loadout.catalog : &weaponList;
    return index >= 0 && source->GetWeapon(index, out);
}

// The id and T must name the same interface: the item comes back as a void pointer and is cast
// without a check of its type. Null means no menu or no such item, and callers have to allow for
// it.
template <class T> T* _CampaignLoadoutItem(MenuManagerInterface* mnu, int number, MenuItemInterfaceId id) {
    void* out = nullptr;
    if (!mnu || !mnu->mnuQueryItemInterface(number, id, &out)) return nullptr;
    return static_cast<T*>(out);
}

}  // namespace

// The starting types are 0 here, which is a possible type index; InitMenuCode sets them to -1
// before they are used.
CampaignLoadoutScreenClass::CampaignLoadoutScreenClass()
    : unit(nullptr), mercenary(0), funds(0.0f), available(0.0f), spent(0.0f), unitAircraft{}, startTypes{} {}

int CampaignLoadoutScreenClass::AircraftPrice(int type) {
    void* entry = nullptr;
    if (!g_Mission.aircraftTypes || !g_Mission.aircraftTypes->GetTypeEntry(type, &entry) || !entry) return 0;
    const double r = static_cast<AircraftTypeEntry*>(entry)->missionData.rating;
    // Truncating before the multiplication keeps prices in whole thousands: a rating of 55 gives
    // 33.275 and so 33000, while a rating of 17 gives 0.98 and so a price of 0.
    const double thousands = std::trunc(r * r * r * 0.0002);
    // A rating beyond any real type's would overflow the price: it is held at the largest.
    return thousands < 2000000.0 ? static_cast<int>(thousands) * 1000 : 2000000000;
}

float CampaignLoadoutScreenClass::_StorePrice(int weapon, int quantity) {
    LoadoutWeapon record;
    if (!_CampaignLoadoutWeapon(weapon, &record)) return 0.0f;
    return static_cast<float>(quantity) * record.price;
}

void CampaignLoadoutScreenClass::FormatFunds(float value, char* out, int size, int withUnit) {
    if (!out || size <= 0) return;
    const double magnitude = std::fabs(static_cast<double>(value));
    // The limit keeps the conversion within the range of long long; a larger amount is written as
    // 0.
    const long long n = magnitude < 9e15 ? static_cast<long long>(magnitude) : 0;
    const char* separator = _CampaignLoadoutText(CAMPAIGN_LOADOUT_TEXTS, "TXT_MENU_FUNDS_SEP");
    char number[CAMPAIGN_LOADOUT_TEXT_SIZE];
    // The lower groups are padded to three digits, so 1005000 with a comma as separator becomes
    // 1,005,000 and not 1,5,0. Grouping stops at the millions: 1234567890 becomes 1234,567,890.
    if (n < 1000)
        std::snprintf(number, sizeof number, "%lld", n);
    else if (n < 1000000)
        std::snprintf(number, sizeof number, "%lld%s%03lld", n / 1000, separator, n % 1000);
    else
        std::snprintf(number, sizeof number, "%lld%s%03lld%s%03lld", n / 1000000, separator, n / 1000 % 1000, separator,
                      n % 1000);
    if (withUnit)
        std::snprintf(out, static_cast<size_t>(size), "%s %s", number,
                      _CampaignLoadoutText(CAMPAIGN_LOADOUT_TEXTS, "TXT_MENU_FUNDS_UNIT"));
    else
        std::snprintf(out, static_cast<size_t>(size), "%s", number);
}

// -- set-up ----------------------------------------------------------------------------------

int CampaignLoadoutScreenClass::InitMenuCode() {
    MissionRecord* record = nullptr;
    if (g_Mission.control) g_Mission.control->msnGetMission(&record);
    AircraftMission* playerFlight =
        record && g_Mission.control ? g_Mission.control->GetAircraftMission(record->playerMission) : nullptr;
    unit = g_CampaignEngine ? g_CampaignEngine->playerUnit : nullptr;
    mercenary = unit ? unit->IsMercenary() : 0;
    funds = available = spent = 0.0f;
    std::memset(unitAircraft, 0, sizeof unitAircraft);
    // -1 matches no type index, so a slot without a starting aircraft cannot pass for one that
    // kept its type.
    for (int32_t& type : startTypes) type = -1;
    if (mercenary) {
        // A nonzero mercenary flag implies a unit, so unit needs no test here. Flight member i is
        // taken to start with the squadron's aircraft entry i, and the loop is held to the smaller
        // of the flight's size and the table.
        std::memcpy(unitAircraft, unit->aircraft, sizeof unitAircraft);
        const int size = playerFlight ? playerFlight->size : 0;
        for (int i = 0; i < size && i < UNIT_AIRCRAFT_ENTRIES; ++i) startTypes[i] = static_cast<int32_t>(unitAircraft[i].aircraftType);
        funds = available = unit->GetFunds();
    }
    // Everything above has to be set before this call, because the overrides read mercenary,
    // startTypes and available as soon as the base screen calls them.
    const int answer = LoadoutScreenClass::InitMenuCode();
    // The first tally charges the stores the flight already carries, so available falls from the
    // full funds to what is really left.
    if (mercenary && flight) ShowPriceList();
    return answer;
}

void CampaignLoadoutScreenClass::ExitMenuCode() {
    // For a regular squadron spent is still the 0 set on entry, as the tally is run here for a
    // mercenary only, so a cost left in the engine by an earlier visit is overwritten.
    if (g_CampaignEngine) g_CampaignEngine->storesCost = spent;
    LoadoutScreenClass::ExitMenuCode();
}

// -- aircraft type ---------------------------------------------------------------------------

void CampaignLoadoutScreenClass::FillAircraftTypeList() {
    auto* list = _CampaignLoadoutItem<ListFieldInterface>(mnu, CAMPAIGN_LOADOUT_AIRCRAFT_LIST, MENUIF_LIST);
    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    // A regular squadron's list holds the member's type; a mercenary's begins with the type the
    // member had when the screen opened, which costs nothing to keep.
    const int first = mercenary ? startTypes[member] : (memberEntry ? memberEntry->typeIndex : -1);
    const char* firstName = types && first >= 0 ? types->GetTypeFullName(first) : nullptr;
    if (list) list->AddString(firstName ? firstName : "");
    // aircraftTypeIds runs parallel to the rows of the list, so each row needs its id appended in
    // the same order, even when its text is blank.
    aircraftTypeIds.Append(first);
    if (!mercenary || !types) return;
    const int start = first;
    const int year = mission ? mission->header.startDate.year : 0;
    struct Offer {
        std::string text;
        int type;
    };
    // Text and type are kept together until after the sort, so that rows and ids cannot drift
    // apart. Types beyond the squadron's means are listed too; OnAircraftTypeChanged turns them
    // down when chosen.
    std::vector<Offer> offers;
    for (int type = 0; type < types->GetTypeCount(); ++type) {
        void* entry = nullptr;
        if (type == start || !types->HasCockpit(type) || !types->GetTypeEntry(type, &entry) || !entry) continue;
        const AircraftMissionData& data = static_cast<AircraftTypeEntry*>(entry)->missionData;
        // Both years are inclusive: a type in service from 1965 to 1972 is offered in 1965 and in
        // 1972, but not in 1973.
        if (data.serviceStartYear > year || year > data.serviceEndYear) continue;
        char price[CAMPAIGN_LOADOUT_TEXT_SIZE], text[CAMPAIGN_LOADOUT_TEXT_SIZE * 2];
        FormatFunds(static_cast<float>(AircraftPrice(type)), price, sizeof price, 1);
        const char* name = types->GetTypeFullName(type);
        std::snprintf(text, sizeof text, "%s (%s)", name ? name : "", price);
        offers.push_back(Offer{text, type});
    }
    // The order is by character code over name and price together; offers with equal text stay in
    // the order of their type index.
    std::stable_sort(offers.begin(), offers.end(),
                     [](const Offer& a, const Offer& b) { return std::strcmp(a.text.c_str(), b.text.c_str()) < 0; });
    for (const Offer& offer : offers) {
        if (list) list->AddString(offer.text.c_str());
        aircraftTypeIds.Append(offer.type);
    }
}

// Settles the price before anything is altered, then clears what belongs to the old type and
// rebuilds the screen for the new one. The clearing has to come before the filling, or rows and
// station groups of both types would mix.
void CampaignLoadoutScreenClass::OnAircraftTypeChanged() {
    if (!mercenary || !memberEntry) return;
    auto* list = _CampaignLoadoutItem<ListFieldInterface>(mnu, CAMPAIGN_LOADOUT_AIRCRAFT_LIST, MENUIF_LIST);
    const int selected = GetSelectedAircraft(list, &aircraftTypeIds, nullptr, 0);
    const int current = memberEntry->typeIndex;
    if (selected < 0 || selected == current) return;
    const int start = startTypes[member];
    // Only the difference has to be covered. Going from a bought type at 33000 to one at 64000
    // needs 31000 available, and going back to the starting type gives a difference of -33000.
    const float newPrice = selected == start ? 0.0f : static_cast<float>(AircraftPrice(selected));
    const float oldPrice = current == start ? 0.0f : static_cast<float>(AircraftPrice(current));
    if (available < newPrice - oldPrice) {
        // Nothing has been changed yet, so putting the list back on the current type is enough to
        // undo the choice.
        SelectListEntryById(list, &aircraftTypeIds, current);
        return;
    }
    if (!ReadAircraftTypeSelection()) return;
    ClearLoadout();
    ReleaseStationLine();
    ClearStationGroups();
    ClearTextureList();
    ClearNumberChoiceList();
    ShowAircraftType();
    // The new type has its own texture sets, so one is looked up for the member's nation, with set
    // 0 when none fits. Storing -1 in the unsigned 16-bit field would give 65535. This must
    // precede the texture and number lists, as the number's row is made with the set.
    const int set = FindTextureSetForNation(aircraftType, memberEntry->nationalMarking);
    memberEntry->textureSet = static_cast<uint16_t>(set == -1 ? 0 : set);
    FillTextureList();
    ShowTexturePreview();
    BuildStationGroups();
    BuildStationLine();
    FillNumberChoiceList();
    ShowNumberSelection();
    ComputeBaseWeights();
    ShowLoadout();
    ShowWeights();
    ShowPriceList();
    RedrawStationGroups();
}

// -- texture set, marking, squadron and number ----------------------------------------------

void CampaignLoadoutScreenClass::OnTextureChanged() {
    if (!ReadTextureSelection()) return;
    ShowTexturePreview();
    // The number's row is made with the texture set as one of its arguments, so a new set means
    // clearing and refilling that list.
    ReadNumberSelection();
    ClearNumberChoiceList();
    FillNumberChoiceList();
    ShowNumberSelection();
}

void CampaignLoadoutScreenClass::FillMarkingList() {
    auto* list = _CampaignLoadoutItem<ListFieldInterface>(mnu, CAMPAIGN_LOADOUT_MARKING_LIST, MENUIF_LIST);
    if (mercenary) FillNationList(list, 0, 1, &markingIds);
    else AddNationToList(list, &markingIds, memberEntry ? memberEntry->nationalMarking : -1);
}

void CampaignLoadoutScreenClass::OnMarkingChanged() {
    if (mercenary) LoadoutScreenClass::OnMarkingChanged();
}

void CampaignLoadoutScreenClass::ShowMarkingSelection() {
    if (mercenary) LoadoutScreenClass::ShowMarkingSelection();
}

// False tells the caller that no new marking was taken, in the way the other Read methods here
// stop their callers.
bool CampaignLoadoutScreenClass::ReadMarkingSelection() {
    return mercenary ? LoadoutScreenClass::ReadMarkingSelection() : false;
}

void CampaignLoadoutScreenClass::FillSquadronChoiceList() {
    if (mercenary) {
        LoadoutScreenClass::FillSquadronChoiceList();
        return;
    }
    auto* list = _CampaignLoadoutItem<ListFieldInterface>(mnu, CAMPAIGN_LOADOUT_SQUADRON_LIST, MENUIF_LIST);
    if (!list) return;
    // The row is text only, with no id stored beside it. The three squadron methods that follow do
    // nothing for a regular squadron, so the row is never looked up through them.
    if (unit && unit->data) list->AddString(unit->data->unitName);
    else list->AddString(_CampaignLoadoutText("MenuText.str", "TXT_MENU_NONE_TEXT"));
}

void CampaignLoadoutScreenClass::OnSquadronChanged() {
    if (mercenary) LoadoutScreenClass::OnSquadronChanged();
}

void CampaignLoadoutScreenClass::ShowSquadronSelection() {
    if (mercenary) LoadoutScreenClass::ShowSquadronSelection();
}

void CampaignLoadoutScreenClass::ReadSquadronSelection() {
    if (mercenary) LoadoutScreenClass::ReadSquadronSelection();
}

void CampaignLoadoutScreenClass::FillNumberChoiceList() {
    if (!memberEntry) return;
    AddAircraftNumberEntry(_CampaignLoadoutItem<ListFieldInterface>(mnu, CAMPAIGN_LOADOUT_NUMBER_LIST, MENUIF_LIST),
                           aircraftType, memberEntry->textureSet, memberEntry->aircraftNumber);
}

void CampaignLoadoutScreenClass::ReadNumberSelection() {}

// -- stores and prices -----------------------------------------------------------------------

void CampaignLoadoutScreenClass::LoadSupply() {
    supplyFlag = mercenary;
    if (!mercenary) priceColumn = -1;
    // mission must be set by now. The inventory has to be this mission's list before its stores
    // are taken, and the supply is shown last so that it reflects both steps.
    g_Loadout.SetInventory(&mission->supplyList);
    g_Loadout.TakeMissionStores();
    ShowSupply();
}

void CampaignLoadoutScreenClass::FillGroupChoices(int group) {
    LoadoutScreenClass::FillGroupChoices(group);
    if (!mercenary || group < 0 || group >= LOADOUT_SHOWN_GROUPS) return;
    ListClass<LoadoutChoice>& choices = groupChoices[group];
    ListFieldInterface* list = groupLists[group];
    int index = 0;
    // Walks the choices the base class has just filled and drops those whose whole quantity costs
    // more than available. The next node is fetched first because the current one may be removed.
    for (ListNode* node = choices.head; node;) {
        ListNode* next = node->next;
        auto* choice = static_cast<LoadoutChoice*>(node->item);
        if (choice->weapon >= 0 && _StorePrice(choice->weapon, choice->total) > available) {
            // RemoveCurrent works at the list's cursor, so node and index are both set to the
            // entry. The choice itself is then deleted separately.
            choices.cursor = node;
            choices.index = index;
            choices.RemoveCurrent();
            delete choice;
            // The index stays put after a removal because the following rows move up: once row 1
            // is gone, the old row 2 is row 1. Choices and visible rows thus keep the same
            // numbering.
            if (list) list->DeleteString(index);
        } else {
            ++index;
        }
        node = next;
    }
}

void CampaignLoadoutScreenClass::RedrawStationGroups() {
    // The tally comes first so that choices refilled during the redraw are measured against the
    // present load.
    if (mercenary) ShowPriceList();
    LoadoutScreenClass::RedrawStationGroups();
}

void CampaignLoadoutScreenClass::ShowPriceList() {
    if (!flight) return;
    struct Total {
        int weapon;
        int quantity;
    };
    std::vector<Total> totals;
    for (int i = 0; i < flight->size && i < UNIT_AIRCRAFT_ENTRIES; ++i) {
        for (const Loadout& entry : flight->members[i].loadout) {
            // A weapon type of -1 or a quantity of 0 marks an entry that carries nothing. The rest
            // are merged by weapon over the whole flight, so 4 on one aircraft and 2 on another
            // become a single row of 6.
            if (entry.weaponType == -1 || entry.quantity == 0) continue;
            auto found = std::find_if(totals.begin(), totals.end(), [&](const Total& t) { return t.weapon == entry.weaponType; });
            if (found == totals.end()) totals.push_back(Total{entry.weaponType, entry.quantity});
            else found->quantity += entry.quantity;
        }
    }
    auto* area = _CampaignLoadoutItem<TextAreaInterface>(mnu, CAMPAIGN_LOADOUT_PRICE_AREA, MENUIF_TEXTAREA);
    int width = 0, height = 0, lineHeight = 0;
    if (area) {
        area->ClearText();
        area->GetSize(&width, &height);
        lineHeight = area->GetLineHeight();
    }
    spent = 0.0f;
    int y = 0;
    // Without the text area the rows are skipped, but the sums below are still made, so the limits
    // on buying do not depend on the display.
    auto row = [&](const char* left, const char* right) {
        if (!area) return;
        area->AddTextAt(left, 0, y, 2);
        area->AddTextAt(right, width, y, 4);
    };
    row(_CampaignLoadoutText(CAMPAIGN_LOADOUT_TEXTS, "TXT_MENU_ITEM"), _CampaignLoadoutText(CAMPAIGN_LOADOUT_TEXTS, "TXT_MENU_PRICE"));
    y += lineHeight + 2;
    char money[CAMPAIGN_LOADOUT_TEXT_SIZE], text[CAMPAIGN_LOADOUT_TEXT_SIZE];
    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    for (int i = 0; i < flight->size && i < UNIT_AIRCRAFT_ENTRIES; ++i) {
        const int type = flight->members[i].typeIndex;
        // A member still flying, or returned to, the starting type costs nothing. Any other type
        // is charged in full, with no credit for the aircraft given up.
        if (type == startTypes[i]) continue;
        const int price = AircraftPrice(type);
        spent += static_cast<float>(price);
        FormatFunds(static_cast<float>(price), money, sizeof money, 0);
        const char* name = types ? types->GetTypeFullName(type) : nullptr;
        row(name ? name : "", money);
        y += lineHeight;
    }
    for (const Total& total : totals) {
        const float cost = _StorePrice(total.weapon, total.quantity);
        spent += cost;
        LoadoutWeapon weapon;
        const bool known = _CampaignLoadoutWeapon(total.weapon, &weapon);
        std::snprintf(text, sizeof text, "%d %s", total.quantity, known && weapon.fullName ? weapon.fullName : "");
        FormatFunds(cost, money, sizeof money, 0);
        row(text, money);
        y += lineHeight;
    }
    // Worked out from the full funds and not from the previous available, so repeated calls do not
    // charge twice: funds of 100000 with 33000 for a type and 12000 for stores leave 55000 every
    // time.
    available = funds - spent;
    y += lineHeight;
    FormatFunds(spent, money, sizeof money, 1);
    row(_CampaignLoadoutText(CAMPAIGN_LOADOUT_TEXTS, "TXT_MENU_TOTAL"), money);
    y += lineHeight;
    FormatFunds(available, money, sizeof money, 1);
    row(_CampaignLoadoutText(CAMPAIGN_LOADOUT_TEXTS, "TXT_MENU_FUNDS"), money);
}
