/*
 * Checks what a translator looks up in a drawing: whether a layer is shown, and which font file a
 * text style names. The layer lookup reads the process-wide g_Database, while LoadTextStyleFonts
 * takes its drawing as an argument.
 */
#include <gtest/gtest.h>

#include "JobTables.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdDbSymbolTable.h"
#include "TestSupport.h"

namespace {
void addLayer(OdDbDatabase& db, const char* name, bool off, bool frozen, bool plottable) {
  // Opened for writing because adding a record changes the table.
  OdSmartPtr<OdDbLayerTable> table = OdDbLayerTable::cast(db.getLayerTableId().safeOpenObject(OdDb::kForWrite).get());
  OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
  layer->setName(OdString(name));
  layer->setIsOff(off);
  layer->setIsFrozen(frozen);
  layer->setIsPlottable(plottable);
  table->add(layer.get());
}

void addStyle(OdDbDatabase& db, const char* name, const char* file) {
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::cast(db.getTextStyleTableId().safeOpenObject(OdDb::kForWrite).get());
  OdSmartPtr<OdDbTextStyleTableRecord> style = OdDbTextStyleTableRecord::createObject();
  style->setName(OdString(name));
  style->setFileName(OdString(file));
  table->add(style.get());
}
}  // namespace

TEST(DrawingLookUps, LayerOnAndPlottable) {
  OdDbHostAppServices services;
  g_Database = services.createDatabase(true);
  addLayer(*g_Database, "Shown", false, false, true);
  addLayer(*g_Database, "Off", true, false, true);
  addLayer(*g_Database, "Frozen", false, true, true);
  addLayer(*g_Database, "NoPlot", false, false, false);
  // Names match regardless of case. Layers that are off or frozen fail the check but still report
  // as plottable; NoPlot fails both.
  struct Case {
    const wchar_t* name;
    int result;
    unsigned char plottable;
  } cases[] = {{L"Shown", 1, 1}, {L"shown", 1, 1}, {L"Off", 0, 1}, {L"Frozen", 0, 1}, {L"NoPlot", 0, 0}};
  TRANS_BASE2 t;
  for (const Case& c : cases) {
    EXPECT_EQ(t.IsLayerOnAndPlottable(c.name), c.result) << OdAnsiString(OdString(c.name)).c_str();
    // Reports on the layer of the preceding lookup, so it has to follow that call.
    EXPECT_EQ(t.GetLayerPlottable(), c.plottable);
  }
  EXPECT_EQ(t.IsLayerOnAndPlottable(L"Missing"), 0);
  // Releases the drawing while the local services object still exists, then checks that a lookup
  // without a drawing returns 0.
  g_Database = OdDbDatabasePtr();
  EXPECT_EQ(t.IsLayerOnAndPlottable(L"Shown"), 0);
}

TEST(DrawingLookUps, TextStyleFonts) {
  OdDbHostAppServices services;
  OdDbDatabasePtr db = services.createDatabase(true);
  addStyle(*db, "Titles", "romant.shx");
  TRANS_BASE2 t;
  t.LoadTextStyleFonts(db.get());
  OdString file;
  // The style was added as "Titles", so this lookup ignores case too.
  EXPECT_EQ(t.FindTextStyleFont(L"TITLES", file), 1);
  EXPECT_TRUE(file == L"romant.shx");
}
