// The few look-ups of the translator that read the working drawing.
#include "OdDbDatabase.h"
#include "OdDbModel.h"
#include "OdDbSymbolTable.h"
#include "JobTables.h"
#include "LayerSwitch.h"
#include "TRANS_BASE2.h"

int TRANS_BASE2::IsLayerOnAndPlottable(const OdString& name) {
  try {
    if (g_Database.isNull()) return 0;
    OdSmartPtr<OdDbLayerTable> table = OdDbLayerTable::cast(g_Database->getLayerTableId().openObject(OdDb::kForRead).get());
    if (table.isNull()) return 0;
    OdDbObjectId id = table->getAt(name);
    if (id.isNull()) return 0;
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::cast(id.openObject(OdDb::kForRead).get());
    if (layer.isNull()) return 0;
    m_layerPlottable = layer->isPlottable() ? 1 : 0;
    return (!layer->isFrozen() && !layer->isOff() && layer->isPlottable()) ? 1 : 0;
  } catch (const OdError&) {
    return 0;
  }
}

bool TRANS_BASE2::IsLayerShown(const OdString& name) {
  if (!m_layersOn.empty()) return layerListNames(m_layersOn, name);
  if (!m_layersOff.empty()) return !layerListNames(m_layersOff, name);
  bool shown = IsLayerOnAndPlottable(name) != 0;
  if (layerListNames(m_partialOn, name)) shown = true;
  if (layerListNames(m_partialOff, name)) shown = false;
  return shown;
}

void TRANS_BASE2::LoadTextStyleFonts(OdDbDatabase* database) {
  m_textStyleFonts.clear();
  if (!database) return;
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::cast(database->getTextStyleTableId().openObject(OdDb::kForRead).get());
  if (table.isNull()) return;
  for (OdDbObjectId id : table->recordIds()) {
    OdSmartPtr<OdDbTextStyleTableRecord> style = OdDbTextStyleTableRecord::cast(id.openObject(OdDb::kForRead).get());
    if (style.isNull()) continue;
    AddTextStyleFont(style->getName(), style->fileName());
  }
}
