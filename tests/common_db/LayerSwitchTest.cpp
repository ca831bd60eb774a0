// Layer switching by name lists, all at once and from layer-state files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "LayerSwitch.h"
#include "Log.h"
#include "TestDrawings.h"

namespace {

struct LayerState {
  bool off = false, frozen = false;
  bool operator==(const LayerState&) const = default;
};

// Takes a snapshot keyed by layer name, so that states before and after a call can be compared
// layer by layer. The map also fixes the order in which jobList and the tests walk the layers.
std::map<std::string, LayerState> layerStates(OdDbDatabase& db) {
  std::map<std::string, LayerState> states;
  OdDbLayerTablePtr table = db.getLayerTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    OdDbLayerTableRecordPtr layer = it->getRecord();
    states[layer->getNameA()] = LayerState{layer->isOff(), layer->isFrozen()};
  }
  return states;
}

// The caller's list as the conversion job makes it: one record per layer, on when not off.
std::vector<LayerStateRecord> jobList(OdDbDatabase& db) {
  // The on mark follows the off flag alone; a layer that is frozen but not off is listed as on.
  std::vector<LayerStateRecord> records;
  for (const auto& [name, state] : layerStates(db))
    records.push_back(LayerStateRecord{OdString::fromUtf8(name), static_cast<unsigned char>(state.off ? 0 : 1)});
  return records;
}

// Starting and fetching the capture must stay paired, since gtest allows one capture of standard
// output at a time.
std::string captureStdout(const std::function<void()>& run) {
  testing::internal::CaptureStdout();
  run();
  return testing::internal::GetCapturedStdout();
}

// One drawing with a list and the layers it should reach. A list entry that matches no layer, such
// as "no such layer", has no counterpart in switched.
struct CorpusCase {
  const char* file;
  const char* list;                   // as a user writes it: any case, blanks at the ends
  std::vector<std::string> switched;  // the layers the list names, as the drawing stores them
};

const std::vector<CorpusCase> kCorpusCases = {
    {"dxf/acadsharp_sample_AC1015_ascii.dxf", " layer1 ;LAYER_FREEZE;Layer_Off;no such layer", {"Layer1", "Layer_Freeze", "Layer_Off"}},
    {"dxf/ezdxf_dxf_unicode.dxf", "TSCHÜSS MIT Ü", {"Tschüss mit ü"}},
    {"dxf/ezdxf_viewport_frozen_layers.dxf", "Layer3;layer2", {"Layer2", "Layer3"}},
    {"dxf/libredwg_example_r12.dxf", "tavolo_2;ADSK_system_lights", {"TAVOLO_2", "ADSK_SYSTEM_LIGHTS"}},
    {"dwg/libredwg_example_2000.dwg", "Tavolo 3\t;0", {"0", "Tavolo 3"}},
};

// Compares the exact stored spelling, so the expectation does not lean on the case-insensitive
// matching that is being tested.
bool listed(const CorpusCase& c, const std::string& name) {
  return std::find(c.switched.begin(), c.switched.end(), name) != c.switched.end();
}

}  // namespace

TEST(LayerSwitch, ListedLayersOfCorpusDrawingsChangeAndNoOthers) {
  for (const CorpusCase& c : kCorpusCases) {
    SCOPED_TRACE(c.file);
    OdDbDatabasePtr db = testdb::readCorpus(c.file);
    const auto before = layerStates(*db);
    // A name in the table that the drawing lacks would make the later checks pass without testing
    // it, so the test stops here.
    for (const std::string& name : c.switched) ASSERT_TRUE(before.count(name)) << name;

    std::vector<LayerStateRecord> records = jobList(*db);
    EXPECT_EQ(setLayersOff(db, OdString::fromUtf8(c.list), records, false), 0);
    auto after = layerStates(*db);
    for (const auto& [name, state] : before) {
      // Switching off sets the off flag and nothing else, so the frozen flag is expected as it was
      // before.
      LayerState expected = state;
      if (listed(c, name)) expected.off = true;
      EXPECT_EQ(after[name], expected) << name;
    }
    // The caller's records must follow the drawing: 0 for a listed layer, and for the others the
    // mark they had at the start.
    for (const LayerStateRecord& r : records)
      EXPECT_EQ(r.on, listed(c, r.name.toUtf8()) ? 0 : (before.at(r.name.toUtf8()).off ? 0 : 1)) << r.name.toUtf8();

    // Switching them on again thaws them; the others stay as they were.
    EXPECT_EQ(setLayersOn(db, OdString::fromUtf8(c.list), records, false), 0);
    // For a listed layer both flags must end up false, even if it was frozen or off at the start.
    after = layerStates(*db);
    for (const auto& [name, state] : before)
      EXPECT_EQ(after[name], (listed(c, name) ? LayerState{false, false} : state)) << name;
    for (const LayerStateRecord& r : records) {
      if (listed(c, r.name.toUtf8())) {
        EXPECT_EQ(r.on, 1);
      }
    }
  }
}

