// Reading an avionics data file into the radar and scope records, and the value forms of its keys.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "avionics/avionics_component.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/numbers.h"
#include "core/shell.h"
#include "core/strings.h"
#include "core/units.h"
#include "interfaces/gfx.h"

namespace {

constexpr float DEGREES = 0.017453292f;
// The file gives beam angles as full widths, while a cosine test against the beam axis needs half
// of that: a 10 degree beam is stored as cos(5 degrees), about 0.9962.
constexpr float HALF_DEGREES = 0.008726646f;
// The position in this table is the mode number, the bit number in availableModes and the index
// into the display lists, so the order must match RadarMode. The names also form the section names
// of the display lists.
constexpr const char* RADAR_MODE_NAMES[RADAR_MODE_COUNT] = {
    "OFF", "SEARCH", "ACQUISITION", "TRACK", "BORESIGHT", "GROUND_MAP", "TERRAIN_AVOIDANCE"};
// Position is the bit number in trackCapabilities: HOJ gives 1, TARGET_MEMORY 2 and TWS 4.
constexpr const char* TRACK_CAPABILITY_NAMES[3] = {"HOJ", "TARGET_MEMORY", "TWS"};
// The position here is the element number stored in a mode's symbol list, so moving a name changes
// what existing data files draw.
constexpr const char* DISPLAY_ELEMENT_NAMES[18] = {
    "HORIZON_LINE", "ELEVATION_STROBE", "B_SWEEP", "PPI_SWEEP", "DITHERED_B_SWEEP", "PPI_SECTOR",
    "ACQUISITION_SYMBOL", "TARGET_SYMBOL", "RANGE_GATE_STROBE", "RANGE_STROBE", "RMIN_STROBE", "RA_STROBE",
    "AIM_DOT", "STEERING_CIRCLE", "ASE_CIRCLE", "BREAK_X", "RANGE_RATE_CIRCLE", "AZIMUTH_CURSOR"};
constexpr const char* DATA_SECTION = "AvionicsData";
constexpr const char* DISPLAY_SECTION = "RadarDisplay";
constexpr const char* TEXTURE_SECTION = "TextureData";

// Works on a copy because trimming edits the text in place. The result is the index in names, or
// -1 for a word that is not there; N follows from the array, so a longer table needs no change
// here.
template <size_t N> int _DataFindWord(const char* word, const char* const (&names)[N]) {
    char text[64];
    StrCopy(text, word, sizeof text);
    StrTrim(text);
    for (size_t i = 0; i < N; ++i)
        if (StrEqual(text, names[i], 0)) return static_cast<int>(i);
    return -1;
}

// Calls take(word) for each comma-separated word of text.
template <class Take> void _DataForEachWord(const char* text, Take take) {
    if (StrIsEmpty(text)) return;
    const char* start = text;
    // Each pass ends at a comma or at the end of the text, and the loop stops after the word that
    // has no comma behind it. Two commas in a row, or one at the end, pass an empty word, so take
    // must cope with a word it does not know.
    while (true) {
        const char* comma = std::strchr(start, ',');
        size_t length = comma ? static_cast<size_t>(comma - start) : std::strlen(start);
        char word[64];
        // A word longer than 63 characters is cut to fit, leaving room for the terminator.
        size_t n = length < sizeof word - 1 ? length : sizeof word - 1;
        std::memcpy(word, start, n);
        word[n] = '\0';
        StrTrim(word);
        take(word);
        if (!comma) break;
        start = comma + 1;
    }
}

void _DataString(IniFileClass* ini, const char* section, const char* key, char* buffer, int size) {
    ini->GetString(section, key, "", buffer, size, 0);
}

// Returns -1 when the key is empty or there is no renderer; avnFreeAvionicsData passes over that
// id.
int _DataLoadTexture(IniFileClass* ini, const char* section, const char* key, int discardImage, int mipLevels) {
    char name[260];
    _DataString(ini, section, key, name, sizeof name);
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    if (StrIsEmpty(name) || !gfx) return -1;
    return gfx->gfxLoadTexture(name, discardImage, mipLevels);
}

// A share of the image as pixels, within the image: a share beyond it has nothing to draw on, and
// a huge one no longer fits an integer.
int32_t _DataPixels(IniFileClass* ini, const char* key, int size, float factor) {
    // With size 128, a share of 0.1 and a factor of 0.5 give 6.4, which is cut to 6 pixels; a
    // share of 1.5 with factor 1 gives 192 and is held to 128.
    float pixels = ini->GetFloat(DISPLAY_SECTION, key, 0.0f) * static_cast<float>(size) * factor;
    // The test is negated so that a NaN, which fails every comparison, also ends as 0 instead of
    // reaching the integer conversion.
    if (!(pixels > 0.0f)) return 0;
    return pixels < static_cast<float>(size) ? static_cast<int32_t>(pixels) : size;
}

// Holds a display limit to 1 .. size - 2, which keeps a border of one pixel: for 128, a value of 0
// becomes 1 and 200 becomes 126. The clamping is done on the int, before narrowing to 16 bits
// could wrap a large value.
int16_t _DataLimit(IniFileClass* ini, const char* key, int defaultValue, int size) {
    int value = ini->GetInt(DISPLAY_SECTION, key, defaultValue);
    if (value < 1) value = 1;
    if (value > size - 2) value = size - 2;
    return static_cast<int16_t>(value);
}

// Bit i of mask selects ranges[i]: mask 5 with ranges 10, 20 and 40 looks at 10 and 40 and gives
// 40. An empty mask gives 0, and a power computed from that is 0 as well.
float _DataLargestSetting(const AvionicsData& data, uint16_t mask) {
    float largest = 0.0f;
    for (int i = 0; i < data.rangeCount; ++i)
        if ((mask >> i) & 1u && data.ranges[i] > largest) largest = data.ranges[i];
    return largest;
}

uint16_t _DataRangeList(IniFileClass* ini, const char* key, int rangeCount) {
    char text[260];
    _DataString(ini, DATA_SECTION, key, text, sizeof text);
    return ParseRangeSettingList(text, rangeCount);
}

}  // namespace

