// The dynamic block a block reference's extended data names.
#include "ConversionJob.h"

#include "OdDbModel.h"

bool FindDynamicBlockName(CConversionJob* job, const OdResBuf* chain, OdString& name)
{
  if (!chain)
    return false;
  bool tagged = false;
  OdDbHandle handle;
  bool found = false;
  // Looks for the first handle that follows the tag string, then resolves it in g_Database; name
  // is written only on success.
  for (const OdResBuf* item = chain; item && !found; item = item->next().get()) {
    const int code = item->restype();
    const OdDxfValueKind kind = odDxfValueKind(code);
    if (kind == OdDxfValueKind::kHandle) {
      if (tagged) {
        handle = item->getHandle();
        found = true;
      }
    } else if (kind == OdDxfValueKind::kString) {
      // Each string sets or clears the mark, so another string between tag and handle cancels it,
      // while items of other kinds do not.
      tagged = item->getString().iCompare(L"AcDbBlockRepBtag") == 0;
    }
  }
  if (!found || g_Database.isNull())
    return false;
  const OdDbObjectId id = g_Database->getOdDbObjectId(handle);
  if (!id.isValid())
    return false;
  // The handle may belong to another kind of object, and the cast then gives null.
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(id.openObject().get());
  if (record.isNull())
    return false;
  name = record->getName();
  return true;
}
