/*
 * Logs every call first, then does nothing more, answers a number from answers, or copies between
 * the caller and the public fields. The name and list queries log the out buffer without filling
 * it, so a configured count comes with no names. setup and saveHeader are independent: starting a
 * campaign does not change what cmpReadSaveHeader gives back. The result and status queries share
 * one record, result.
 */
#include "tests/support/fake_cpe.h"

#include <algorithm>
#include <cstring>

int FakeCampaignEngine::cmpLoadCampaignList() {
    log.Record("cmpLoadCampaignList");
    return answers.Next<int>("cmpLoadCampaignList", 0);
}

void FakeCampaignEngine::cmpGetCampaignNames(StringBufferClass* out) { log.Record("cmpGetCampaignNames", out); }

int FakeCampaignEngine::cmpSelectCampaign(const char* name) {
    log.Record("cmpSelectCampaign", name);
    // Any name is accepted with 1; null is kept as an empty name.
    selectedCampaign = name ? name : "";
    return 1;
}

int FakeCampaignEngine::cmpGetServiceCount() {
    log.Record("cmpGetServiceCount");
    return answers.Next<int>("cmpGetServiceCount", 0);
}

int FakeCampaignEngine::cmpGetServiceNames(StringBufferClass* out) {
    log.Record("cmpGetServiceNames", out);
    return answers.Next<int>("cmpGetServiceNames", 0);
}

int FakeCampaignEngine::cmpGetUnitCount(int nationId) {
    log.Record("cmpGetUnitCount", nationId);
    return answers.Next<int>("cmpGetUnitCount", 0);
}

int FakeCampaignEngine::cmpGetUnitNames(int nationId, StringBufferClass* out) {
    log.Record("cmpGetUnitNames", nationId, out);
    return answers.Next<int>("cmpGetUnitNames", 0);
}

int FakeCampaignEngine::cmpGetUnitStartDate(int nationId, int unitNumber) {
    log.Record("cmpGetUnitStartDate", nationId, unitNumber);
    // With nothing configured this answers -1, not the 0 of the count queries.
    return answers.Next<int>("cmpGetUnitStartDate", -1);
}

void FakeCampaignEngine::cmpGetUnitDescFile(int nationId, int unitNumber, char* buffer, int size) {
    log.Record("cmpGetUnitDescFile", nationId, unitNumber, buffer, size);
    if (!buffer || size <= 0) return;
    // One byte is reserved for the terminator: size 5 with an eight-character name copies four and
    // ends at buffer[4]. The check above keeps size - 1 from going negative and becoming a huge
    // size_t.
    size_t length = std::min(unitDescFile.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, unitDescFile.data(), length);
    buffer[length] = '\0';
}

void FakeCampaignEngine::cmpStartNewCamapign(const CampaignSetup* value) {
    log.Record("cmpStartNewCamapign", value);
    // The log holds only the address, so the contents are copied here for a test to read after the
    // caller's record is gone.
    if (value) setup = *value;
}

void FakeCampaignEngine::cmpSetSaveName(const char* name) {
    log.Record("cmpSetSaveName", name);
    // At most 259 characters are kept and the rest is dropped. Null is replaced first because a
    // std::string cannot be built from it.
    saveName = std::string(name ? name : "").substr(0, 259);
}

void FakeCampaignEngine::cmpLoadCampaign(const char* fileName) { log.Record("cmpLoadCampaign", fileName); }

void FakeCampaignEngine::cmpSaveCampaign(const char* fileName) { log.Record("cmpSaveCampaign", fileName); }

void FakeCampaignEngine::cmpReadSaveHeader(const char* fileName, CampaignSetup* out) {
    log.Record("cmpReadSaveHeader", fileName, out);
    if (out) *out = saveHeader;
}

void FakeCampaignEngine::cmpCreateNextMission() { log.Record("cmpCreateNextMission"); }

CampaignResult** FakeCampaignEngine::cmpGetCampaignResult(CampaignResult** out) {
    log.Record("cmpGetCampaignResult", out);
    // The caller gets the address of the member, so later changes a test makes to result show
    // through a pointer obtained earlier.
    if (out) *out = &result;
    return out;
}

void FakeCampaignEngine::cmpUpdateCampaign() { log.Record("cmpUpdateCampaign"); }

CampaignStatus** FakeCampaignEngine::cmpGetCampaignStatus(CampaignStatus** out) {
    log.Record("cmpGetCampaignStatus", out);
    if (out) *out = &result.status;
    return out;
}

int FakeCampaignEngine::cmpGetFrontLine(double* points, int max) {
    log.Record("cmpGetFrontLine", points, max);
    // points is left untouched; the 0 tells the caller that no entries were written.
    return 0;
}

int FakeCampaignEngine::cmpGetUnitReports(CampaignUnitReport* out, int max) {
    log.Record("cmpGetUnitReports", out, max);
    return 0;
}