int ParseModeName(const char* text) {
    if (StrIsEmpty(text)) return -1;
    return _DataFindWord(text, RADAR_MODE_NAMES);
}

// Sets one bit per known name, so "SEARCH, TRACK" gives 2 + 8 = 10. Unknown words add nothing and
// repeated ones change nothing.
uint16_t ParseModeList(const char* text) {
    uint16_t bits = 0;
    _DataForEachWord(text, [&](const char* word) {
        int m = _DataFindWord(word, RADAR_MODE_NAMES);
        if (m >= 0) bits |= static_cast<uint16_t>(1u << m);
    });
    return bits;
}

uint16_t ParseTrackCapabilities(const char* text) {
    uint16_t bits = 0;
    _DataForEachWord(text, [&](const char* word) {
        int c = _DataFindWord(word, TRACK_CAPABILITY_NAMES);
        if (c >= 0) bits |= static_cast<uint16_t>(1u << c);
    });
    return bits;
}

// The file numbers range settings from 1 and the bits count from 0, so "1,3" with three settings
// gives 5. Numbers outside 1 .. rangeCount are ignored, which means rangeCount must be known
// before a list is read.
uint16_t ParseRangeSettingList(const char* text, int rangeCount) {
    uint16_t bits = 0;
    _DataForEachWord(text, [&](const char* word) {
        int n = ParseDecimalInt(word);
        if (n >= 1 && n <= rangeCount) bits |= static_cast<uint16_t>(1u << (n - 1));
    });
    return bits;
}

