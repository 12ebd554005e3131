// The avionics data file as avnLoadAvionicsData reads it: units, setting lists, defaults, limits,
// and lines the reader must pass over.
#include <cmath>

#include "tests/avionics/avionics_fixture.h"
#include "tests/support/trace_capture.h"

TEST_F(AvionicsTest, DataFileGivesRangesListsAndPowersInTheirUnits) {
    StartLibrary();
    LoadData("[AvionicsData]\n"
             "AvailableModes= search ,TRACK,BORESIGHT, GROUND_MAP,ACQUISITION\n"
             "RangeUnit=nm\nRangeSetting[1]=10\nRangeSetting[2]=20\n"
             "SearchRangeSetting=1,3\nTrackRangeSetting=2\nGroundMapRangeSetting=1,2\n"
             "SearchStrength=100\nTrackCapabilities=TARGET_MEMORY, HOJ, AIM_DOT\n"
             "MaxAzimuthAngle=30\nRadarPosition=0.5,4\n"
             "ScanPattern[1].ScanArc=45\nScanPattern[1].ScanBeamAngle=4\nScanPattern[1].ScanRate=60\n"
             "ScanPattern[1].BarElevation[1]=-2\nScanPattern[1].BarElevation[2]=2\n"
             "ScanPattern[2].ScanArc=10\n"
             "StartMode=track\n");
    const AvionicsData& data = avionics->data;
    EXPECT_EQ(data.availableModes, 0b111110);
    ASSERT_EQ(data.rangeCount, 2);
    EXPECT_FLOAT_EQ(data.ranges[0], 18520.0f);
    EXPECT_FLOAT_EQ(data.ranges[1], 37040.0f);
    EXPECT_EQ(data.searchRanges, 0b01);  // setting 3 does not exist
    EXPECT_EQ(data.trackRanges, 0b10);
    // Without SearchRange the search range is the largest allowed search setting.
    EXPECT_FLOAT_EQ(data.searchRange, 18520.0f);
    EXPECT_FLOAT_EQ(data.searchPower, std::pow(18520.0f, 4.0f) * 0.25f * (100 * 0.005f + 0.5f));
    // The ground map reaches the larger of the search range and its own settings, at the search
    // strength when it names none of its own.
    EXPECT_FLOAT_EQ(data.groundPower, std::pow(37040.0f, 4.0f) * 0.25f * 1.0f);
    EXPECT_EQ(data.trackCapabilities, 0b011);
    EXPECT_FLOAT_EQ(data.maxAzimuth, 30 * 0.017453292f);
    EXPECT_FLOAT_EQ(data.radarPosition[0], 0.5f);
    EXPECT_FLOAT_EQ(data.radarPosition[1], 4.0f);
    EXPECT_FLOAT_EQ(data.radarPosition[2], 0.0f);
    ASSERT_EQ(data.patternCount, 2);
    EXPECT_EQ(data.patterns[0].barCount, 2);
    EXPECT_FLOAT_EQ(data.patterns[0].beamCosine, std::cos(4 * 0.008726646f));
    EXPECT_FLOAT_EQ(data.patterns[0].barElevations[1], 2 * 0.017453292f);
    EXPECT_EQ(data.patterns[1].barCount, 0);
    EXPECT_FLOAT_EQ(data.acquisitionTime, 1.0f);  // the default when ACQUISITION is listed
    EXPECT_FLOAT_EQ(avionics->display.azimuthScale, 2.0f);
    EXPECT_EQ(avionics->startMode, RADAR_TRACK);
    // A start mode that cannot be started in steps on from OFF to the first available mode.
    AttachOwner();
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_SEARCH);
}

// A radar position written short or with a word in it was read as zeros without a word said.
TEST_F(AvionicsTest, RadarPositionShortOrNotNumbersIsReportedWithItsKeySectionAndFile) {
    struct Case {
        const char* line;  // the RadarPosition line, empty for none
        float position[3];
        const char* report;  // null: nothing is reported
    } cases[] = {
        {"RadarPosition=0.5,4,1.5\n", {0.5f, 4.0f, 1.5f}, nullptr},
        {"RadarPosition=0.5,4\n", {0.5f, 4.0f, 0.0f}, nullptr},
        {"", {0.0f, 0.0f, 0.0f}, nullptr},
        {"RadarPosition=\n", {0.0f, 0.0f, 0.0f}, nullptr},
        {"RadarPosition=4.5\n", {0.0f, 0.0f, 0.0f}, "holds \"4.5\" where two or three numbers separated by commas"},
        {"RadarPosition=0,nose,2\n", {0.0f, 0.0f, 2.0f}, "holds \"nose\", which is not a number"},
    };
    StartLibrary();
    TraceCapture traces(host->Debug());
    for (const Case& c : cases) {
        traces.Clear();
        LoadData(std::string("[AvionicsData]\nAvailableModes=SEARCH\n") + c.line);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(avionics->data.radarPosition[i], c.position[i]) << c.line << i;
        std::string text = traces.Text();
        bool named = text.find("Key RadarPosition in section AvionicsData of ./Radar.ini") != std::string::npos;
        EXPECT_EQ(named, c.report != nullptr) << c.line << text;
        if (c.report) {
            EXPECT_NE(text.find(c.report), std::string::npos) << c.line << text;
        }
        avn->avnFreeAvionicsData();
    }
}

