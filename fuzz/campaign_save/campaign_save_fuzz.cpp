// A campaign save of outside bytes, loaded by the built Campaign library in the host over a copy of
// the demo data. Checks: a save the engine does not take whole runs no campaign (its status names
// no campaign folder); one it takes runs the campaign, and saving it, loading that and saving again
// gives the same bytes (nothing read is half-kept or made up).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/support/host_folder.h"
#include "interfaces/campaign_records.h"
#include "interfaces/cpe.h"

namespace {

constexpr const char* kPrefix = "campaign_save";

// The host with the campaign library over the data copy; the library goes before the host.
struct CampaignHost {
    Host* host = nullptr;
    CampaignEngineInterface* cpe = nullptr;
    CampaignHost() {
        FuzzFolder& folder = FuzzDataFolder(kPrefix);
        std::filesystem::copy(std::filesystem::path(ENGINE_SOURCE_DIR) / "data", folder.path,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        host = &FuzzHost(kPrefix);
        if (!host->Modules().dllLoadModule("Campaign")) std::abort();
        cpe = static_cast<CampaignEngineInterface*>(host->Registry().Find("CPE"));
        if (!cpe) std::abort();
        cpe->cmpLoadCampaignList();
    }
    ~CampaignHost() { host->Modules().dllUnloadModule("Campaign"); }
};

std::string _Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool _Running(CampaignEngineInterface* cpe) {
    CampaignStatus* status = nullptr;
    cpe->cmpGetCampaignStatus(&status);
    if (!status) std::abort();
    return status->campaignFolder != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    char previous[4096];
    if (!getcwd(previous, sizeof previous)) return 0;
    static CampaignHost campaign;
    const std::string& root = FuzzDataFolder(kPrefix).path;
    if (chdir(root.c_str()) != 0) return 0;
    {
        std::ofstream out(root + "/pilots/Fuzz.SAV", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CampaignEngineInterface* cpe = campaign.cpe;
    cpe->cmpLoadCampaign("Fuzz");
    if (_Running(cpe)) {
        cpe->cmpSaveCampaign("Again");
        std::string first = _Read(root + "/pilots/Again.SAV");
        cpe->cmpLoadCampaign("Again");
        if (!_Running(cpe)) std::abort();
        cpe->cmpSaveCampaign("Again");
        if (_Read(root + "/pilots/Again.SAV") != first) std::abort();
    }
    if (chdir(previous) != 0) std::abort();
    return 0;
}
