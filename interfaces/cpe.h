// CPE: the campaign engine. The host's campaign menus list and choose a campaign, start, load and
// save it, and run its turns: cmpCreateNextMission builds the next mission of the player's unit,
// the player flies it, cmpGetCampaignResult evaluates the flight and cmpUpdateCampaign advances
// the campaign and saves it. The same object is the campaign's mission control (MSN). Everything
// runs on the host's thread.
#pragma once

#include "interfaces/campaign_records.h"

class StringBufferClass;

class CampaignEngineInterface {
public:
    // Rebuilds the list of campaigns found; their number.
    virtual int cmpLoadCampaignList() = 0;
    // Appends every campaign's name in list order.
    virtual void cmpGetCampaignNames(StringBufferClass* out) = 0;
    // Makes the named campaign current (any case); non-zero.
    virtual int cmpSelectCampaign(const char* name) = 0;
    // Services of the current campaign; 0 when none is selected.
    virtual int cmpGetServiceCount() = 0;
    // Appends the nation Name of each service; 0 when a nation is unknown or out is full.
    virtual int cmpGetServiceNames(StringBufferClass* out) = 0;
    // Career units of a nation; 0 for an unknown nation.
    virtual int cmpGetUnitCount(int nationId) = 0;
    // Appends the names of a nation's career units; 0 for an unknown nation or a full out.
    virtual int cmpGetUnitNames(int nationId, StringBufferClass* out) = 0;
    // StartDate of a career unit; -1 for an unknown nation.
    virtual int cmpGetUnitStartDate(int nationId, int unitNumber) = 0;
    // Path of a career unit's description file (terminated within size); buffer untouched for an
    // unknown nation.
    virtual void cmpGetUnitDescFile(int nationId, int unitNumber, char* buffer, int size) = 0;
    // Starts a new campaign from a copy of setup.
    virtual void cmpStartNewCamapign(const CampaignSetup* setup) = 0;
    // The file name of the automatic save (259 characters at most).
    virtual void cmpSetSaveName(const char* name) = 0;
    // Loads a campaign save (the campaign's data files are read again). A save that cannot be
    // opened, is cut short or damaged, or was written against other campaign data loads nothing:
    // no campaign runs, and the status (cmpGetCampaignStatus) names no campaign folder.
    virtual void cmpLoadCampaign(const char* fileName) = 0;
    // Saves the running campaign.
    virtual void cmpSaveCampaign(const char* fileName) = 0;
    // Reads the CampaignSetup at the head of a save into out; out is untouched when the file
    // cannot be opened or holds less than the whole record.
    virtual void cmpReadSaveHeader(const char* fileName, CampaignSetup* out) = 0;
    // Builds the next mission of the player's unit.
    virtual void cmpCreateNextMission() = 0;
    // Evaluates the flight just flown; *out = the engine's result record (valid until the next
    // evaluation). Returns out.
    virtual CampaignResult** cmpGetCampaignResult(CampaignResult** out) = 0;
    // Moves the campaign on by the turn and saves it.
    virtual void cmpUpdateCampaign() = 0;
    // *out = the engine's status record; returns out.
    virtual CampaignStatus** cmpGetCampaignStatus(CampaignStatus** out) = 0;

    // What the running campaign holds, for a host that reports its turns:
    // The theater's current front line, the one the turn's captures bend: its number of points,
    // the first max of them into points as (x, y) pairs (2 x max doubles). 0 before a theater is loaded.
    virtual int cmpGetFrontLine(double* points, int max) = 0;
    // Every unit of every force: their number, the first max of them into out.
    virtual int cmpGetUnitReports(CampaignUnitReport* out, int max) = 0;
};
