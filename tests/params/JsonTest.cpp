// JSON parameter documents: reading rules, the "General" keys, layers, variables and blocks.
#include <algorithm>

#include <gtest/gtest.h>

#include "ParseCommandLine.h"
#include "ProcessRunner.h"

namespace {

using Args = std::vector<std::string>;

// A document as a file, read by the option JSON, with further options around it.
Dump dumpOfDocument(const std::string& json, Args before = {}, Args after = {})
{
  // The directory object stays in scope until runDump returns, because the JSON option names a
  // file inside it. The order of args is the point of the helper: options in before are parsed
  // ahead of the document and those in after behind it, which lets a test show who overrides whom.
  TempDir dir;
  Args args = {"in.dwg", "o.svg"};
  args.insert(args.end(), before.begin(), before.end());
  args.push_back("-JSON=" + dir.file("p.json", json));
  args.insert(args.end(), after.begin(), after.end());
  return runDump(args);
}

// The members are pasted in as raw JSON text, so callers write the quotes themselves and can
// repeat a key or mix its spellings, which a map of keys could not express.
Dump dumpOfGeneral(const std::string& members)
{
  return dumpOfDocument("{\"General\":{" + members + "}}");
}

// One name can occur several times in a dump, as with one line per variable or block request. This
// gathers all its values in the order stored; a name that does not occur gives an empty vector.
std::vector<std::string> values(const Dump& dump, const std::string& name)
{
  std::vector<std::string> out;
  for (auto [it, end] = dump.settings.equal_range(name); it != end; ++it)
    out.push_back(it->second);
  return out;
}

TEST(JsonDocument, MessagesOfUnreadableDocuments)
{
  TempDir dir;
  // An empty file has a message of its own and is not reported as a parse error.
  Dump dump = runDump({"in.dwg", "-JSON=" + dir.file("empty.json", "")});
  EXPECT_EQ(dump.messages, std::vector<std::string>{"Empty JSON Object"});
  dump = runDump({"in.dwg", "-JSON=[{\"Foo\":1}]"});
  EXPECT_EQ(dump.messages, std::vector<std::string>{"** Unexpected data type ** Foo"});
  // Three kinds of value are refused by name: null, an object, and 3000000000, which is above the
  // 32-bit signed maximum of 2147483647. The array under W is passed over without a message.
  dump = runDump({"in.dwg", "-JSON={\"General\":{\"X\":null,\"Y\":{},\"Z\":3000000000,\"W\":[1]}}"});
  EXPECT_EQ(dump.messages, (std::vector<std::string>{"** Unexpected data type ** X", "** Unexpected data type ** Y",
                                                     "** Unexpected data type ** Z"}));
  // A file that cannot be read and a text that is no JSON are named, with the parser's offset.
  dump = runDump({"in.dwg", "-JSON=/no/such/params.json"});
  EXPECT_EQ(dump.messages, std::vector<std::string>{"Unable to open JSON parameter file: /no/such/params.json"});
  // The comma after 800 is at offset 24, so the parser stops at the brace after it, offset 25. The
  // count starts at zero and includes both blanks, so it refers to the text as it stands in the
  // file.
  const std::string broken = dir.file("broken.json", "{\"General\": {\"SIZE\": 800,}}");
  dump = runDump({"in.dwg", "-JSON=" + broken});
  ASSERT_EQ(dump.messages.size(), 1u);
  // Only the beginning is compared; the parser's own wording after the offset is left open.
  EXPECT_EQ(dump.messages[0].rfind("Error in JSON parameter file: " + broken + " at offset 25: ", 0), 0u)
      << dump.messages[0];
  // The SIZE ahead of the error is not applied either: the width is still the default 2500.
  EXPECT_EQ(dump.get("GetWidth"), "2500");
}

TEST(JsonDocument, FileNameWithCharactersBeyondAscii)
{
  TempDir dir;
  // C3 A4 is the UTF-8 form of a single letter. The escape can run straight into "ne" because n is
  // not a hex digit.
  const std::string file = dir.file("Pl\xC3\xA4ne.json", "{\"General\":{\"SIZE\":700}}");
  const Dump dump = runDump({"in.dwg", "-JSON=" + file});
  EXPECT_EQ(dump.get("GetWidth"), "700");
  EXPECT_TRUE(dump.messages.empty());
}

TEST(JsonDocument, TopLevelObjectAndArray)
{
  // The exact name is tried first, then lower and upper case.
  Dump dump = dumpOfDocument("{\"general\":{\"SIZE\":700},\"General\":{\"SIZE\":800}}");
  // "general" stands first in the text, yet the exact spelling wins, so the lookup does not depend
  // on the order of the members.
  EXPECT_EQ(dump.get("GetWidth"), "800");
  dump = dumpOfDocument("{\"GENERAL\":{\"SIZE\":700}}");
  EXPECT_EQ(dump.get("GetWidth"), "700");
  dump = dumpOfDocument("{\"GeNeral\":{\"SIZE\":700}}");
  // Mixed case matches none of the three spellings tried in an object, so the section is ignored
  // and the default width remains.
  EXPECT_EQ(dump.get("GetWidth"), "2500");
  dump = dumpOfDocument("[{\"GeNeral\":{\"SIZE\":700}},{\"general\":{\"RWD\":600}}, 5]");
  // Inside an array the case of a section name does not matter, and the elements apply in turn.
  // SIZE sets both sides to 700, then RWD changes only the width, giving 600 by 700. The bare 5
  // does not disturb the result.
  EXPECT_EQ(dump.get("GetWidth"), "600");
  EXPECT_EQ(dump.get("GetHeight"), "700");
  // Inline text is read as JSON, with "\u" escapes read back as characters.
  dump = runDump({"in.dwg", "-JSON={\"General\":{\"Font\":\"Caf\xC3\xA9\"}}"});
  EXPECT_EQ(dump.get("GetDefaultFont"), "Caf\xC3\xA9");
}

TEST(JsonDocument, AppliedAtItsPlaceOnTheCommandLine)
{
  const std::string json = "{\"General\":{\"SIZE\":800,\"Font\":\"FromFile\"}}";
  Dump dump = dumpOfDocument(json, {"-SIZE=600", "-DF=Before"}, {"-FONT=After"});
  // Whatever is parsed last wins: the document replaces the earlier SIZE of 600 and the font
  // "Before", and the later FONT option replaces the document's font.
  EXPECT_EQ(dump.get("GetWidth"), "800");
  EXPECT_EQ(dump.get("GetDefaultFont"), "After");
  // A second document is read after the first.
  TempDir dir;
  dump = runDump({"in.dwg", "-JSON=" + dir.file("a.json", json),
                  "-JSON=" + dir.file("b.json", "{\"General\":{\"SIZE\":900}}")});
  // The second document changes only what it names, so the font set by the first one survives.
  EXPECT_EQ(dump.get("GetWidth"), "900");
  EXPECT_EQ(dump.get("GetDefaultFont"), "FromFile");
  // The output name follows the input as with the options, also over one the document names.
  dump = runDump({"in.dwg", "-JSON={\"General\":{\"Format\":\"PNG\",\"OutputFile\":\"x.svg\"}}"});
  // Without an output name on the command line, the name is derived from the input and the format:
  // "in.dwg" with PNG gives "in.png", and "x.svg" is lost.
  EXPECT_EQ(dump.get("GetOutputFile"), "in.png");
  // With an output name given as an argument, no name is derived, and the later OutputFile
  // replaces "o.svg".
  dump = runDump({"in.dwg", "o.svg", "-JSON={\"General\":{\"OutputFile\":\"x.svg\"}}"});
  EXPECT_EQ(dump.get("GetOutputFile"), "x.svg");
}

TEST(JsonDocument, BlanksQuotesAndBackslashes)
{
  // An escaped quote does not end a string: the blank in the next one stays.
  Dump dump = dumpOfDocument("{\"Layers\": {\"Off\": [\"a\\\"b\", \"Ground Floor\"]}}");
  // Names from an array are joined with semicolons, the same form in which a layer option passes a
  // list.
  EXPECT_EQ(dump.get("GetLayersOff"), "a\"b;Ground Floor");
  // The quote state starts afresh with every document.
  TempDir dir;
  dump = runDump({"in.dwg", "-JSON=" + dir.file("a.json", "{\"Layers\":{\"On\":\"x\\\"\"}}"),
                  "-JSON=" + dir.file("b.json", "{\"Layers\" : {\"Off\" : \"Ground Floor\"}}")});
  // The first document ends in a string with an escaped quote. If that left the reader believing
  // it was still inside a string, inside and outside would be swapped here, and the blank in
  // "Ground Floor" would be dropped as if it stood between tokens.
  EXPECT_EQ(dump.get("GetLayersOff"), "Ground Floor");
  // Tabs and line ends between tokens go.
  dump = dumpOfDocument("{\n\t\"General\":\r\n{\"SIZE\":\t640}}");
  EXPECT_EQ(dump.get("GetWidth"), "640");
  // Four backslashes reach the parser as two; the usual two still read as one.
  dump = dumpOfGeneral("\"XrefPath\":\"C:\\\\\\\\dwg\"");
  // C++ escaping doubles the count once more: eight backslashes in the literal are four in the
  // file. The expected value holds a single one, the same result as for the two-backslash file
  // below.
  EXPECT_EQ(dump.get("GetXrefPath"), "C:\\dwg");
  dump = dumpOfGeneral("\"XrefPath\":\"C:\\\\dwg\"");
  EXPECT_EQ(dump.get("GetXrefPath"), "C:\\dwg");
  EXPECT_TRUE(dump.messages.empty());
}

TEST(JsonLayers, ListsAreReplacedWithoutExclusion)
{
  // "off" comes after "Off" and replaces A and B instead of adding to them. "Other" is no known
  // list and "On" has a number for a value; both are skipped without a message, and the 5 does not
  // clear the D;E set by "LayersOn".
  Dump dump = dumpOfDocument(
      "{\"Layers\":{\"Off\":[\"A\",\"B\"],\"off\":\"C\",\"LayersOn\":[\"D\",\"E\"],\"PartOff\":[\"P\"],"
      "\"PARTON\":\"Q\",\"RoomLayer\":[\"R1\",\"R2\"],\"TL\":\"T\",\"Other\":\"x\",\"On\":5}}");
  EXPECT_EQ(dump.get("GetLayersOff"), "C");
  EXPECT_EQ(dump.get("GetLayersOn"), "D;E");
  EXPECT_EQ(dump.get("GetPartialOff"), "P");
  EXPECT_EQ(dump.get("GetPartialOn"), "Q");
  EXPECT_EQ(dump.get("GetRLayers"), "R1;R2");
  EXPECT_EQ(dump.get("GetTLayers"), "T");
  EXPECT_TRUE(dump.messages.empty());
  // An empty array is still a list: it clears the layer X set by the option before it.
  dump = dumpOfDocument("{\"Layers\":{\"LayersOn\":[]}}", {"-LON=X"});
  EXPECT_EQ(dump.get("GetLayersOn"), "");
}

TEST(JsonVariables, OneEntryPerNameIgnoringCase)
{
  // "FLOOR" updates the entry made by "Floor", which keeps its place and first spelling. In an
  // object, "prefix" and "value" are matched in either case, while a number counts under any key
  // and the last one stays, so Scale ends with 2 and not 0.5. A value of true still creates an
  // entry, with nothing in it.
  Dump dump = dumpOfDocument(
      "{\"Variables\":{\"Floor\":\"1\",\"FLOOR\":{\"prefix\":\"Level \",\"Value\":\"2\"},"
      "\"Scale\":{\"a\":0.5,\"b\":2},\"sysdate\":{\"value\":\"yyyy/nmm\"},\"Odd\":true}}");
  EXPECT_EQ(values(dump, "gVariableList"),
            (std::vector<std::string>{"Floor|Level |2|0", "Scale|||2", "sysdate||yyyy/nmm|0", "Odd|||0"}));
}

TEST(JsonBlocks, RequestsAreRecordedPerBlockAndHandle)
{
  // Members are read in order, so b1 leaves no request: its attributes come before its block name.
  // In b2 the nested object supplies its own tag, giving W the value 90, and the empty value is
  // not recorded. Finally b5, which has no handle, overwrites the NO of b2 with 15.
  Dump dump = dumpOfDocument(
      "{\"Blocks\":{"
      "\"b1\":{\"Attributes\":{\"ROOM\":\"x\"},\"Blockname\":\"Late\"},"
      "\"b2\":{\"Blockname\":\" Door \",\"Attributes\":{\"NO\":\" 12 \",\"no\":\"13\",\"x\":{\"tag\":\"W\",\"value\":\"90\"},"
      "\"empty\":\"\"}},"
      "\"b3\":{\"Blockname\":\"DOOR\",\"Handle\":\"1A\",\"Attributes\":{\"NO\":\"14\"}},"
      "\"b4\":{\"Blockname\":\"door\",\"Handle\":\"1a\",\"Attributes\":{\"W\":\"80\"}},"
      "\"b5\":{\"Blockname\":\"Door\",\"Attributes\":{\"NO\":\"15\"}}}}");
  EXPECT_EQ(dump.get("HasBlockRequests"), "true");
  // " Door ", "DOOR" and "door" all come down to one trimmed, lower-case name. Handles ignore case
  // too, so b3 and b4 share the request for 1A, but attribute tags do not: NO and no are separate
  // entries.
  EXPECT_EQ(values(dump, "BlockRequests.name"), std::vector<std::string>{"door"});
  // The request for handle 1A keeps its own values; the general request keeps the general ones.
  EXPECT_EQ(values(dump, "BlockRequests.request"),
            (std::vector<std::string>{"door||NO|15", "door||W|90", "door||no|13", "door|1A|NO|14", "door|1A|W|80"}));
}

TEST(BlockRequestSet, ReferenceTakesItsOwnRequestBeforeTheGeneralOne)
{
  BlockRequestSet set;
  // The general request is added first on purpose of the check below: Find returns the one for
  // handle 2B all the same, so its choice does not follow the order of adding.
  set.Add("Door", "", "NO", "1");
  set.Add("door", "2B", "NO", "2");
  EXPECT_TRUE(set.HasBlock(" DOOR "));
  EXPECT_FALSE(set.HasBlock("Window"));
  ASSERT_NE(set.Find("Door", "2b"), nullptr);
  EXPECT_EQ(set.Find("Door", "2b")->attributes.at("NO"), "2");
  // No request names handle 3C, so the general one answers, with the value 1.
  EXPECT_EQ(set.Find("Door", "3C")->attributes.at("NO"), "1");
  EXPECT_EQ(set.Find("Window", "2B"), nullptr);
  // A request without a handle matches any handle of its block, while one with a handle matches
  // that handle alone.
  EXPECT_TRUE(set.requests[0].Matches("DOOR", "any"));
  EXPECT_FALSE(set.requests[1].Matches("DOOR", "3C"));
}

TEST(VariableLookup, FindsByNameAndWritesParagraphBreaks)
{
  // The list is a global shared by the whole test program. It is emptied here and again at the end
  // so that no entries pass from one test to another.
  gVariableList.clear();
  StoreVariable({"", "date", "Line1/nLine2/PLine3", 0.0});
  // "DATE" meets the entry "date" and returns true. Prefix, value and number are replaced, but the
  // name keeps the spelling stored first, as the checks below show.
  EXPECT_TRUE(StoreVariable({"Pre/n", "DATE", "yyyy", 2.0}));
  VariableEntry entry;
  EXPECT_EQ(findVariable("Date", entry), 1);
  EXPECT_EQ(entry.name, "date");
  EXPECT_EQ(entry.prefix, "Pre\\P");
  EXPECT_EQ(entry.value, "yyyy");
  EXPECT_EQ(entry.number, 2.0);
  StoreVariable({"", "text", "Line1/nLine2/PLine3", 0.0});
  EXPECT_EQ(findVariable("TEXT", entry), 1);
  EXPECT_EQ(entry.value, "Line1\\PLine2\\PLine3");
  // The breaks are written into the copy that findVariable hands out; the stored entry keeps "/n"
  // and "/P". Because DATE added no second entry, the last element is the text variable.
  EXPECT_EQ(gVariableList.back().value, "Line1/nLine2/PLine3");
  EXPECT_EQ(findVariable("none", entry), 0);
  gVariableList.clear();
}

TEST(InputKind, ByExtension)
{
  EXPECT_EQ(getInputKind("plan.DWG"), 1);
  EXPECT_EQ(getInputKind("plan.dxf"), 2);
  EXPECT_EQ(getInputKind("a.Dwf"), 3);
  EXPECT_EQ(getInputKind("a.pdf"), 4);
  // Only the part after the last dot counts, and it must match in full: "dwgx" is not taken for
  // "dwg". A missing or empty extension gives -1.
  EXPECT_EQ(getInputKind("site.rev.dgn"), 5);
  EXPECT_EQ(getInputKind("plan.dwgx"), -1);
  EXPECT_EQ(getInputKind("plan"), -1);
  EXPECT_EQ(getInputKind("plan."), -1);
}

// One "General" object and what the dump must show after it. The messages default to an empty
// list, so a case that names none also asserts that the document was read without complaint.
struct KeyCase {
  std::string members;  // inside "General"
  std::vector<std::pair<std::string, std::string>> settings;
  std::vector<std::string> messages = {};
};

// Every case is dumped from its own document, so cases do not build on each other. The checks are
// expectations rather than assertions, which lets the rest of the table run after a failure; the
// members are printed to identify the case.
void runKeyCases(const std::vector<KeyCase>& cases)
{
  for (const KeyCase& c : cases) {
    const Dump dump = dumpOfGeneral(c.members);
    for (const auto& [name, value] : c.settings)
      EXPECT_EQ(dump.get(name), value) << name << " after " << c.members;
    EXPECT_EQ(dump.messages, c.messages) << c.members;
  }
}

// An empty string often works as a bare switch, but other texts are read differently from key to
// key. "yes" leaves CSV off, the text "false" still turns QUIET on where the boolean false turns
// it off, and "off" is understood by NETWORK. A change to one key's reading should not be carried
// over to the others without checking this table.
TEST(JsonGeneral, FilesFormatAndRunSwitches)
{
  // Some keys move more than one setting: SVGZ also raises the minimum line width to 0.6, and
  // TIFFG4 sets the colour mode to 0. Keys apply in the order written, so "csv":false after
  // "CSV":true wins. VERSION shows how the JSON type matters: the text "4.5" is cut to 4, the
  // number 4.5 gives 0, and the integer 7 is taken as it is.
  runKeyCases({
      {"\"InputFile\":\"a.dwg\",\"OutputFile\":\"b.svg\"", {{"GetInputFile", "a.dwg"}, {"GetOutputFile", "b.svg"}}},
      {"\"WorkSpace\":\"w.wsp\"", {{"GetWorkspaceFile", "w.wsp"}}, {"Error Opening Workspace File: w.wsp"}},
      {"\"SPath\":\"/srv\"", {{"GetServerPath", "/srv"}}},
      {"\"XrefPath\":\"/x\"", {{"GetXrefPath", "/x"}}},
      {"\"FPath\":\"/f\"", {{"GetFontPath", "/f"}}},
      {"\"RasterPath\":\"/r  \"", {{"GetRasterPath", "/r/"}}},
      {"\"Format\":\"svgz\"", {{"GetFormat", "1017"}, {"GetMinLineWidth", "0.6"}}},
      {"\"Format\":\"SIMPLESVG\"", {{"GetFormat", "1018"}}},
      {"\"Format\":\"TIFFG4\"", {{"GetFormat", "2103"}, {"GetColorMode", "0"}, {"GetFormatExt", "dwf"}}},
      {"\"Format\":\"DWG\"", {{"GetFormat", "1016"}}},
      {"\"Format\":1016", {{"GetFormat", "1016"}}},
      {"\"Format\":\"PDF\"", {{"GetFormat", "1007"}}},
      {"\"TREATAS\":\"pcf\"", {{"GetTreatAs", "1021"}}},
      {"\"TREATAS\":\"\"", {{"GetTreatAs", "0"}}},
      {"\"Log\":\"\"", {{"GetLog", "true"}, {"GetLogFileName", ""}}},
      {"\"CSV\":\"yes\"", {{"GetCSVOutput", "false"}}},
      {"\"CSV\":\"\"", {{"GetCSVOutput", "true"}}},
      {"\"CSV\":true,\"csv\":false", {{"GetCSVOutput", "false"}}},
      {"\"savedxf\":\"true\",\"savedwg\":true", {{"GetSaveDxf", "true"}, {"GetSaveDwg", "true"}}},
      {"\"OL\":\"\"", {{"GetOutputList", "true"}}},
      {"\"QUIET\":\"false\"", {{"GetQuiet", "1"}}},
      {"\"Q\":true,\"QUIET\":false", {{"GetQuiet", "0"}}},
      {"\"NETWORK\":\"\",\"network\":\"off\"", {{"GetNetwork", "false"}}},
      {"\"NETWORK\":\"\"", {{"GetNetwork", "true"}}},
      {"\"Regex\":\"^a\"", {{"GetRegex", "^a"}}},
      {"\"VERSION\":\"4.5\"", {{"GetVersion", "4"}}},
      {"\"VERSION\":4.5", {{"GetVersion", "0"}}},
      {"\"VER\":7", {{"GetVersion", "7"}}},
      {"\"VER\":\"\"", {{"GetVersion", "0"}}},
  });
}

// Equal words can mean different modes under different keys. "BASIC" gives space mode 0 as a View
// but 9 as an SP, and an empty SpaceMode selects "*ALL*" with mode 3 while the text "ALL" selects
// "*MODELONLY*" with mode 11. The view name and the mode are therefore checked together.
TEST(JsonGeneral, ViewsSizesPaperAndUnits)
{
  // Numbers are cut, not rounded: 800.7 becomes 800 and a margin of 6.9 becomes 6, while "640px"
  // is read up to its last digit. A size of 1e12 does not fit an int and leaves the default.
  // Out-of-range values fall back per key: Orientation 2 becomes 1, Rotation 45 becomes 0, and
  // UNIT 11 becomes 0 although 10 is accepted. DIN 3, DIN "A3" and A 3 all give drawing size 9.
  runKeyCases({
      {"\"View\":\"*BASIC*\"", {{"GetViewName", "*BASIC*"}, {"GetSpaceMode", "0"}}},
      {"\"View\":\"BASIC\"", {{"GetViewName", "*BASIC*"}, {"GetSpaceMode", "0"}}},
      {"\"View\":\"\"", {{"GetViewName", "**"}}},
      {"\"View\":3", {{"GetViewName", "3"}, {"GetSpaceMode", "13"}}},
      {"\"SpaceMode\":\"\"", {{"GetViewName", "*ALL*"}, {"GetSpaceMode", "3"}}},
      {"\"SpaceMode\":\"ALL\"", {{"GetViewName", "*MODELONLY*"}, {"GetSpaceMode", "11"}}},
      {"\"SP\":\"basic\"", {{"GetViewName", "*BASIC*"}, {"GetSpaceMode", "9"}}},
      {"\"SpaceMode\":\"paper\"", {{"GetViewName", ""}, {"GetSpaceMode", "2"}}},
      {"\"SpaceMode\":\"FirstSheet\"", {{"GetViewName", "*FIRSTLAYOUT*"}, {"GetSpaceMode", "10"}}},
      {"\"Layout\":\"Layout1 (Uninitialized)\"", {{"GetLayoutName", "Layout1"}, {"GetSpaceMode", "0"}}},
      {"\"EXTENTS\":\"no\"", {{"GetZoomExtents", "true"}}},
      {"\"EXT\":\"false\"", {{"GetZoomExtents", "false"}}},
      {"\"EXT\":true,\"NOEXTENTS\":\"\"", {{"GetZoomExtents", "false"}}},
      {"\"RSZ\":800.7", {{"GetWidth", "800"}, {"GetHeight", "800"}, {"GetDefaultSize", "false"}}},
      {"\"WIDTH\":\"640px\"", {{"GetWidth", "640"}, {"GetHeight", "2500"}}},
      {"\"RHT\":480", {{"GetHeight", "480"}, {"GetWidth", "2500"}}},
      {"\"RSZ\":1e12", {{"GetWidth", "2500"}, {"GetDefaultSize", "true"}}},
      {"\"Margin\":\"5\",\"MA\":6.9", {{"GetMargin", "6"}}},
      {"\"Orientation\":\"2\"", {{"GetOrientation", "1"}}},
      {"\"Orientation\":2", {{"GetOrientation", "1"}}},
      {"\"Orientation\":-1", {{"GetOrientation", "-1"}}},
      {"\"ORNT\":\"portrait\"", {{"GetOrientation", "0"}}},
      {"\"Orientation\":\"\"", {{"GetOrientation", "1"}}},
      {"\"Portrait\":\"x\"", {{"GetOrientation", "0"}}},
      {"\"Landscape\":\"\"", {{"GetOrientation", "1"}}},
      {"\"Rotation\":45", {{"GetRotation", "0"}}},
      {"\"Rot\":\"180\"", {{"GetRotation", "180"}}},
      {"\"UNIT\":11", {{"GetUnits", "0"}}},
      {"\"UNIT\":10", {{"GetUnits", "10"}}},
      {"\"UNIT\":\"MILES\"", {{"GetUnits", "4"}}},
      {"\"UNITS\":\"dm\"", {{"GetUnits", "7"}}},
      {"\"UNITS\":\"parsec\"", {{"GetUnits", "0"}}},
      {"\"A4\":\"\"", {{"GetDrawingSize", "10"}, {"GetDrawingSizeMode", "1"}}},
      {"\"UCA\":\"\"", {{"GetDrawingSize", "3"}, {"GetDrawingSizeMode", "0"}}},
      {"\"UC\":\"\"", {{"GetDrawingSize", "0"}}},
      {"\"DIN\":\"A3\"", {{"GetDrawingSize", "9"}, {"GetDrawingSizeMode", "1"}}},
      {"\"DIN\":\"x\"", {{"GetDrawingSize", "6"}}},
      {"\"DIN\":3", {{"GetDrawingSize", "9"}, {"GetDrawingSizeMode", "1"}}},
      {"\"A\":3", {{"GetDrawingSize", "9"}, {"GetDrawingSizeMode", "1"}}},
      {"\"ANSI\":\"c\"", {{"GetDrawingSize", "3"}, {"GetDrawingSizeMode", "0"}}},
      {"\"ARCH\":\"\"", {{"GetDrawingSize", "12"}}},
      {"\"ARCH\":\"E\"", {{"GetDrawingSize", "16"}}},
      {"\"NORVA\":\"\"", {{"GetDrawingSize", "17"}}},
  });
}

// The spelling of a key can decide which value types it takes: "Background" accepts the number 12,
// whereas "bgd" with the same number leaves 255. MONO likewise separates true, colour mode 0, from
// an empty string, mode 1. TextOnly and CheckClosed are set by being present, even with the value
// false.
TEST(JsonGeneral, ColoursLinesTextBlocksAndLayers)
{
  // A later key may undo an earlier one: BW false after GREY gives mode 0, but GRAY false leaves
  // the 2 that GREY set. The two ToolTip members show that a repeated key is not folded into one;
  // both are processed and the last decides. "*all*" as a handle layer sets the flag and leaves
  // the list empty, while real names fill the list and leave the flag off.
  runKeyCases({
      {"\"background\":\"Grey\"", {{"GetBackground", "254"}}},
      {"\"b\":\"12\"", {{"GetBackground", "12"}}},
      {"\"bgd\":12", {{"GetBackground", "255"}}},
      {"\"Background\":12", {{"GetBackground", "12"}}},
      {"\"MONO\":true", {{"GetColorMode", "0"}}},
      {"\"MONO\":\"\"", {{"GetColorMode", "1"}}},
      {"\"GREY\":\"\",\"BW\":false", {{"GetColorMode", "0"}}},
      {"\"GREY\":\"\",\"GRAY\":false", {{"GetColorMode", "2"}}},
      {"\"FORCEBLACK\":true", {{"GetColorMode", "1"}}},
      {"\"MinimumLineWidth\":\"0.3\"", {{"GetMinLineWidth", "0.3"}}},
      {"\"ML\":0.3", {{"GetMinLineWidth", "0.3"}}},
      {"\"LWMIN\":1", {{"GetMinLineWidth", "1"}}},
      {"\"LTD\":0.5,\"LWS\":\"2\"", {{"GetLineTypeDivisor", "0.5"}, {"GetLineWidthScale", "2"}}},
      {"\"HIRES\":false", {{"GetHighPrecision", "false"}}},
      {"\"HIGHPRECISION\":\"\"", {{"GetHighPrecision", "true"}}},
      {"\"SH\":\"SOLID\"", {{"GetSolidHatch", "SOLID"}}},
      {"\"Font\":\"Verdana\",\"ITALIC\":\"VerdanaI\"", {{"GetDefaultFont", "Verdana"}, {"GetDefaultItalicFont", "VerdanaI"}}},
      {"\"language\":\"Japanese\"", {{"GetLanguage", "3"}}},
      {"\"language\":\"it\"", {{"GetLanguage", "0"}}},
      {"\"language\":\"\"", {{"GetLanguage", "1"}}},
      {"\"CP\":\"ANSI_932\"", {{"GetCodePage", "ANSI_932"}}},
      {"\"StrokeText\":true,\"KeepDgnText\":\"x\"", {{"GetStrokeText", "true"}, {"GetKeepDgnText", "true"}}},
      {"\"StrokeAllShx\":false", {{"GetStrokeAllShx", "false"}, {"gSvgTolerance", "0.005"}}},
      {"\"NOTEXTSCALE\":\"on\"", {{"GetTextScale", "false"}}},
      {"\"TextOnly\":false", {{"GetTextOnly", "true"}}},
      {"\"T2M\":\"no\"", {{"gT2M", "true"}, {"GetCreateBlocks", "true"}}},
      {"\"TLPOSTFIX\":\"_d\"", {{"gDupePostfix", "_d"}}},
      {"\"POSTFIX\":\"\"", {{"GetPostfix", "true"}}},
      {"\"Clean\":\"\"", {{"gClean", "true"}}},
      {"\"Clean\":\"ignore\"", {{"gClean", "false"}}},
      {"\"BLOCKNAME\":\"Room\",\"ATTRIBUTEKEY\":\"K\",\"BNL\":\"L\",\"TLTAG\":\"T\"",
       {{"GetBlockName", "Room"}, {"GetAttributeKey", "K"}, {"GetBlockNameLayer", "L"}, {"GetAttributeName", "T"}}},
      {"\"BATTR\":\"\"", {{"GetBlankAttributes", "**EMPTY**"}}},
      {"\"BLANKATTRIBUTES\":\"-\"", {{"GetBlankAttributes", "-"}}},
      {"\"ia\":\"\"", {{"GetAllAttributes", "true"}}},
      {"\"IB\":\"B1;B2\"", {{"GetIgnoreBlocks", "B1;B2"}}},
      {"\"NoBlocks\":\"\"", {{"GetCreateBlocks", "false"}}},
      {"\"CreateBlocks\":\"no\"", {{"GetCreateBlocks", "false"}}},
      {"\"Blocks\":false", {{"GetCreateBlocks", "false"}}},
      {"\"HLALL\":\"\"", {{"GetHandleAllLayers", "true"}}},
      {"\"handlelayers\":\"*all*\"", {{"GetHandleAllLayers", "true"}, {"GetHandleLayers", ""}}},
      {"\"handlelayer\":\"A;B\"", {{"GetHandleAllLayers", "false"}, {"GetHandleLayers", "A;B"}}},
      {"\"HB\":false", {{"GetHandleBased", "false"}}},
      {"\"HANDLEBASED\":\"\"", {{"GetHandleBased", "true"}}},
      {"\"LA\":\"\",\"AllLayers\":\"yes\",\"BL\":true", {{"GetListArea", "true"}, {"GetAllLayers", "true"}, {"GetBreakByLayer", "true"}}},
      {"\"ToolTip\":true", {{"GetToolTip", "true"}, {"HasToolTip", "true"}}},
      {"\"ToolTip\":\"\",\"ToolTip\":false", {{"GetToolTip", "false"}, {"HasToolTip", "false"}}},
      {"\"CheckClosed\":false", {{"GetCheckClosed", "true"}}},
  });
}

// Deny finds its words in any case and in shortened form, so "Ed" and "co" are enough. One element
// that is not a string, as the 3 after "edit", voids the whole array. A later PreventPrint false
// takes back what Deny set.
TEST(JsonGeneral, RasterPdfAndWatermark)
{
  // Watermark positions are kept as text: the number 12.5 is written with six decimals, the
  // integer 12 without any, and "left" passes unchanged. The text style is reached through "WM
  // _Font", with the blank, or "WM_TextStyle"; "WM_Font" does not set it.
  runKeyCases({
      {"\"Brightness\":\"0.25\"", {{"GetBrightness", "0.25"}, {"HasBrightness", "true"}}},
      {"\"Brightness\":2", {{"GetBrightness", "2"}}},
      {"\"Autotrim\":\"yes\"", {{"GetAutoTrim", "true"}}},
      {"\"AU\":\"maybe\"", {{"GetAutoTrim", "false"}}},
      {"\"PageNumber\":\"3\"", {{"GetPageNumber", "3"}}},
      {"\"Author\":\"A\",\"SUBJECT\":\"S\",\"KEYWORDS\":\"K\",\"TITLE\":\"T\"",
       {{"GetAuthor", "A"}, {"GetSubject", "S"}, {"GetKeywords", "K"}, {"GetTitle", "T"}}},
      {"\"Deny\":\"hires (open\"", {{"PreventHiResPrint", "true"}, {"PreventDocOpen", "true"}}},
      {"\"Deny\":[\"Ed\",\"co\"]", {{"PreventEdit", "true"}, {"PreventCopy", "true"}}},
      {"\"Deny\":[\"edit\", 3]", {{"PreventEdit", "false"}}},
      {"\"Deny\":\"Print\",\"PreventPrint\":false", {{"PreventPrint", "false"}}},
      {"\"PreventAccessSupport\":true", {{"PreventAccessSupport", "true"}}},
      {"\"WM_Contents\":\"DRAFT\"", {{"GetWatermarkContents", "DRAFT"}}},
      {"\"WM_XPos\":12.5,\"WM_Y\":12", {{"GetWatermarkX", "12.500000"}, {"GetWatermarkY", "12"}}},
      {"\"WM_X\":\"left\"", {{"GetWatermarkX", "left"}}},
      {"\"WM_Angle\":\"90D\"", {{"GetWatermarkAngle", "90"}}},
      {"\"WM_Angle\":90", {{"GetWatermarkAngle", "90"}}},
      {"\"WM_Anchor\":\"1F\",\"WM_Layout\":\"L1\"", {{"GetWatermarkAnchor", "1F"}, {"GetWatermarkLayout", "L1"}}},
      {"\"WM _Font\":\"Standard\"", {{"GetWatermarkTextStyle", "Standard"}}},
      {"\"WM_Font\":\"Standard\"", {{"GetWatermarkTextStyle", ""}}},
      {"\"WM_TextStyle\":\"Bold\"", {{"GetWatermarkTextStyle", "Bold"}}},
      {"\"WM_RGB\":\"1,2,3\",\"WM_Color\":3", {{"GetWatermarkRGB", "1,2,3"}, {"GetWatermarkColor", "3"}}},
      {"\"WM_Color\":\"4\"", {{"GetWatermarkColor", "4"}}},
      {"\"WM_Height\":\"2.5\"", {{"GetWatermarkHeight", "2.5"}}},
  });
  const Dump dump = dumpOfGeneral("\"WM_Angle\":\"90d\"");
  // A lower-case d converts degrees to radians, while the "90D" in the table above stays 90. The
  // factor must be this rounded one: 90 * 0.017453 is 1.57077, and the exact half pi of about
  // 1.570796 would miss the tolerance.
  EXPECT_NEAR(std::stod(dump.get("GetWatermarkAngle")), 90 * 0.017453, 1e-12);
}

// The same settings through an option and through an equivalent "General" key.
TEST(JsonGeneral, EqualsTheOptions)
{
  // Each case holds the options, the equivalent members and the settings to compare. No expected
  // values are given, so a mistake common to both ways goes unnoticed here; the tables above fix
  // the values. SVGTOL=0.1 is there to be overwritten: the key side never sets it, so the
  // tolerances agree only if STROKEALL replaces it.
  const std::vector<std::tuple<Args, std::string, std::vector<std::string>>> cases = {
      {{"-F=SVGZ"}, "\"Format\":\"svgz\"", {"GetFormat", "GetMinLineWidth"}},
      {{"-TREATAS=dgn"}, "\"TREATAS\":\"DGN\"", {"GetTreatAs"}},
      {{"-LOG=/tmp/r.log"}, "\"Log\":\"/tmp/r.log\"", {"GetLog", "GetLogFileName"}},
      {{"-savedxf", "-savedwg"}, "\"savedxf\":true,\"savedwg\":\"\"", {"GetSaveDxf", "GetSaveDwg"}},
      {{"-OL", "-Q", "-NETWORK"}, "\"OL\":true,\"Q\":\"\",\"NETWORK\":\"on\"", {"GetOutputList", "GetQuiet", "GetNetwork"}},
      {{"-RX=^a"}, "\"Regex\":\"^a\"", {"GetRegex"}},
      {{"-VER=5"}, "\"VER\":5", {"GetVersion"}},
      {{"-WKSP=w.wsp"}, "\"WKSP\":\"w.wsp\"", {"GetWorkspaceFile"}},
      {{"-RPATH=/r"}, "\"RPath\":\"/r\"", {"GetRasterPath"}},
      {{"-LAYOUT=L1 (Uninitialized)"}, "\"Layout\":\"L1 (Uninitialized)\"", {"GetLayoutName"}},
      {{"-VIEW=3"}, "\"View\":3", {"GetViewName", "GetSpaceMode"}},
      {{"-BASIC"}, "\"SpaceMode\":\"BASIC\"", {"GetViewName", "GetSpaceMode"}},
      {{"-ALL"}, "\"SpaceMode\":\"\"", {"GetViewName", "GetSpaceMode"}},
      {{"-LAYOUTSONLY"}, "\"SP\":\"OnlyLayouts\"", {"GetViewName", "GetSpaceMode"}},
      {{"-EXTENTS"}, "\"EXTENTS\":true", {"GetZoomExtents"}},
      {{"-SIZE=800"}, "\"RSZ\":800.7", {"GetWidth", "GetHeight", "GetDefaultSize"}},
      {{"-WIDTH=640"}, "\"WIDTH\":\"640\"", {"GetWidth", "GetHeight", "GetDefaultSize"}},
      {{"-MARGIN=5"}, "\"MA\":5", {"GetMargin"}},
      {{"-ORNT=0"}, "\"Orientation\":\"Portrait\"", {"GetOrientation"}},
      {{"-ROT=90"}, "\"Rotation\":90", {"GetRotation"}},
      {{"-UNITS=dm"}, "\"UNIT\":\"DM\"", {"GetUnits"}},
      {{"-MILES"}, "\"UNITS\":\"miles\"", {"GetUnits"}},
      {{"-A3"}, "\"A3\":\"\"", {"GetDrawingSize", "GetDrawingSizeMode"}},
      {{"-A3"}, "\"DIN\":\"a3\"", {"GetDrawingSize", "GetDrawingSizeMode"}},
      {{"-USC"}, "\"UCA\":\"\"", {"GetDrawingSize", "GetDrawingSizeMode"}},
      {{"-B=grey"}, "\"background\":\"GREY\"", {"GetBackground"}},
      {{"-BW"}, "\"BW\":true", {"GetColorMode"}},
      {{"-GREY"}, "\"GRAY\":\"\"", {"GetColorMode"}},
      {{"-ML=0.3"}, "\"MinimumLineWidth\":\"0.3\"", {"GetMinLineWidth"}},
      {{"-ML=0.3"}, "\"ML\":0.3", {"GetMinLineWidth"}},
      {{"-LTD=0.5"}, "\"LTD\":0.5", {"GetLineTypeDivisor"}},
      {{"-LWS=2"}, "\"LW\":2", {"GetLineWidthScale"}},
      {{"-HIRES"}, "\"HIRES\":\"\"", {"GetHighPrecision"}},
      {{"-SH=SOLID"}, "\"SH\":\"SOLID\"", {"GetSolidHatch"}},
      {{"-FONT=V", "-ITALIC=W"}, "\"Font\":\"V\",\"ITALIC\":\"W\"", {"GetDefaultFont", "GetDefaultItalicFont"}},
      {{"-LANG=ja"}, "\"language\":\"Japanese\"", {"GetLanguage"}},
      {{"-CP=ANSI_1250"}, "\"CP\":\"ANSI_1250\"", {"GetCodePage"}},
      {{"-STROKE"}, "\"StrokeText\":true", {"GetStrokeText"}},
      {{"-SVGTOL=0.1", "-STROKEALL"}, "\"StrokeAllShx\":\"\"", {"GetStrokeAllShx", "gSvgTolerance"}},
      {{"-KD"}, "\"KeepDgnText\":\"\"", {"GetKeepDgnText"}},
      {{"-NOTS"}, "\"NOTEXTSCALE\":\"yes\"", {"GetTextScale"}},
      {{"-TEXTONLY"}, "\"TextOnly\":false", {"GetTextOnly"}},
      {{"-T2M"}, "\"T2M\":\"x\"", {"gT2M"}},
      {{"-TLPOSTFIX=_d"}, "\"TLPOSTFIX\":\"_d\"", {"gDupePostfix"}},
      {{"-POSTFIX"}, "\"POSTFIX\":true", {"GetPostfix"}},
      {{"-CLEAN=off"}, "\"Clean\":\"ignore\"", {"gClean"}},
      {{"-BLOCKNAME=R", "-AK=K", "-BNL=L", "-TAG=T"}, "\"BLOCKNAME\":\"R\",\"ATTRIBUTEKEY\":\"K\",\"BNL\":\"L\",\"TAG\":\"T\"",
       {"GetBlockName", "GetAttributeKey", "GetBlockNameLayer", "GetAttributeName"}},
      {{"-BATTR"}, "\"BATTR\":\"\"", {"GetBlankAttributes"}},
      {{"-IA"}, "\"ia\":\"\"", {"GetAllAttributes"}},
      {{"-IB=a;b"}, "\"IB\":\"a;b\"", {"GetIgnoreBlocks"}},
      {{"-NOBLOCKS"}, "\"NoBlocks\":\"\"", {"GetCreateBlocks"}},
      {{"-BLOCKS=no"}, "\"CreateBlocks\":\"no\"", {"GetCreateBlocks"}},
      {{"-HLALL"}, "\"HLALL\":\"\"", {"GetHandleAllLayers", "GetHandleLayers"}},
      {{"-HL=A"}, "\"handlelayers\":\"A\"", {"GetHandleAllLayers", "GetHandleLayers"}},
      {{"-HB", "-LA", "-AL", "-BL"}, "\"HB\":true,\"LA\":\"\",\"AllLayers\":\"yes\",\"BL\":\"\"",
       {"GetHandleBased", "GetListArea", "GetAllLayers", "GetBreakByLayer"}},
      {{"-TT"}, "\"ToolTip\":true", {"GetToolTip", "HasToolTip"}},
      {{"-CHECKCLOSED"}, "\"CheckClosed\":false", {"GetCheckClosed"}},
      {{"-BR=0.25"}, "\"Brightness\":0.25", {"GetBrightness", "HasBrightness"}},
      {{"-AU"}, "\"Autotrim\":\"yes\"", {"GetAutoTrim"}},
      {{"-PG=4"}, "\"PageNumber\":4", {"GetPageNumber"}},
      {{"-AUTHOR=me", "-SUBJECT=s", "-KEYWORDS=k", "-TITLE=t"},
       "\"Author\":\"me\",\"SUBJECT\":\"s\",\"KEYWORDS\":\"k\",\"TITLE\":\"t\"",
       {"GetAuthor", "GetSubject", "GetKeywords", "GetTitle"}},
      {{"-DENY=hires (open)"}, "\"Deny\":\"hires (open)\"", {"PreventHiResPrint", "PreventDocOpen"}},
      {{"-DENY=Ed,co"}, "\"Deny\":[\"Ed\",\"co\"]", {"PreventEdit", "PreventCopy"}},
      {{"-WM_CONTENTS=X"}, "\"WM_Contents\":\"X\"", {"GetWatermarkContents"}},
      {{"-WM_X=12.5", "-WM_Y=3"}, "\"WM_XPos\":\"12.5\",\"WM_Y\":3", {"GetWatermarkX", "GetWatermarkY"}},
      {{"-WM_ANGLE=90d"}, "\"WM_Angle\":\"90d\"", {"GetWatermarkAngle"}},
      {{"-WM_ANCHOR=1F", "-WM_LAYOUT=L"}, "\"WM_Anchor\":\"1F\",\"WM_Layout\":\"L\"", {"GetWatermarkAnchor", "GetWatermarkLayout"}},
      {{"-WM_TEXTSTYLE=S"}, "\"WM _Font\":\"S\"", {"GetWatermarkTextStyle"}},
      {{"-WM_COLOR=3"}, "\"WM_Color\":3", {"GetWatermarkColor"}},
      {{"-WM_RGB=255,0,0"}, "\"WM_RGB\":\"255,0,0\"", {"GetWatermarkRGB"}},
      {{"-WM_HEIGHT=2"}, "\"WM_Height\":2", {"GetWatermarkHeight"}},
  };
  for (const auto& [options, members, names] : cases) {
    // The same input and output names as in dumpOfDocument, so that the two runs differ only in
    // how the setting arrives.
    Args args = {"in.dwg", "o.svg"};
    args.insert(args.end(), options.begin(), options.end());
    const Dump byOption = runDump(args);
    const Dump byKey = dumpOfGeneral(members);
    // Only the listed settings are compared. A key that begins to affect another setting needs
    // that name added to its case.
    for (const std::string& name : names)
      EXPECT_EQ(byKey.get(name), byOption.get(name)) << name << ": " << options[0] << " / " << members;
  }
}

}  // namespace
