// The type data of entities for the DWG writer: one dispatcher over the kinds' field
// descriptions (DwgFields.h).
#pragma once

#include <string>

#include "DwgFieldIo.h"
#include "OdCodePage.h"

class OdDbEntity;

// The field writer of the file writer: text goes out in the drawing's code page before R2007
// (characters the code page lacks as "\U+XXXX", which the readers turn back).
class DwgObjectFieldWriter : public DwgFieldWriter {
public:
  DwgObjectFieldWriter(DwgBitWriter& data, DwgBitWriter& handles, DwgBitWriter* strings, OdCodePageId codePage)
      : DwgFieldWriter(data, handles, strings), m_codePage(codePage) {}

  void TV(const std::string& s);
  // A text closed by a zero byte before R2007 (counted in its length), as AutoCAD writes some
  // objects' texts.
  void TVwithZero(const std::string& s);

private:
  OdCodePageId m_codePage;
};

// Text of the model (UTF-8) in the form a string of `version` holds: UTF-8 from R2007 on
// (the bit writer makes it UTF-16), the code page's bytes before.
std::string dwgTextForVersion(const std::string& utf8, DwgVersion version, OdCodePageId codePage);

// The kind an entity is written as: a fixed type of DwgObjects.h or a class kind of
// DwgDecode.h; 0 when its kind has no field description yet.
int dwgEntityWriteKind(const OdDbEntity& e);
// Writes the type data of `e` as `kind` (from dwgEntityWriteKind). False for a kind without
// a description.
bool dwgWriteEntityFields(DwgObjectFieldWriter& io, OdDbEntity& e, int kind);