// Empty text and an unknown name are told apart: the first gives ELEMENT_NONE, the second -1.
int ParseDisplayElement(const char* text) {
    if (StrIsEmpty(text)) return ELEMENT_NONE;
    return _DataFindWord(text, DISPLAY_ELEMENT_NAMES);
}

void ParseVector3(IniFileClass* ini, const char* section, const char* key, float out[3]) {
    // A value without a comma, or with a part that is not a number, is read as the short form
    // says and reported with its key and file; a missing key is the plain zero vector.
    IniReadFloat3(out, ini, section, key);
}

float ComputeRadarPower(float range, float strength) {
    return range * range * range * range * 0.25f * (strength * 0.005f + 0.5f);
}

// Takes the distance already squared; squaring it again gives the fourth power. With a power from
// ComputeRadarPower, halving the distance raises the return 16 times, until the cap of 120.
float ComputeRadarReturn(float distanceSquared, float crossSection, float power) {
    float value = power * crossSection;
    // At a distance of 1 or less the division is skipped, so a very near or zero distance cannot
    // blow the value up.
    if (distanceSquared > 1.0f) value /= distanceSquared * distanceSquared;
    // A NaN fails the comparison and so becomes 0, like zero and negative values.
    if (!(value > 0.0f)) return 0.0f;
    return value > 120.0f ? 120.0f : value;
}

