// DXF fixtures of the vector road's tests, written compactly: "code value" pairs separated by '|'.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OdDbModel.h"
#include "OdDxfCodec.h"
#include "OdStreamBuf.h"
#include "ProcessRunner.h"
#include "VecDump.h"

inline std::string dxfText(const std::string& compact) { return vecdumpDxfText(compact); }

inline OdDbDatabasePtr readFixture(const std::string& compact) {
  odRegisterDxfCodec();
  static OdStaticRxObject<OdDbHostAppServices> services;
  OdSmartPtr<OdMemoryStream> s = OdMemoryStream::createCopy(dxfText(compact), OdString("fixture.dxf"));
  return services.readFile(s.get());
}

// Runs the program under test; the font libraries keep caches for the process's life, and leaks
// are not what these runs test.
inline RunResult runVector(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {QX_VECTOR_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv, {"ASAN_OPTIONS=detect_leaks=0"});
}

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFixture(const std::string& path, const std::string& compact) {
  std::ofstream(path, std::ios::binary) << dxfText(compact);
}

// Layers 0, WALLS (frozen) and OFFL (off); a block "SQ" holding a closed 5 x 2.5 polyline on
// WALLS, referenced with scales 2 and 3; a closed 10 x 10 polyline on OFFL; a line.
inline const char* kAreaDrawing =
    "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|9 $INSUNITS|70 4|0 ENDSEC|"
    "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 3|"
    "0 LAYER|5 10|2 0|70 0|62 7|6 CONTINUOUS|"
    "0 LAYER|5 11|2 WALLS|70 1|62 1|6 CONTINUOUS|"
    "0 LAYER|5 12|2 OFFL|70 0|62 -5|6 CONTINUOUS|"
    "0 ENDTAB|0 ENDSEC|"
    "0 SECTION|2 BLOCKS|0 BLOCK|8 0|2 SQ|70 0|10 0|20 0|30 0|3 SQ|"
    "0 LWPOLYLINE|5 20|8 WALLS|90 4|70 1|10 0|20 0|10 5|20 0|10 5|20 2.5|10 0|20 2.5|"
    "0 ENDBLK|8 0|0 ENDSEC|"
    "0 SECTION|2 ENTITIES|"
    "0 INSERT|5 30|8 0|2 SQ|10 100|20 0|30 0|41 2|42 3|43 1|"
    "0 LWPOLYLINE|5 31|8 OFFL|90 4|70 1|10 0|20 0|10 10|20 0|10 10|20 10|10 0|20 10|"
    "0 LINE|5 32|8 0|10 0|20 0|30 0|11 1|21 1|31 0|"
    "0 ENDSEC|";

// Two GPS markers (block "GPS" with one attribute) at (0, 0) and (1000, 500); one more marker on
// another layer and attribute texts that do not count.
inline std::string gpsDrawing(const std::string& markerLayer, const std::string& secondPosition) {
  return "0 SECTION|2 HEADER|9 $ACADVER|1 AC1009|0 ENDSEC|"
         "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 2|"
         "0 LAYER|2 0|70 0|62 7|6 CONTINUOUS|"
         "0 LAYER|2 " + markerLayer + "|70 0|62 1|6 CONTINUOUS|"
         "0 ENDTAB|0 ENDSEC|"
         "0 SECTION|2 BLOCKS|0 BLOCK|8 0|2 GPS|70 2|10 0|20 0|30 0|3 GPS|"
         "0 ATTDEF|8 0|10 0|20 0|30 0|40 1|1 |3 P|2 LL|70 0|"
         "0 CIRCLE|8 0|10 0|20 0|30 0|40 1|0 ENDBLK|8 0|0 ENDSEC|"
         "0 SECTION|2 ENTITIES|"
         "0 INSERT|8 " + markerLayer + "|66 1|2 GPS|10 0|20 0|30 0|"
         "0 ATTRIB|8 0|10 0|20 0|30 0|40 1|1 40.0,-75.0|2 LL|70 0|"
         "0 ATTRIB|8 0|10 0|20 0|30 0|40 1|1 40.1|2 ONE|70 0|"
         "0 SEQEND|8 0|"
         "0 INSERT|8 " + markerLayer + "|66 1|2 GPS|10 " + secondPosition + "|30 0|"
         "0 ATTRIB|8 0|10 0|20 0|30 0|40 1|1 40.5,-74.0|2 LL|70 0|"
         "0 ATTRIB|8 0|10 0|20 0|30 0|40 1|1 1,2,3|2 THREE|70 0|"
         "0 SEQEND|8 0|"
         "0 INSERT|8 0|66 1|2 GPS|10 5000|20 5000|30 0|"
         "0 ATTRIB|8 0|10 0|20 0|30 0|40 1|1 80.0,80.0|2 LL|70 0|"
         "0 SEQEND|8 0|"
         "0 LINE|8 0|10 0|20 0|30 0|11 1000|21 500|31 0|"
         "0 ENDSEC|";
}

