// The terrain list, selection and catalogue archives.
#include <algorithm>
#include <string>

#include "tests/terrain/terrain_fixture.h"

namespace {

// Writes small terrain folders under the test root, has the terrain library list them, and checks
// what the list, the selection and the mounted catalogue archives then report. Definition and
// Archive put the files on disk first, since List sets the data path and reads the folders at
// once. Tests then select by name and look at the outcome from two sides: Selected asks the
// library for the chosen descriptor, and Mounted asks the host's file manager which archives are
// open. The selection is state held by the library, so each step in a test builds on the selection
// left by the step before.
class TerrainList : public TerrainHostTest {
protected:
    void Definition(const std::string& folder, const std::string& text) {
        m_root->Write("Terrain/" + folder + "/" + folder + ".ini", text);
    }
    void Archive(const std::string& folder, const std::string& archive) {
        // An archive here is a plain folder with an archive's name, such as alps/ALPS.CAT, holding
        // a single file.
        m_root->Write("Terrain/" + folder + "/" + archive + "/inside.txt", std::string("x"));
    }
    void List() {
        m_terrain->terSetDataPath("Terrain");
        m_terrain->terLoadTerrainList();
    }
    std::vector<std::string> Mounted() {
        std::vector<std::string> names;
        for (const std::string& folder : m_host->Files().MountedArchives())
            names.push_back(folder.substr(folder.find_last_of('/') + 1));
        return names;
    }
    TerrainDesc* Selected() {
        // Starts from a non-null dummy address, so a null result shows that the call wrote it. The
        // dummy must never be dereferenced.
        TerrainDesc* desc = reinterpret_cast<TerrainDesc*>(1);
        EXPECT_EQ(m_terrain->terGetSelectedTerrain(&desc), 1);
        return desc;
    }
};

TEST_F(TerrainList, ListsFoldersWithAFullNameUnderTheirUpperCasedName) {
    Definition("alps", "[Terrain]\nTerrainFullName=High Alps\nDataFile=alpsdata.ini\n[Map]\nGridType=none\nWidth=5000\n");
    Definition("coast", "[Terrain]\nTerrainFullName=Coast\nDogfightOnly=TRUE\nLongitude=3.5\n[Map]\nGridType=Bogus\n");
    Definition("nameless", "[Terrain]\nDataFile=x.ini\n");
    // Neither this folder, which has no definition, nor "nameless", whose definition lacks a full
    // name, is listed, so four folders give a count of 2.
    m_root->Write("Terrain/empty/readme.txt", std::string("no definition here"));
    List();

    ASSERT_EQ(m_terrain->terGetTerrainCount(), 2);
    EXPECT_STREQ(m_terrain->terGetTerrainName(0), "ALPS");
    EXPECT_STREQ(m_terrain->terGetTerrainFullName(0), "High Alps");
    EXPECT_STREQ(m_terrain->terGetTerrainName(1), "COAST");
    EXPECT_EQ(m_terrain->terGetTerrainName(-1), nullptr);
    EXPECT_EQ(m_terrain->terGetTerrainName(2), nullptr);
    EXPECT_EQ(m_terrain->terGetTerrainFullName(2), nullptr);
    EXPECT_EQ(m_terrain->terFindTerrain("alps"), 0);
    EXPECT_EQ(m_terrain->terFindTerrain("Coast"), 1);
    EXPECT_EQ(m_terrain->terFindTerrain(""), -1);
    EXPECT_EQ(m_terrain->terFindTerrain("nameless"), -1);
    EXPECT_EQ(m_terrain->terIsDogfightOnly(1), 1);
    EXPECT_EQ(m_terrain->terIsDogfightOnly(0), 0);
    // An index past the end reads as 0, the same answer as for a terrain open to all play.
    EXPECT_EQ(m_terrain->terIsDogfightOnly(7), 0);

    ASSERT_EQ(m_terrain->terSelectTerrain("alps"), 1);
    TerrainDesc* alps = Selected();
    ASSERT_NE(alps, nullptr);
    EXPECT_STREQ(alps->dataFile, "alpsdata.ini");
    EXPECT_EQ(alps->targetFile, nullptr);
    EXPECT_EQ(alps->gridType, 0);
    EXPECT_EQ(alps->mapWidth, 5000.0f);
    EXPECT_EQ(alps->gridScale, 10000.0f);
    // The alps definition gives no position, so these are the defaults; coast below overrides the
    // longitude with 3.5.
    EXPECT_FLOAT_EQ(alps->longitude, -96.8f);
    EXPECT_FLOAT_EQ(alps->latitude, 30.2f);
    EXPECT_EQ(alps->reserved, 0);
    std::string folder = alps->folder;
    // The suffix is 1 + 7 + 1 + 4 = 13 characters. It keeps the folder's own lower case, although
    // the list name is ALPS.
    EXPECT_EQ(folder.substr(folder.size() - 13), "\\Terrain\\alps");

    ASSERT_EQ(m_terrain->terSelectTerrain("COAST"), 1);
    TerrainDesc* coast = Selected();
    EXPECT_EQ(coast->gridType, 1);  // an unknown word is MGRS
    EXPECT_FLOAT_EQ(coast->longitude, 3.5f);

    char out[260] = "";
    EXPECT_EQ(m_terrain->terGetTerrainFolder(out, sizeof out), 1);
    // Unlike the descriptor's folder, this path starts at the data path and ends in the
    // upper-cased list name.
    EXPECT_STREQ(out, "Terrain\\COAST");
}

TEST_F(TerrainList, SelectionStaysOnUnknownNamesAndIsClearedWithTheList) {
    Definition("alps", "[Terrain]\nTerrainFullName=High Alps\n");
    List();
    ASSERT_EQ(m_terrain->terSelectTerrain("ALPS"), 1);
    TerrainDesc* alps = Selected();
    EXPECT_EQ(m_terrain->terSelectTerrain("Sahara"), 0);
    EXPECT_EQ(m_terrain->terSelectTerrain(""), 0);
    EXPECT_EQ(m_terrain->terSelectTerrain(nullptr), 0);
    // Compares pointers: a failed selection must leave the very same descriptor selected.
    EXPECT_EQ(Selected(), alps);

    m_terrain->terFreeTerrainList();
    EXPECT_EQ(m_terrain->terGetTerrainCount(), 0);
    EXPECT_EQ(Selected(), nullptr);
    char out[260] = "unchanged";
    EXPECT_EQ(m_terrain->terGetTerrainFolder(out, sizeof out), 0);
    TerrainSettings settings = DefaultSettings();
    // With nothing selected there is no terrain to start, so the call returns 0.
    EXPECT_EQ(m_terrain->terInitTerrainSystem(&settings), 0);
    m_terrain->terExitTerrainSystem();
}

TEST_F(TerrainList, ListingAgainKeepsTheEntriesAndDropsNewOnesBeyondTheFolderCount) {
    Definition("alps", "[Terrain]\nTerrainFullName=High Alps\n");
    Definition("coast", "[Terrain]\nTerrainFullName=Coast\n");
    List();
    // Reads the same two folders again through the data path set in List; the count must stay 2
    // and not grow to 4.
    m_terrain->terLoadTerrainList();
    ASSERT_EQ(m_terrain->terGetTerrainCount(), 2);
    EXPECT_STREQ(m_terrain->terGetTerrainName(0), "ALPS");
    EXPECT_STREQ(m_terrain->terGetTerrainName(1), "COAST");
}

TEST_F(TerrainList, SelectingOpensTheTerrainsCatalogueAndClosesThePreviousOne) {
    // Own-name catalogue wins over CatFile; a CatFile catalogue serves where there is none.
    Definition("alps", "[Terrain]\nTerrainFullName=High Alps\nCatFile=shared\n");
    Archive("alps", "ALPS.CAT");
    Archive("alps", "shared.cat");
    // CatFile is written without an extension: "pack" opens pack.cat.
    Definition("coast", "[Terrain]\nTerrainFullName=Coast\nCatFile=pack\n");
    Archive("coast", "pack.cat");
    Definition("moor", "[Terrain]\nTerrainFullName=Moor\nCatFile=missing\n");
    List();

    ASSERT_EQ(m_terrain->terSelectTerrain("alps"), 1);
    EXPECT_EQ(Mounted(), std::vector<std::string>{"ALPS.CAT"});
    // Selecting the current terrain again must leave one mounted archive, not two.
    ASSERT_EQ(m_terrain->terSelectTerrain("ALPS"), 1);
    EXPECT_EQ(Mounted(), std::vector<std::string>{"ALPS.CAT"});
    // The bare name is found only through the mounted archive, since the file lies inside
    // ALPS.CAT.
    EXPECT_TRUE(m_host->Files().fmgFileExists("inside.txt", 0));

    ASSERT_EQ(m_terrain->terSelectTerrain("coast"), 1);
    EXPECT_EQ(Mounted(), std::vector<std::string>{"pack.cat"});
    ASSERT_EQ(m_terrain->terSelectTerrain("moor"), 1);
    // A missing catalogue does not fail the selection, but the previous terrain's archive is still
    // closed.
    EXPECT_TRUE(Mounted().empty());
    ASSERT_EQ(m_terrain->terSelectTerrain("coast"), 1);
    EXPECT_EQ(Mounted(), std::vector<std::string>{"pack.cat"});

    // The library's exit closes the archive it opened.
    ASSERT_TRUE(m_host->Modules().dllUnloadModule("Earthworks"));
    // The library behind this pointer is unloaded, so it is cleared to keep anything later from
    // calling through it.
    m_terrain = nullptr;
    EXPECT_TRUE(Mounted().empty());
}

}  // namespace