// The order of the reads matters: the available modes decide which blocks below run, the range
// settings must be filled before the lists that refer to them, and the search values serve as
// defaults for the ground map. What the file does not give falls back to the default beside each
// read.
void AvionicsClass::avnLoadAvionicsData(const char* file) {
    // A second load without a free first would lose the first load's textures and images.
    if (dataLoaded) avnFreeAvionicsData();
    RenderSystemInterface* gfx = g_AvionicsLibrary.gfx;
    // Both records start at zero, so the values of a mode the radar does not have stay 0 instead
    // of keeping those of an earlier file.
    std::memset(&data, 0, sizeof data);
    std::memset(&display, 0, sizeof display);
    scopeTexture = eoTexture = backgroundTexture = groundBackgroundTexture = -1;
    rangeRateCircleTexture = horizonBarTexture = aseRadarCircleTexture = aseHeatCircleTexture = -1;
    aimDotTexture = steeringCircleTexture = plainTexture = -1;
    image = groundImage = nullptr;
    imageWidth = imageHeight = SCOPE_IMAGE_SIZE;
    startMode = -1;
    fontId = -1;
    // Set before anything is created, so that a later free gives back whatever was made, even if
    // some textures or images failed.
    dataLoaded = 1;
    const int width = imageWidth, height = imageHeight;

    IniFileClass document(file, 0, 0, 61440);
    IniFileClass* ini = &document;

    if (gfx) scopeTexture = gfx->gfxCreateRenderTargetTexture(width, height, 24);
    backgroundTexture = _DataLoadTexture(ini, TEXTURE_SECTION, "RadarTexture", 0, 1);
    groundBackgroundTexture = _DataLoadTexture(ini, TEXTURE_SECTION, "RadarAGTexture", 0, 1);
    if (gfx) plainTexture = gfx->gfxCreateTexture(width, 32, 1);
    if (plainTexture != -1) {
        // The factor 4 is the size of a float: 128 * 128 * 4 is 65536 bytes, the same amount the
        // memset clears. Without a plain texture, or when the allocation fails, image stays null.
        image = static_cast<float*>(AllocBlockMemory(width * height * 4));
        if (image) std::memset(image, 0, static_cast<size_t>(width * height) * sizeof(float));
    }
    // Must be recorded before the fallback on the next line, after which a valid scopeTexture no
    // longer proves that there is a render target.
    hasRenderTarget = scopeTexture != -1;
    if (!hasRenderTarget) scopeTexture = plainTexture;
    eoTexture = _DataLoadTexture(ini, TEXTURE_SECTION, "EOTexture", 1, 0);

    char text[260];
    _DataString(ini, DATA_SECTION, "AvailableModes", text, sizeof text);
    data.availableModes = ParseModeList(text);
    int count = ini->CountKeys(DATA_SECTION, "RangeSetting[%d]");
    // Held to the size of the ranges array, since this count bounds every later loop over it.
    data.rangeCount = static_cast<int16_t>(count < 0 ? 0 : (count > RADAR_RANGE_SETTINGS ? RADAR_RANGE_SETTINGS : count));
    _DataString(ini, DATA_SECTION, "RangeUnit", text, sizeof text);
    // Converts the file's unit for the range settings; SearchRange and TrackRange further down use
    // the same factor, so all of them must be written in that one unit.
    float unit = GetUnitFactor(text);
    char key[96];
    for (int i = 0; i < data.rangeCount; ++i) {
        std::snprintf(key, sizeof key, "RangeSetting[%d]", i + 1);
        data.ranges[i] = ini->GetFloat(DATA_SECTION, key, 0.0f) * unit;
    }
    data.maxElevation = ini->GetFloat(DATA_SECTION, "MaxElevationAngle", 0.0f) * DEGREES;
    data.minElevation = ini->GetFloat(DATA_SECTION, "MinElevationAngle", 0.0f) * DEGREES;
    data.maxAzimuth = ini->GetFloat(DATA_SECTION, "MaxAzimuthAngle", 0.0f) * DEGREES;
    data.minAltitude = ini->GetFloat(DATA_SECTION, "MinAltitude", 0.0f);
    data.minReturn = ini->GetFloat(DATA_SECTION, "MinReturn", 0.0f);
    ParseVector3(ini, DATA_SECTION, "RadarPosition", data.radarPosition);

    // Patterns are counted by their ScanArc key, so a pattern needs that key to be counted even if
    // its other keys are present.
    count = ini->CountKeys(DATA_SECTION, "ScanPattern[%d].ScanArc");
    data.patternCount = static_cast<int16_t>(count > RADAR_SCAN_PATTERNS ? RADAR_SCAN_PATTERNS : count);
    for (int p = 0; p < data.patternCount; ++p) {
        ScanPattern& pattern = data.patterns[p];
        char barFormat[96];
        // Only the pattern number is filled in here. The doubled percent sign leaves a plain %d
        // behind, so the first pattern gives "ScanPattern[1].BarElevation[%d]", the form CountKeys
        // expects for counting the bars.
        std::snprintf(barFormat, sizeof barFormat, "ScanPattern[%d].BarElevation[%%d]", p + 1);
        int bars = ini->CountKeys(DATA_SECTION, barFormat);
        pattern.barCount = static_cast<int16_t>(bars > RADAR_SCAN_BARS ? RADAR_SCAN_BARS : bars);
        for (int b = 0; b < pattern.barCount; ++b) {
            std::snprintf(key, sizeof key, "ScanPattern[%d].BarElevation[%d]", p + 1, b + 1);
            pattern.barElevations[b] = ini->GetFloat(DATA_SECTION, key, 0.0f) * DEGREES;
        }
        std::snprintf(key, sizeof key, "ScanPattern[%d].ScanRate", p + 1);
        pattern.scanRate = ini->GetFloat(DATA_SECTION, key, 0.0f) * DEGREES;
        std::snprintf(key, sizeof key, "ScanPattern[%d].ScanBeamAngle", p + 1);
        pattern.beamCosine = std::cos(ini->GetFloat(DATA_SECTION, key, 0.0f) * HALF_DEGREES);
        std::snprintf(key, sizeof key, "ScanPattern[%d].ScanArc", p + 1);
        pattern.scanArc = ini->GetFloat(DATA_SECTION, key, 0.0f) * DEGREES;
    }

    // Stays 0 without a search mode; it is also the default for GroundSearchStrength below.
    float searchStrength = 0.0f;
    if (IsModeAvailable(RADAR_SEARCH)) {
        data.searchRanges = _DataRangeList(ini, "SearchRangeSetting", data.rangeCount);
        // An explicit SearchRange wins, even a smaller one; otherwise the longest setting allowed
        // in search sets the range. TrackRange follows the same rule.
        data.searchRange = ini->KeyExists(DATA_SECTION, "SearchRange")
                               ? ini->GetFloat(DATA_SECTION, "SearchRange", 0.0f) * unit
                               : _DataLargestSetting(data, data.searchRanges);
        searchStrength = ini->GetFloat(DATA_SECTION, "SearchStrength", 0.0f);
        data.searchPower = ComputeRadarPower(data.searchRange, searchStrength);
        data.searchTargetTime = ini->GetFloat(DATA_SECTION, "SearchTargetTime", 0.0f);
    }
    data.acquisitionSymbolSpeed = ini->GetFloat(DATA_SECTION, "AcquisitionSymbolSpeed", 0.0f);
    if (IsModeAvailable(RADAR_ACQUISITION)) {
        data.acquisitionTime = ini->GetFloat(DATA_SECTION, "AcquisitionTime", 1.0f);
        // A zero time would make the inverse infinite: such an acquisition completes at once.
        data.inverseAcquisitionTime = data.acquisitionTime > 0.0f ? 1.0f / data.acquisitionTime : 1.0e6f;
        // The key is looked up exactly as spelled here, so data files must use this spelling or
        // the time is 0. The same goes for TrackMemroyTime below.
        data.lostAcquisitionTime = ini->GetFloat(DATA_SECTION, "LostAquisitionTime", 0.0f);
    }
    if (IsModeAvailable(RADAR_TRACK)) {
        data.trackRanges = _DataRangeList(ini, "TrackRangeSetting", data.rangeCount);
        data.trackRange = ini->KeyExists(DATA_SECTION, "TrackRange") ? ini->GetFloat(DATA_SECTION, "TrackRange", 0.0f) * unit
                                                                     : _DataLargestSetting(data, data.trackRanges);
        data.trackPower = ComputeRadarPower(data.trackRange, ini->GetFloat(DATA_SECTION, "TrackStrength", 0.0f));
        _DataString(ini, DATA_SECTION, "TrackCapabilities", text, sizeof text);
        data.trackCapabilities = ParseTrackCapabilities(text);
        data.trackMemoryTime = ini->GetFloat(DATA_SECTION, "TrackMemroyTime", 0.0f);
    }
    if (IsModeAvailable(RADAR_BORESIGHT)) {
        data.boresightRanges = _DataRangeList(ini, "BoresightRangeSetting", data.rangeCount);
        data.boresightElevation = ini->GetFloat(DATA_SECTION, "BoresightElevation", 0.0f) * DEGREES;
        data.boresightAzimuth = ini->GetFloat(DATA_SECTION, "BoresightAzimuth", 0.0f) * DEGREES;
        data.boresightBeamCosine = std::cos(ini->GetFloat(DATA_SECTION, "BoresightBeamAngle", 0.0f) * HALF_DEGREES);
    }
    if (IsModeAvailable(RADAR_GROUND_MAP)) {
        data.groundMapRanges = _DataRangeList(ini, "GroundMapRangeSetting", data.rangeCount);
        float groundRange = _DataLargestSetting(data, data.groundMapRanges);
        // The ground map gets power for at least the search range, so the search block has to run
        // first; without a search mode searchRange is 0 and the map's own settings decide.
        if (data.searchRange > groundRange) groundRange = data.searchRange;
        data.groundPower = ComputeRadarPower(groundRange, ini->GetFloat(DATA_SECTION, "GroundSearchStrength", searchStrength));
    }
    if (IsModeAvailable(RADAR_TERRAIN_AVOIDANCE)) {
        data.terrainAvoidanceRanges = _DataRangeList(ini, "TerrainAvoidanceRangeSetting", data.rangeCount);
        data.clearanceDistance = ini->GetFloat(DATA_SECTION, "ClearanceDistance", 0.0f);
    }
    // Both ground modes share this one image; a radar with neither leaves groundImage null.
    if (IsModeAvailable(RADAR_GROUND_MAP) || IsModeAvailable(RADAR_TERRAIN_AVOIDANCE)) {
        groundImage = static_cast<float*>(AllocBlockMemory(width * height * 4));
        if (groundImage) std::memset(groundImage, 0, static_cast<size_t>(width * height) * sizeof(float));
    }

    RadarDisplay& d = display;
    d.fadeImageIntensity = ini->GetFloat(DISPLAY_SECTION, "FadeImageIntensity", 0.0f);
    // The image loses FadeImageIntensity over this time: 0.5 over a time of 2 gives a rate of
    // 0.25. An intensity of 0 gives a rate of 0 whatever the time.
    float fadeTime = ini->GetFloat(DISPLAY_SECTION, "ImageFadeTime", 1.0f);
    // A fade time of 0 fades at once rather than dividing by it.
    d.imageFadeRate = fadeTime > 0.0f ? d.fadeImageIntensity / fadeTime : (d.fadeImageIntensity > 0.0f ? 1.0e6f : 0.0f);
    float targetFadeTime = ini->GetFloat(DISPLAY_SECTION, "TargetFadeTime", 1.0f);
    d.targetFadeRate = targetFadeTime > 0.0f ? 1.0f / targetFadeTime : 1.0e6f;
    d.sweepIntensity = ini->GetFloat(DISPLAY_SECTION, "SweepIntensity", 0.7f);
    d.strobeIntensity = ini->GetFloat(DISPLAY_SECTION, "StrobeIntensity", 0.7f);
    d.elevationScale = ini->GetFloat(DISPLAY_SECTION, "ElevationScale", 0.0f) * DEGREES;
    d.elevationStrobeSize = _DataPixels(ini, "ElevationStrobeSize", width, 1.0f);
    // Half sizes are read with a factor of 0.5 because they reach out to both sides of a centre: a
    // share of 0.05 of 128 pixels gives 3.2, stored as 3.
    d.targetStrobeHalfSize = _DataPixels(ini, "TargetStrobeSize", width, 0.5f);
    d.targetShadowIntensity = ini->GetFloat(DISPLAY_SECTION, "TargetShadowIntensity", 0.0f);
    d.acquisitionSymbolHeight = _DataPixels(ini, "AcquisitionSymbolHeight", width, 1.0f);
    d.acquisitionSymbolSize = _DataPixels(ini, "AcquisitionSymbolSize", width, 1.0f);
    d.noiseLevel = ini->GetFloat(DISPLAY_SECTION, "NoiseLevel", 0.0f);
    d.ditheredSweepIntensity = ini->GetFloat(DISPLAY_SECTION, "DitheredSweepIntensity", 0.0f);
    d.ditheredSweepHalfWidth = _DataPixels(ini, "DitheredSweepWidth", width, 0.5f);
    d.rangeStrobeHalfWidth = _DataPixels(ini, "RangeStrobeWidth", width, 0.5f);
    d.rangeStrobeHalfHeight = _DataPixels(ini, "RangeStrobeHeight", height, 0.5f);
    d.rangeGateHalfWidth = _DataPixels(ini, "RangeGateWidth", width, 0.5f);
    d.rangeGateHalfHeight = _DataPixels(ini, "RangeGateHeight", height, 0.5f);
    d.rangeGateIntensity = ini->GetFloat(DISPLAY_SECTION, "RangeGateIntensity", 0.0f);
    d.missileRStrobeWidth = _DataPixels(ini, "MissileRStrobeWidth", width, 1.0f);
    d.breakXHalfSize = _DataPixels(ini, "BreakXSize", width, 0.5f);
    d.breakXIntensity = ini->GetFloat(DISPLAY_SECTION, "BreakXIntensity", 0.0f);

    for (int m = 0; m < RADAR_MODE_COUNT; ++m) {
        char section[64];
        // Each mode has a section of its own, made of the two names joined without a separator,
        // such as "RadarDisplaySEARCH".
        std::snprintf(section, sizeof section, "%s%s", DISPLAY_SECTION, RADAR_MODE_NAMES[m]);
        ModeDisplayList& list = d.modes[m];
        // The two ground modes use PPI unless their section says otherwise; the other modes must
        // ask for it.
        list.ppi = ini->GetBool(section, "PPI", m == RADAR_GROUND_MAP || m == RADAR_TERRAIN_AVOIDANCE);
        int symbols = ini->CountKeys(section, "Symbol[%02d]");
        list.symbolCount = symbols > RADAR_DISPLAY_SYMBOLS ? RADAR_DISPLAY_SYMBOLS : symbols;
        for (int s = 0; s < list.symbolCount; ++s) {
            std::snprintf(key, sizeof key, "Symbol[%02d]", s + 1);
            _DataString(ini, section, key, text, sizeof text);
            // An unknown name is stored as -1 and keeps its place, so the symbols after it do not
            // move up. Code that walks the list must expect that value.
            list.symbols[s] = ParseDisplayElement(text);
        }
    }

    d.ppiArc = ini->GetFloat(DISPLAY_SECTION, "PPIArc", 50.0f) * DEGREES;
    d.azimuthCursorIntensity = ini->GetFloat(DISPLAY_SECTION, "AzimuthCursorIntensity", 0.0f);
    float groundFadeTime = ini->GetFloat(DISPLAY_SECTION, "GroundReturnFadeTime", 1.0f);
    d.groundReturnFadeRate = groundFadeTime > 0.0f ? 1.0f / groundFadeTime : 1.0e6f;
    d.groundClutter = ini->GetFloat(DISPLAY_SECTION, "GroundClutter", 0.0f);
    d.mapBackgroundLevel = ini->GetFloat(DISPLAY_SECTION, "MapBackgroundLevel", 0.0f);
    d.mapHighlightLevel = ini->GetFloat(DISPLAY_SECTION, "MapHighlightLevel", 0.0f);
    // The defaults of the four limits, 1 and size - 2, open the whole picture but for its
    // one-pixel border.
    d.displayLeft = _DataLimit(ini, "DisplayLimitLeft", 1, width);
    d.displayRight = _DataLimit(ini, "DisplayLimitRight", width - 2, width);
    d.displayTop = _DataLimit(ini, "DisplayLimitTop", 1, height);
    d.displayBottom = _DataLimit(ini, "DisplayLimitBottom", height - 2, height);

    // -1 here means that neither the render target nor the plain texture could be made. The
    // overlay textures are then not loaded and their sizes stay 0.
    if (scopeTexture != -1) {
        d.rangeRateCircleSize = ini->GetFloat(DISPLAY_SECTION, "RangeRateCircleSize", 0.0f);
        float rateScale = ini->GetFloat(DISPLAY_SECTION, "RangeRateCircleScale", 1.0f);
        // A rate equal to the scale maps to pi radians, half a turn: with a scale of 200, a rate
        // of 100 gives a quarter turn. A scale of 0 gives a factor of 0 instead of a division by
        // zero.
        d.rangeRateCircleScale = rateScale != 0.0f ? 3.14159265f / rateScale : 0.0f;
        rangeRateCircleTexture = _DataLoadTexture(ini, DISPLAY_SECTION, "RangeRateCircleTexture", 1, 1);
        d.horizonBarSize = ini->GetFloat(DISPLAY_SECTION, "HorizonBarSize", 0.0f);
        horizonBarTexture = _DataLoadTexture(ini, DISPLAY_SECTION, "HorizonBarTexture", 1, 1);
        d.aseRadarCircleMinSize = ini->GetFloat(DISPLAY_SECTION, "ASERadarCircleMinSize", 0.0f);
        d.aseRadarCircleMaxSize = ini->GetFloat(DISPLAY_SECTION, "ASERadarCircleMaxSize", 0.0f);
        d.aseRadarCircleMaxSizeRange = ini->GetFloat(DISPLAY_SECTION, "ASERadarCircleMaxSizeRange", 0.0f);
        aseRadarCircleTexture = _DataLoadTexture(ini, DISPLAY_SECTION, "ASERadarCircleTexture", 1, 1);
        d.aseHeatCircleSize = ini->GetFloat(DISPLAY_SECTION, "ASEHeatCircleSize", 0.0f);
        aseHeatCircleTexture = _DataLoadTexture(ini, DISPLAY_SECTION, "ASEHeatCircleTexture", 1, 1);
        d.aimDotSize = ini->GetFloat(DISPLAY_SECTION, "AimDotSize", 0.0f);
        aimDotTexture = _DataLoadTexture(ini, DISPLAY_SECTION, "AimDotTexture", 1, 1);
        d.steeringCircleSize = ini->GetFloat(DISPLAY_SECTION, "SteeringCircleSize", 0.0f);
        steeringCircleTexture = _DataLoadTexture(ini, DISPLAY_SECTION, "SteeringCircleTexture", 1, 1);
        // Scales the sine of an azimuth so that it reaches 1 at the radar's limit: a limit of 30
        // degrees gives 1 / 0.5 = 2. A missing or zero limit would divide by zero, so the scale is
        // then 1.
        d.azimuthScale = data.maxAzimuth > 0.0f ? 1.0f / std::sin(data.maxAzimuth) : 1.0f;
        d.breakXRemovesRangeRate = static_cast<int16_t>(ini->GetBool(DISPLAY_SECTION, "BreakXRemovesRangeRate", 0) != 0);
        d.breakXRemovesAseCircle = static_cast<int16_t>(ini->GetBool(DISPLAY_SECTION, "BreakXRemovesASECircle", 0) != 0);
        d.breakXRemovesSteeringCircle =
            static_cast<int16_t>(ini->GetBool(DISPLAY_SECTION, "BreakXRemovesSteeringCircle", 0) != 0);
    }

    // The default places follow from the symbol's size in pixels, so the display section must have
    // been read by now. A size of 7 gives 8 / 128 = 0.0625 across, and a height of 7 gives 8 * 1.5
    // / 128 = 0.09375 for Y.
    data.acquisitionResetX = ini->GetFloat(DATA_SECTION, "AcquisitionResetPosX",
                                           static_cast<float>(d.acquisitionSymbolSize + 1) / static_cast<float>(width));
    data.acquisitionResetY = ini->GetFloat(DATA_SECTION, "AcquisitionResetPosY",
                                           static_cast<float>(d.acquisitionSymbolHeight + 1) * 1.5f / static_cast<float>(height));
    _DataString(ini, DATA_SECTION, "StartMode", text, sizeof text);
    // A missing or unknown name gives -1, which avnAttach takes as a request to step to a mode
    // itself. Since avnAttach reads startMode only when it runs, an aircraft attached earlier is
    // not moved to this mode by the load.
    startMode = static_cast<int16_t>(ParseModeName(text));

    // The receiver reads its values from the same open document. That document is local to this
    // method, so the pointer must not be kept beyond the call.
    rwr.LoadRadarWarningData(ini);
    CreateScopeCamera();
    FontDesc font{};
    // fontId keeps the -1 set at the start when there is no renderer or the font cannot be read.
    if (gfx && IniReadTextFont(&font, ini, "RadarFont")) fontId = gfx->gfxCreateFont(&font);
}
