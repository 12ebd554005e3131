// Recording CPE: a campaign engine without campaign data. The started setup, the save name and
// the names of loaded and saved campaigns are kept; cmpGetCampaignResult and cmpGetCampaignStatus
// hand out the public records; the list queries answer their configured values (0 by default).
#pragma once
#include <string>

#include "interfaces/cpe.h"
#include "tests/support/fake_registration.h"

class FakeCampaignEngine final : public CampaignEngineInterface {
public:
    CallLog log;
    CallAnswers answers;
    CampaignSetup setup{};
    CampaignSetup saveHeader{};
    CampaignResult result{};
    std::string selectedCampaign;
    std::string saveName;
    std::string unitDescFile;

    bool Register(Host& host) { return RegisterFakeAs<CampaignEngineInterface>(host, "CPE", this); }

    int cmpLoadCampaignList() override;
    void cmpGetCampaignNames(StringBufferClass* out) override;
    int cmpSelectCampaign(const char* name) override;
    int cmpGetServiceCount() override;
    int cmpGetServiceNames(StringBufferClass* out) override;
    int cmpGetUnitCount(int nationId) override;
    int cmpGetUnitNames(int nationId, StringBufferClass* out) override;
    int cmpGetUnitStartDate(int nationId, int unitNumber) override;
    void cmpGetUnitDescFile(int nationId, int unitNumber, char* buffer, int size) override;
    void cmpStartNewCamapign(const CampaignSetup* setup) override;
    void cmpSetSaveName(const char* name) override;
    void cmpLoadCampaign(const char* fileName) override;
    void cmpSaveCampaign(const char* fileName) override;
    void cmpReadSaveHeader(const char* fileName, CampaignSetup* out) override;
    void cmpCreateNextMission() override;
    CampaignResult** cmpGetCampaignResult(CampaignResult** out) override;
    void cmpUpdateCampaign() override;
    CampaignStatus** cmpGetCampaignStatus(CampaignStatus** out) override;
    int cmpGetFrontLine(double* points, int max) override;
    int cmpGetUnitReports(CampaignUnitReport* out, int max) override;
};
