// The job's values that the vectorizing side reads; the conversion job sets them.
#include "JobGlobals.h"

#include "OdDbSymbolTable.h"

unsigned char g_StrokeAllShx = 0;
unsigned char g_KeepDgnText = 0;
unsigned char g_HasRoomLayers = 0;
int32_t g_QuantizationMethod = 1;
OdArray<OdString> g_AttributeNames;
std::vector<std::string> g_IgnoredBlockNames;
std::map<OdString, OdString> g_AnonymousBlockNames;

// A null record gives an empty string, and a starred name missing from the map comes back
// unchanged. If the map holds "*U12" -> "Door", a record named "*U12" gives "Door" and "*U13"
// stays "*U13".
OdString GetMappedBlockName(const OdDbBlockTableRecord* record)
{
  if (!record)
    return OdString();
  const OdString name = record->getName();
  if (name.getLength() > 0 && name.getAt(0) == L'*') {
    const auto it = g_AnonymousBlockNames.find(name);
    if (it != g_AnonymousBlockNames.end())
      return it->second;
  }
  return name;
}