// A layout (written by a program that makes no overall viewport) whose two viewports are numbered
// 2 and 3, both looking at the one line of model space, and a title text on the paper.
inline const char* kLayoutWithoutOverallViewport =
    "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|9 $HANDSEED|5 100|0 ENDSEC|"
    "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 1|0 LAYER|5 10|2 0|70 0|62 7|6 CONTINUOUS|0 ENDTAB|0 TABLE|2 BLOCK_RECORD|5 1|70 2|0 BLOCK_RECORD|5 1F|100 AcDbSymbolTableRecord|100 AcDbBlockTableRecord|2 *Model_Space|340 22|0 BLOCK_RECORD|5 1B|100 AcDbSymbolTableRecord|100 AcDbBlockTableRecord|2 *Paper_Space|340 1E|0 ENDTAB|0 ENDSEC|"
    "0 SECTION|2 BLOCKS|0 BLOCK|5 20|330 1F|100 AcDbEntity|8 0|100 AcDbBlockBegin|2 *Model_Space|70 0|10 0|20 0|30 0|3 *Model_Space|0 ENDBLK|5 21|330 1F|100 AcDbEntity|8 0|100 AcDbBlockEnd|0 BLOCK|5 1C|330 1B|100 AcDbEntity|67 1|8 0|100 AcDbBlockBegin|2 *Paper_Space|70 0|10 0|20 0|30 0|3 *Paper_Space|0 ENDBLK|5 1D|330 1B|100 AcDbEntity|67 1|8 0|100 AcDbBlockEnd|0 ENDSEC|"
    "0 SECTION|2 ENTITIES|0 LINE|5 40|330 1F|100 AcDbEntity|8 0|100 AcDbLine|10 0|20 0|30 0|11 10|21 10|31 0|0 VIEWPORT|5 30|330 1B|100 AcDbEntity|67 1|8 0|100 AcDbViewport|10 50|20 50|30 0|40 80|41 80|68 1|69 2|12 5|22 5|45 12|0 TEXT|5 32|330 1B|100 AcDbEntity|67 1|8 0|100 AcDbText|10 10|20 95|30 0|40 3|1 title|100 AcDbText|0 VIEWPORT|5 31|330 1B|100 AcDbEntity|67 1|8 0|100 AcDbViewport|10 150|20 50|30 0|40 80|41 80|68 2|69 3|12 5|22 5|45 12|0 ENDSEC|"
    "0 SECTION|2 OBJECTS|0 DICTIONARY|5 C|330 0|100 AcDbDictionary|3 ACAD_LAYOUT|350 1A|0 DICTIONARY|5 1A|330 C|100 AcDbDictionary|3 Layout1|350 1E|3 Model|350 22|0 LAYOUT|5 1E|330 1A|100 AcDbPlotSettings|1 |2 none|4 |6 |40 0|41 0|42 0|43 0|44 200|45 100|46 0|47 0|48 0|49 0|140 0|141 0|142 1|143 1|70 0|72 1|73 0|74 5|7 |75 16|147 1|148 0|149 0|100 AcDbLayout|1 Layout1|70 1|71 1|10 0|20 0|11 200|21 100|12 0|22 0|32 0|14 0|24 0|34 0|15 200|25 100|35 0|146 0|13 0|23 0|33 0|16 1|26 0|36 0|17 0|27 1|37 0|76 0|330 1B|0 LAYOUT|5 22|330 1A|100 AcDbPlotSettings|1 |2 none|4 |6 |40 0|41 0|42 0|43 0|44 0|45 0|46 0|47 0|48 0|49 0|140 0|141 0|142 1|143 1|70 0|72 1|73 0|74 0|7 |75 0|147 1|148 0|149 0|100 AcDbLayout|1 Model|70 1|71 0|10 0|20 0|11 12|21 9|12 0|22 0|32 0|14 0|24 0|34 0|15 0|25 0|35 0|146 0|13 0|23 0|33 0|16 1|26 0|36 0|17 0|27 1|37 0|76 0|330 1F|0 ENDSEC|";

// A 10 x 10 wipeout at the origin on layer 0 (colour 7), then the entities of `after`, then the
// sections of `more` (an OBJECTS section with ACAD_WIPEOUT_VARS, say).
inline std::string wipeoutDrawing(const std::string& after, const std::string& more) {
  return "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|"
         "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 1|0 LAYER|5 10|2 0|70 0|62 7|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|"
         "0 SECTION|2 ENTITIES|"
         "0 WIPEOUT|5 20|100 AcDbEntity|8 0|100 AcDbRasterImage|90 0|10 0|20 0|30 0|11 10|21 0|31 0|"
         "12 0|22 10|32 0|13 1|23 1|70 7|280 0|281 50|282 50|283 0|71 1|91 2|14 -0.5|24 -0.5|14 0.5|24 0.5|" +
         after + "0 ENDSEC|" + more;
}
