/*
 * Builds the start-up and options text a flight reads, brings up a host in which chosen components
 * give way to recording fakes, and scripts the controls for a run. The constructor only fills in
 * defaults and writes the text tables, so a test can still change startup and options before Start
 * writes them out, makes the host, registers the fakes and loads Skyloop. The scripting calls and
 * Run use the host and flight pointers that Start sets, so they come after it. Afterwards the
 * fakes' separate logs can be merged by sequence number into one list of calls.
 */
#include "tests/flight/flight_fixture.h"

#include <algorithm>

// A key that exists gets its new value in place and so keeps its position; a new one goes to the
// end of its section. Names are compared exactly, case included.
IniText& IniText::Set(const std::string& section, const std::string& key, const std::string& value) {
    // The map sorts sections by name, so the order of first use is kept apart. This test has to
    // come before m_sections[section], which creates the entry and would make every section look
    // known.
    if (!m_sections.count(section)) m_sectionOrder.push_back(section);
    auto& keys = m_sections[section];
    for (auto& entry : keys)
        if (entry.first == key) {
            entry.second = value;
            return *this;
        }
    keys.emplace_back(key, value);
    return *this;
}

// An unknown section or key changes nothing. A section that loses its last key stays listed, so
// Text still writes its header.
IniText& IniText::Remove(const std::string& section, const std::string& key) {
    auto found = m_sections.find(section);
    if (found == m_sections.end()) return *this;
    auto& keys = found->second;
    keys.erase(std::remove_if(keys.begin(), keys.end(), [&](const auto& entry) { return entry.first == key; }),
               keys.end());
    return *this;
}

std::string IniText::Text() const {
    std::string text;
    for (const std::string& section : m_sectionOrder) {
        text += "[" + section + "]\n";
        // at() finds each name: Set adds the section to the order and the map together, and Remove
        // erases keys only. Setting k to 1 in section A gives "[A]", "k=1" and a blank line.
        for (const auto& entry : m_sections.at(section)) text += entry.first + "=" + entry.second + "\n";
        text += "\n";
    }
    return text;
}

// The pointers lead into this object, so they hold only as long as it lives. Their order is of no
// account to Interleave, which sorts.
std::vector<const CallLog*> FlightFakes::Logs() const {
    return {&gfx.log, &ter.log, &obj.log, &wld.log, &snd.log, &inp.log, &ctl.log, &vmg.log, &pts.log,
            &env.log, &msn.log, &msg.log, &spc.log, &net.log, &ffb.log, &avn.log, &hud.log, &com.log};
}

std::vector<RecordedCall> Interleave(const std::vector<const CallLog*>& logs) {
    std::vector<RecordedCall> calls;
    for (const CallLog* log : logs) calls.insert(calls.end(), log->Calls().begin(), log->Calls().end());
    // Sequence numbers have to run across all the logs for this to give the true order: 1 and 4
    // from one log with 2 and 3 from another become 1, 2, 3, 4.
    std::sort(calls.begin(), calls.end(),
              [](const RecordedCall& a, const RecordedCall& b) { return a.sequence < b.sequence; });
    return calls;
}

std::vector<std::string> NamesOf(const std::vector<RecordedCall>& calls, const std::set<std::string>& leaveOut) {
    std::vector<std::string> names;
    for (const RecordedCall& call : calls)
        if (!leaveOut.count(call.name)) names.push_back(call.name);
    return names;
}

const std::set<std::string> FlightTest::kAllSiblings = {"GFX", "TER", "OBJ", "WLD", "SND", "INP", "CTL", "VMG",
                                                        "PTS", "ENV", "MSN", "MSG", "SPC", "FFB", "AVN"};

