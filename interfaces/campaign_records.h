// The records the campaign engine (CPE) exchanges with the host's campaign menus.
#pragma once
#include <cstdint>

// A campaign as the menus set it up for cmpStartNewCamapign; also the head of every campaign save
// (1332 bytes there, little-endian, in this order), so a load menu reads a save's campaign, career
// and date from it alone. Texts are zero-terminated in fixed fields.
struct CampaignSetup {
    char menuText[260];          // the menus' own text; kept and saved, never read by the engine
    char campaignName[260];      // CampaignName of the chosen campaign
    char serviceName[260];       // the nation Name of the chosen service
    char careerUnitName[260];    // UnitName of the chosen career-unit section
    char aircraftTypeName[260];  // the player's aircraft type (written by a save)
    int32_t difficulty;          // 0, 1 or 2
    int32_t pace;                // 0 doubles, 2 halves the campaign's rates and intervals
    int32_t startStrengthMode;   // handed to the player's unit at the campaign start
    int32_t weaponSupplyMode;    // handed to the player's unit after each mission
    int32_t year;                // the campaign date (written by a save)
    int32_t month;
    int32_t day;
    int32_t missionCount;        // written by a save
};

// What the menus show after a campaign turn (cmpGetCampaignStatus); zeroed when a result is
// evaluated.
struct CampaignStatus {
    const char* campaignFolder;  // the engine's selected campaign folder
    char nextScreen[260];
    char nextMovie[260];
    char text[4096];             // the formatted campaign text
    // What of the turn could not be saved (the campaign's save, the pilot's file), each with the
    // file and the copy kept, "; " between them; empty when every save of the turn was written.
    char saveFailure[1024];
};

// The evaluation of a campaign flight (cmpGetCampaignResult).
struct CampaignResult {
    // 0 goes on; 1 won; 2 lost (an own base area was taken); 3 stalled at the mission limit;
    // 4 stalled: the player's unit is no longer operational; 5, 6, 7 lost with the player.
    int32_t resultCode;
    int32_t newBaseArea;         // the player unit's pending base area, -1 none
    int32_t newUnitType;         // the player unit's pending unit type, -1 none
    int32_t capturedArea;        // -1 none
    int32_t failedAttackArea;    // -1 none
    int32_t attackerFriendly;    // 1 when the attacking ground unit is on the player's side
    int32_t mercenary;           // 1 when the player's unit is a mercenary squadron
    int32_t pay;                 // the mission's score x 10
    int32_t netPay;              // pay - stores cost
    int32_t fundsAfter;          // the unit's funds - stores cost + pay
    CampaignStatus status;
};

// One unit of a campaign force as the running campaign holds it (cmpGetUnitReports): what a host
// prints of a turn. Units come force by force, in each force its squadrons, then its ground
// units, then its carriers.
struct CampaignUnitReport {
    char name[64];     // the unit's UnitName, cut to 63 characters
    int32_t force;     // index of its force
    int32_t nationId;  // its force's nation (MSN's nation id)
    int32_t kind;      // 0 squadron, 1 ground unit, 2 carrier
    int32_t active;    // in service
    int32_t strength;  // aircraft or objects it has
    // What the evaluation of the flight took from it: from cmpGetCampaignResult until
    // cmpUpdateCampaign, when they come off its strength (0 at any other time).
    int32_t losses;
    int32_t baseArea;  // target area, -1 none
};
