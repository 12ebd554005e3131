/*
 * Holds the name tables against which ReadWeaponStationSystem matches a station's allowed weapon
 * classes and attachment standards. Each table must keep as many names as its size constant says.
 */
#include "objects/aircraft/weapon_classes.h"

const char* const WEAPON_CLASS_NAMES[WEAPON_CLASSES] = {
    "BOMB", "LGB", "EOGB", "AWD", "NUC", "RCKT", "WGR", "CGR", "LGR", "EOGR", "ARM", "ASM", "IRM", "SAHM", "AHM", "RP",
    "GP",   "EP",  "LP",   "NP",  "DLP", "RCN",  "IFP", "FT",  "2BR", "2IR",  "2AR", "TER", "TLR", "MER",  "BFT",
};

const char* const ATTACHMENT_NAMES[ATTACHMENT_STANDARDS] = {
    "NATO",   "WP",     "USAF",  "USN",       "SOVIET",    "UK",     "SWEDEN", "ITALY", "ISRAEL",     "FRANCE",
    "CHINA",  "BRAZIL", "S_AFRICA", "TAIWAN", "ARGENTINA", "W_GERMANY", "NORWAY", "JAPAN", "YUGOSLAVIA",
};