FlightTest::FlightTest() {
    startup.Set("Skyloop", "SoundList", "Sounds.ini")
        .Set("Skyloop", "ViewList", "Views.ini")
        .Set("Skyloop", "Sparkfield", "Particles.ini")
        .Set("Skyloop", "Weatherworks", "Environment.ini")
        .Set("Skyloop", "MessageSystem", "Messages.ini")
        .Set("Skyloop", "SpeechSystem", "Speech.ini")
        .Set("Skyloop", "ForceFeedback", "Feedback.ini")
        .Set("Skyloop", "ForceFeedbackControl", "STICK")
        .Set("Skyloop", "TextFilename", "FlightText.str")
        .Set("Skyloop", "MaxTimeCompression", "8")
        .Set("Skyloop", "ChangeTimeAmount", "15")
        .Set("Skyloop", "EjectView", "Eject")
        .Set("GraphicsSettings", "ZBufferDepth", "24")
        .Set("ScreenShot", "FilenameFormat", "Shot%03d.bmp")
        .Set("ScreenShot", "MaxScreenShot", "5")
        .Set("TextStrings", "GamePaused", "GAME_PAUSED")
        .Set("TextStrings", "GameUnpaused", "GAME_UNPAUSED")
        .Set("TextStrings", "TimeCompress", "TIME_COMPRESS")
        .Set("TextStrings", "NormalTime", "NORMAL_TIME")
        .Set("TextStrings", "TimeSet", "TIME_SET")
        .Set("TextStrings", "StartFlight", "START_FLIGHT")
        .Set("TextStrings", "WaitJoin", "WAIT_JOIN")
        .Set("StartView", "StartView000", "Cockpit")
        .Set("InFlightChat", "TargetText", "FlightChat.str")
        .Set("InFlightChat", "CursorString", "_")
        .Set("LoadingScreen", "TextFile", "FlightLoading.str")
        .Set("LoadingScreen", "LoadingTextStringID", "LOADING")
        .Set("LoadingScreen", "PercentTextStringID", "PERCENT")
        .Set("LoadingScreen", "ProgressBarRange", "100")
        .Set("LoadingScreen", "ProgressBarRect", "100,400,540,420")
        .Set("LoadingScreen", "BackgroundImageSize", "640,480");
    options.Set("GraphicsOptions", "DisplayWidth", "640")
        .Set("GraphicsOptions", "DisplayHeight", "480")
        .Set("GraphicsOptions", "DisplayDepth", "32")
        .Set("GraphicsOptions", "ObjectDetail", "2");
    // The names on the left are the values set under TextStrings above, such as GAME_PAUSED for
    // GamePaused; a change to one side needs the same change on the other.
    folder.Write("text/FlightText.str",
                 "GAME_PAUSED = Paused\nGAME_UNPAUSED = Unpaused\nTIME_COMPRESS = Time x%d\n"
                 "NORMAL_TIME = Normal time\nTIME_SET = Time set to %s\nSTART_FLIGHT = Flight starts\n"
                 "WAIT_JOIN = Waiting for\n");
    folder.Write("text/FlightChat.str", "ALL = To all>\nENEMY = To enemy>\nFRIENDLY = To own side>\nTARGET = To target>\n");
    folder.Write("text/FlightLoading.str", "LOADING = Loading\nPERCENT = %3.0f%%\n");
}

// The host goes first, while the fakes registered with it and the folder it uses still exist.
FlightTest::~FlightTest() { host.reset(); }

// May be called again in one test after changing startup or options, as both files are written
// anew and a new host is made. It returns void because the ASSERT macros need that.
void FlightTest::Start(const std::set<std::string>& fakedCodes) {
    folder.Write("Flight/Flight.ini", startup.Text());
    folder.Write("Options.ini", options.Text());
    HostSettings settings = TestHostSettings();
    settings.dataRoot = folder.Path();
    settings.textFolder = folder.Path() + "/text";
    settings.scriptedClock = true;
    // These codes are kept out of the host's own registration so that the fake can take the place.
    // A faked code outside this list, such as GFX, is just registered below.
    for (const char* code : {"OBJ", "WLD", "SND", "SPC", "MSG", "CTL", "INP", "FFB"})
        if (fakedCodes.count(code)) settings.unregisteredCodes.push_back(code);
    host = std::make_unique<Host>(settings);
    if (fakedCodes.count("GFX")) fakes.gfx.Register(*host);
    if (fakedCodes.count("TER")) fakes.ter.Register(*host);
    if (fakedCodes.count("OBJ")) fakes.obj.Register(*host);
    if (fakedCodes.count("WLD")) fakes.wld.Register(*host);
    if (fakedCodes.count("SND")) fakes.snd.Register(*host);
    if (fakedCodes.count("INP")) fakes.inp.Register(*host);
    if (fakedCodes.count("CTL")) fakes.ctl.Register(*host);
    if (fakedCodes.count("VMG")) fakes.vmg.Register(*host);
    if (fakedCodes.count("PTS")) fakes.pts.Register(*host);
    if (fakedCodes.count("ENV")) fakes.env.Register(*host);
    if (fakedCodes.count("MSN")) fakes.msn.Register(*host);
    if (fakedCodes.count("MSG")) fakes.msg.Register(*host);
    if (fakedCodes.count("SPC")) fakes.spc.Register(*host);
    if (fakedCodes.count("NET")) fakes.net.Register(*host);
    if (fakedCodes.count("FFB")) fakes.ffb.Register(*host);
    if (fakedCodes.count("AVN")) fakes.avn.Register(*host);
    if (fakedCodes.count("HUD")) fakes.hud.Register(*host);
    if (fakedCodes.count("COM")) fakes.com.Register(*host);
    ASSERT_TRUE(host->Modules().dllLoadModule("Skyloop"));
    // Looked up only after Skyloop has loaded, and it belongs to the current host: another Start
    // replaces it.
    flight = static_cast<FlightSessionInterface*>(host->Registry().Find("FLT"));
    ASSERT_NE(flight, nullptr);
}

// The action goes to the host's own control component, so tests that script controls leave CTL out
// of the codes they fake.
void FlightTest::PressAt(int update, const char* control) {
    HostControls::Action action;
    action.update = update;
    action.kind = HostControls::PRESS;
    action.control = control;
    host->Controls().AddAction(action);
}

void FlightTest::TypeAt(int update, const char* text) {
    HostControls::Action action;
    action.update = update;
    action.kind = HostControls::TYPE;
    action.control = text;
    host->Controls().AddAction(action);
}

void FlightTest::EnterAt(int update) {
    HostControls::Action action;
    action.update = update;
    action.kind = HostControls::ENTER;
    host->Controls().AddAction(action);
}

// The tests expect 0 after EXIT_FLIGHT, and 1 after QUIT_GAME, a closing application or a failed
// load.
int FlightTest::Run() { return flight->fltRunFlight("Flight", "Flight.ini"); }
