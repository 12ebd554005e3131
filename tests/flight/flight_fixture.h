// A flight run in the stand-in host with the real Skyloop library: a temporary data root holding
// a start-up file, text tables and options, the host's own components (scripted clock) and the
// recording fakes a test asks for in place of the others.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"
#include "interfaces/flt.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_avn.h"
#include "tests/support/fake_com.h"
#include "tests/support/fake_ctl.h"
#include "tests/support/fake_env.h"
#include "tests/support/fake_ffb.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_hud.h"
#include "tests/support/fake_inp.h"
#include "tests/support/fake_msg.h"
#include "tests/support/fake_msn.h"
#include "tests/support/fake_net.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_pts.h"
#include "tests/support/fake_snd.h"
#include "tests/support/fake_spc.h"
#include "tests/support/fake_ter.h"
#include "tests/support/fake_vmg.h"
#include "tests/support/fake_wld.h"

// An INI document built section by section; later Sets replace earlier ones.
class IniText {
public:
    IniText& Set(const std::string& section, const std::string& key, const std::string& value);
    IniText& Remove(const std::string& section, const std::string& key);
    std::string Text() const;

private:
    std::vector<std::string> m_sectionOrder;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> m_sections;
};

// Every sibling of the flight, recording.
struct FlightFakes {
    FakeRenderSystem gfx;
    FakeTerrain ter;
    FakeObjectManager obj;
    FakeWorld wld;
    FakeSound snd;
    FakeInput inp;
    FakeControlMap ctl;
    FakeViewManager vmg;
    FakeParticleEngine pts;
    FakeEnvironment env;
    FakeMissionControl msn;
    FakeMessageSystem msg;
    FakeSpeech spc;
    FakeNetwork net;
    FakeForceFeedback ffb;
    FakeAvionics avn;
    FakeHeadUpDisplay hud;
    FakeCommunication com;

    // Every fake's log, for interleaving.
    std::vector<const CallLog*> Logs() const;
};

// The calls of several logs in the order they were made.
std::vector<RecordedCall> Interleave(const std::vector<const CallLog*>& logs);
// Names of calls, optionally leaving out a set of names.
std::vector<std::string> NamesOf(const std::vector<RecordedCall>& calls, const std::set<std::string>& leaveOut = {});

class FlightTest : public testing::Test {
protected:
    // The codes the fakes stand for (all of FlightFakes but NET and the HUD/COM ones).
    static const std::set<std::string> kAllSiblings;

    TemporaryFolder folder;  // the data root, entered
    FlightFakes fakes;
    IniText startup;         // Flight/Flight.ini
    IniText options;         // Options.ini
    std::unique_ptr<Host> host;
    FlightSessionInterface* flight = nullptr;

    FlightTest();
    ~FlightTest() override;

    // Writes the files, makes the host with the fakes of codes registered in place of the host's
    // own, and loads Skyloop. Host components not faked stay the host's.
    void Start(const std::set<std::string>& fakedCodes);
    // Presses the control at control update n (the flight's frame n + 2) through the host's CTL.
    void PressAt(int update, const char* control);
    void TypeAt(int update, const char* text);
    void EnterAt(int update);
    // fltRunFlight("Flight", "Flight.ini").
    int Run();
    // Blocks held under FLT now.
    long FlightBlocks() const { return host->Memory().BlocksOf("FLT"); }
};