TEST_F(AvionicsTest, DisplaySectionsKeepTheirLimitsAndDefaults) {
    StartLibrary();
    std::string twenty;
    for (int i = 1; i <= 20; ++i) twenty += "Symbol[" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "]=AZIMUTH_CURSOR\n";
    LoadData("[AvionicsData]\nAvailableModes=SEARCH\n"
             "[RadarDisplay]\nDisplayLimitRight=500\nDisplayLimitTop=-3\nTargetStrobeSize=0.05\nRangeGateHeight=0.1\n"
             "[RadarDisplaySEARCH]\nPPI=TRUE\n" + twenty +
             "[RadarDisplayBORESIGHT]\nSymbol[01]=b_sweep\nSymbol[02]=SPINNING_WHEEL\nSymbol[04]=HORIZON_LINE\n");
    const RadarDisplay& d = avionics->display;
    EXPECT_EQ(d.displayRight, 126);
    EXPECT_EQ(d.displayTop, 1);
    EXPECT_EQ(d.displayLeft, 1);
    EXPECT_EQ(d.displayBottom, 126);
    EXPECT_EQ(d.targetStrobeHalfSize, 3);  // 0.05 x 128 x 0.5, truncated
    EXPECT_EQ(d.rangeGateHalfHeight, 6);
    EXPECT_FLOAT_EQ(d.sweepIntensity, 0.7f);
    EXPECT_FLOAT_EQ(d.ppiArc, 50 * 0.017453292f);
    EXPECT_EQ(d.modes[RADAR_SEARCH].ppi, 1);
    EXPECT_EQ(d.modes[RADAR_SEARCH].symbolCount, 16);
    // Unknown words become -1; a gap in the numbers ends the list.
    EXPECT_EQ(d.modes[RADAR_BORESIGHT].symbolCount, 2);
    EXPECT_EQ(d.modes[RADAR_BORESIGHT].symbols[0], ELEMENT_B_SWEEP);
    EXPECT_EQ(d.modes[RADAR_BORESIGHT].symbols[1], ELEMENT_NONE);
    EXPECT_EQ(d.modes[RADAR_BORESIGHT].ppi, 0);
    EXPECT_EQ(d.modes[RADAR_GROUND_MAP].ppi, 1);
    EXPECT_EQ(d.modes[RADAR_TERRAIN_AVOIDANCE].ppi, 1);
}

TEST_F(AvionicsTest, BadOrMissingLinesLeaveARadarThatDetectsNothingAndNeverLocks) {
    struct Case {
        const char* name;
        const char* text;
        bool detects;
    };
    const Case cases[] = {
        {"missing file", nullptr, false},
        {"unknown words", "[AvionicsData]\nAvailableModes=SEARCH,WEATHER,,TRACK\nRangeSetting[1]=0x20\n"
                          "SearchRangeSetting=one,-1,9\nTrackRangeSetting=1\nStartMode=SONAR\n"
                          "ScanPattern[1].ScanArc=inf\nScanPattern[1].ScanRate=nan\nScanPattern[1].ScanBeamAngle=4\n", false},
        {"no track mode", "[AvionicsData]\nAvailableModes=SEARCH\nRangeSetting[1]=20000\nSearchRangeSetting=1\n"
                          "TrackRangeSetting=1\nAcquisitionTime=3\nScanPattern[1].ScanArc=60\n"
                          "ScanPattern[1].ScanRate=120\nScanPattern[1].ScanBeamAngle=4\n", true},
        {"numbered gap", "[AvionicsData]\nAvailableModes=SEARCH,TRACK\nRangeSetting[2]=20000\nSearchRangeSetting=1,2\n"
                         "TrackRangeSetting=2\nScanPattern[2].ScanArc=60\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!host) StartLibrary();
        if (c.text)
            LoadData(c.text);
        else
            avn->avnLoadAvionicsData("Missing.ini");
        others.clear();
        obj.objects.clear();
        AttachOwner();
        AddAircraft(2, 0.0, 5000.0, 0.0);
        Run(40);
        EXPECT_EQ(avionics->contactCount > 0, c.detects);
        if (c.detects) {
            // Without TRACK no setting allows a lock, and without ACQUISITION its time is not read.
            EXPECT_EQ(avionics->data.trackRanges, 0);
            EXPECT_EQ(avionics->data.inverseAcquisitionTime, 0.0f);
        }
        avn->avnCommand(AVN_CMD_NEXT_CONTACT);
        Run(60);
        avn->avnCommand(AVN_CMD_ACQUIRE);
        Run(2);
        EXPECT_NE(avn->avnGetRadarMode(), RADAR_TRACK);
        EXPECT_EQ(avn->avnGetTargetId(), -1);
        avn->avnRender();
        avn->avnFreeAvionicsData();
        EXPECT_EQ(avn->avnGetRadarTexture(), -1);
    }
}