// With the last argument true, the layers outside the list are put into the opposite state first,
// so the result depends on the list and not on the earlier states.
TEST(LayerSwitch, ResetLeavesExactlyTheListedLayersInTheOtherState) {
  for (const CorpusCase& c : kCorpusCases) {
    SCOPED_TRACE(c.file);
    OdDbDatabasePtr db = testdb::readCorpus(c.file);
    const auto before = layerStates(*db);
    std::vector<LayerStateRecord> records = jobList(*db);
    // All layers start off, so the reset has to switch the unlisted ones on; had they been on
    // already, a reset that did nothing could pass.
    setAllLayersOff(db, records);
    setLayersOff(db, OdString::fromUtf8(c.list), records, true);
    for (const auto& [name, state] : layerStates(*db)) {
      EXPECT_EQ(state.off, listed(c, name)) << name;
      EXPECT_EQ(state.frozen, before.at(name).frozen) << name;
    }
    for (const LayerStateRecord& r : records) EXPECT_EQ(r.on, listed(c, r.name.toUtf8()) ? 0 : 1);

    // The call before left the listed layers off and the others on, so now each layer has to
    // change sides.
    setLayersOn(db, OdString::fromUtf8(c.list), records, true);
    for (const auto& [name, state] : layerStates(*db)) {
      EXPECT_EQ(state.off, !listed(c, name)) << name;
      // Naming a layer in the list thaws it, but the reset of the others leaves their frozen flags
      // alone.
      EXPECT_EQ(state.frozen, listed(c, name) ? false : before.at(name).frozen) << name;
    }
    for (const LayerStateRecord& r : records) EXPECT_EQ(r.on, listed(c, r.name.toUtf8()) ? 1 : 0);
  }
}

TEST(LayerSwitch, AllLayersOnAndOffKeepFrozenFlags) {
  OdDbDatabasePtr db = testdb::readCorpus("dxf/acadsharp_sample_AC1015_ascii.dxf");
  const auto before = layerStates(*db);
  // Makes sure that the drawing has a frozen layer; otherwise the checks that the flag is kept
  // would show little.
  ASSERT_TRUE(before.at("Layer_Freeze").frozen);
  std::vector<LayerStateRecord> records = jobList(*db);
  EXPECT_EQ(setAllLayersOff(db, records), 0);
  for (const auto& [name, state] : layerStates(*db)) EXPECT_EQ(state, (LayerState{true, before.at(name).frozen})) << name;
  for (const LayerStateRecord& r : records) EXPECT_EQ(r.on, 0);
  EXPECT_EQ(setAllLayersOn(db, records), 0);
  // Switching all layers on does not thaw them, unlike switching on by a list.
  for (const auto& [name, state] : layerStates(*db)) EXPECT_EQ(state, (LayerState{false, before.at(name).frozen})) << name;
  for (const LayerStateRecord& r : records) EXPECT_EQ(r.on, 1);
}

// Names outside ASCII are matched as characters, not as their "\u" escape text.
TEST(LayerSwitch, NamesOutsideAsciiMatchIgnoringCase) {
  OdDbDatabasePtr db = testdb::newDrawing();
  testdb::addLayer(*db, OdString(L"Wände"));
  testdb::addLayer(*db, OdString(L"Стены"));
  testdb::addLayer(*db, OdString(L"\\u00E4"));  // a name that is itself escape text
  testdb::addLayer(*db, OdString(L"ä"));
  std::vector<LayerStateRecord> records = {{OdString(L"wände"), 1}, {OdString(L"other"), 1}};
  // The item "ä" is U+00E4, whose escape text is the name of another layer. Comparing escaped
  // names would switch both, so the test expects that other layer to stay on.
  setLayersOff(db, OdString(L"WÄNDE;стены;ä"), records, false);
  const auto states = layerStates(*db);
  EXPECT_TRUE(states.at("Wände").off);
  EXPECT_TRUE(states.at("Стены").off);
  EXPECT_TRUE(states.at("ä").off);
  EXPECT_FALSE(states.at("\\u00E4").off);
  EXPECT_FALSE(states.at("0").off);
  EXPECT_EQ(records[0].on, 0);
  // This record matches no item and no layer, and keeps its mark.
  EXPECT_EQ(records[1].on, 1);
}

// The list is applied to the drawing and to the caller's records independently: "ghost" has no
// layer and is traced, yet the record "Ghost" still goes to 0.
TEST(LayerSwitch, MissingNamesAreTracedAndStillMarkTheCallersRecords) {
  OdDbDatabasePtr db = testdb::newDrawing();
  testdb::addLayer(*db, OdString(L"WALLS"));
  std::vector<LayerStateRecord> records = {{OdString(L"Ghost"), 1}, {OdString(L"walls"), 1}};
  // The verbose switch is global, so its former value is kept and put back right after the
  // captured call.
  const bool wasVerbose = gVerbose;
  setVerboseMode(true);
  const std::string out = captureStdout([&] { setLayersOff(db, OdString(L"ghost;walls;"), records, false); });
  setVerboseMode(wasVerbose);
  EXPECT_NE(out.find("Set Layers Off"), std::string::npos);
  EXPECT_NE(out.find("Unable to find Layer: ghost"), std::string::npos) << out;
  // The trailing ";" gives an empty item, which names no layer.
  EXPECT_NE(out.find("Unable to find Layer: \n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Unable to find Layer: walls"), std::string::npos) << out;
  EXPECT_TRUE(layerStates(*db).at("WALLS").off);
  EXPECT_EQ(records[0].on, 0);
  EXPECT_EQ(records[1].on, 0);
}

