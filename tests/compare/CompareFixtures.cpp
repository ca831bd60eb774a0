/*
 * Builds small drawings from compact item strings and reads them back through the real file
 * codecs, so the tests work on databases loaded as a file would be. A string of items becomes DXF
 * text, the text goes into a memory stream, and the host services, shared by all reads, turn it
 * into a database. Tests then look entities up by handle, which stays the same across the two
 * versions of the fixture.
 */
#include "CompareFixtures.h"

#include <sstream>

#include "OdDbHostAppServices.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"
#include "OdStreamBuf.h"

// Splits each item at its first space into a code line and a value line: "2 *D1" becomes "2" and
// "*D1". A value may hold further spaces but no '|', and "1 " gives an empty value. The closing
// EOF is added here, so callers must not supply one.
std::string dxfFromItems(const std::string& items) {
  std::string out;
  std::stringstream in(items);
  std::string item;
  while (std::getline(in, item, '|')) {
    if (item.empty()) continue;
    const std::size_t sp = item.find(' ');
    out += item.substr(0, sp) + "\n" + (sp == std::string::npos ? "" : item.substr(sp + 1)) + "\n";
  }
  return out + "0\nEOF\n";
}

namespace {
// The codecs are registered before the services are handed out, so no caller can read a file
// without them.
OdDbHostAppServices& services() {
  odRegisterDxfCodec();
  odRegisterDwgCodec();
  static OdStaticRxObject<OdDbHostAppServices> s;
  return s;
}
}  // namespace

OdDbDatabasePtr readDxfText(const std::string& text) {
  OdSmartPtr<OdMemoryStream> s = OdMemoryStream::createCopy(text, OdString("fixture.dxf"));
  return services().readFile(s.get());
}

OdDbDatabasePtr readDrawingFile(const std::string& path) { return services().readFile(OdString(path.c_str())); }

std::string versionDrawing(bool n) {
  return dxfFromItems(
      "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|9 $HANDSEED|5 400|0 ENDSEC|"
      "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 3|"
      "0 LAYER|5 10|2 0|70 0|62 7|6 CONTINUOUS|"
      "0 LAYER|5 11|2 WALLS|70 0|62 1|6 CONTINUOUS|"
      "0 LAYER|5 12|2 HIDDEN|70 0|62 -5|6 CONTINUOUS|"
      "0 ENDTAB|"
      "0 TABLE|2 BLOCK_RECORD|70 5|0 BLOCK_RECORD|5 1F|2 *Model_Space|0 BLOCK_RECORD|5 1B|2 *Paper_Space|"
      "0 BLOCK_RECORD|5 2A|2 B|0 BLOCK_RECORD|5 2B|2 TAG|0 BLOCK_RECORD|5 2C|2 *D1|0 ENDTAB|0 ENDSEC|"
      "0 SECTION|2 BLOCKS|"
      "0 BLOCK|5 20|8 0|2 B|70 0|10 0|20 0|30 0|3 B|"
      "0 CIRCLE|5 21|8 0|10 0|20 0|30 0|40 1|" +
      std::string(n ? "0 LINE|5 22|8 0|10 0|20 0|30 0|11 5|21 0|31 0|" : "") +
      "0 ENDBLK|5 23|8 0|"
      "0 BLOCK|5 24|8 0|2 TAG|70 2|10 0|20 0|30 0|3 TAG|"
      "0 ATTDEF|5 25|8 0|10 0|20 0|30 0|40 1|1 |3 P|2 NO|70 0|"
      "0 ENDBLK|5 26|8 0|"
      "0 BLOCK|5 27|8 0|2 *D1|70 1|10 0|20 0|30 0|3 *D1|"
      "0 LINE|5 28|8 0|10 0|20 -5|30 0|11 10|21 -5|31 0|"
      "0 ENDBLK|5 29|8 0|"
      "0 ENDSEC|"
      "0 SECTION|2 ENTITIES|"
      "0 LINE|5 30|8 WALLS|10 0|20 0|30 0|11 10|21 " + std::string(n ? "3" : "0") + "|31 0|" +
      std::string(n ? "" : "0 CIRCLE|5 31|8 0|10 20|20 0|30 0|40 2|") +
      "0 INSERT|5 32|8 0|66 1|2 TAG|10 30|20 0|30 0|"
      "0 ATTRIB|5 33|8 0|10 30|20 0|30 0|40 1|1 " + std::string(n ? "A-2" : "A-1") + "|2 NO|70 0|"
      "0 SEQEND|5 34|8 0|"
      "0 DIMENSION|5 35|8 0|2 *D1|10 10|20 -5|30 0|11 5|21 -4|31 0|70 33|1 |3 STANDARD|"
      "13 0|23 0|33 0|14 10|24 0|34 0|"
      "0 INSERT|5 36|8 0|2 B|10 50|20 0|30 0|"
      "0 LINE|5 37|8 HIDDEN|10 0|20 10|30 0|11 10|21 10|31 0|"
      "0 3DFACE|5 39|8 0|10 0|20 30|30 0|11 5|21 30|31 0|12 5|22 35|32 0|13 0|23 35|33 0|" +
      std::string(n ? "0 TEXT|5 38|8 0|10 0|20 20|30 0|40 2|1 hello|" : "") +
      "0 ENDSEC|");
}

// The handle is hexadecimal text, as in the DXF itself.
OdSmartPtr<OdDbEntity> entityOf(OdDbDatabase* db, const char* handle) {
  return odDbOpen<OdDbEntity>(db->getOdDbObjectId(OdDbHandle(std::string_view(handle))));
}

std::string layerOf(OdDbDatabase* db, const char* handle) {
  OdSmartPtr<OdDbEntity> e = entityOf(db, handle);
  // A missing entity gives a text that is no layer name here, so the test fails with a readable
  // message.
  return e ? e->layer().toUtf8() : std::string("<none>");
}