namespace {

// Both flag lists run parallel to kNames: the flag at index i belongs to the name at index i, and
// true means on.
struct StateFileCase {
  const char* name;
  std::string text;
  std::vector<bool> flagsBefore;
  std::vector<bool> flagsAfter;
};

// Names: the caller's layer names, lower-cased as the patterns are.
const std::vector<std::string> kNames = {"wall1", "door", "wall2", "tschüss mit ü"};

}  // namespace

// A plain [on] clears the flags that no pattern matches: {false, true, true, false} with DOOR
// leaves just door on. With "part" or "force" in the header, unmatched flags keep their value. The
// first header found sets the mode, and a later one is taken as a pattern. Patterns match
// regardless of case, with * and ? as wildcards.
TEST(LayerStateFile, ModesAndPatterns) {
  const std::vector<StateFileCase> cases = {
      {"exclusive off", "[OFF]\nwall*\n", {true, true, true, true}, {false, true, false, true}},
      {"exclusive on", "[on]\nDOOR", {false, true, true, false}, {false, true, false, false}},
      {"header inside a line", "layers [on] follow\nwall?\n", {true, true, true, true}, {true, false, true, false}},
      {"plain lines before the header are ignored", "wall1\ndoor\n[part on]\nwall2\n", {false, false, false, false},
       {false, false, true, false}},
      {"partial off", "[Force Off]\n  door  \n", {true, true, true, true}, {true, false, true, true}},
      {"a later header is a pattern", "[partoff]\n[on]\nwall1\n", {true, true, true, true}, {false, true, true, true}},
      {"carriage returns stay in the patterns", "[part off]\r\nwall1\r\ndoor\r\n", {true, true, true, true},
       {true, true, true, true}},
      {"no header", "wall1\ndoor\n", {true, false, true, false}, {true, false, true, false}},
      {"names outside ascii", "[part off]\ntschüss*\n", {true, true, true, true}, {true, true, true, false}},
      {"tabs are not trimmed", "[part off]\n\tdoor\n", {true, true, true, true}, {true, true, true, true}},
  };
  // The cases share one path. Each write truncates the file, and the braces around the stream
  // close it before it is read.
  const std::string path = testing::TempDir() + "layer_state.txt";
  for (const StateFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(path, std::ios::binary) << c.text; }
    std::vector<bool> flags = c.flagsBefore;
    EXPECT_EQ(readLayerStateFile(path, kNames, flags), 0);
    EXPECT_EQ(flags, c.flagsAfter);
  }
  std::remove(path.c_str());
  std::vector<bool> flags = {true, false, true, false};
  // A file that cannot be opened also returns 0, as the good cases do, and shows itself just by
  // the unchanged flags.
  EXPECT_EQ(readLayerStateFile(testing::TempDir() + "no/such/file.txt", kNames, flags), 0);
  EXPECT_EQ(flags, (std::vector<bool>{true, false, true, false}));
}

// A state file over a corpus drawing's layers: the flags of the named layers change, no others.
TEST(LayerStateFile, CorpusLayerNames) {
  OdDbDatabasePtr db = testdb::readCorpus("dxf/acadsharp_sample_AC1015_ascii.dxf");
  std::vector<std::string> names;
  std::vector<bool> flags;
  for (const auto& [name, state] : layerStates(*db)) {
    std::string lower = name;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // UTF-8 bytes can have in a signed char.
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    names.push_back(lower);
    // Pushed together with the name so that the two lists stay parallel; the flag is the reverse
    // of off.
    flags.push_back(!state.off);
  }
  const std::vector<bool> before = flags;
  const std::string path = testing::TempDir() + "corpus_state.txt";
  { std::ofstream(path) << "[partial off]\nlayer_*\n0\n"; }
  readLayerStateFile(path, names, flags);
  std::remove(path.c_str());
  int switched = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Works out the expected match without the wildcard code: rfind with position 0 tests whether
    // the name begins with "layer_".
    const bool named = names[i] == "0" || names[i].rfind("layer_", 0) == 0;
    EXPECT_EQ(flags[i], named ? false : bool(before[i])) << names[i];
    switched += named;
  }
  // Counts the layers that the file names, whether or not their flag changed. Without a minimum, a
  // drawing with no such layers would pass.
  EXPECT_GE(switched, 5);
}
