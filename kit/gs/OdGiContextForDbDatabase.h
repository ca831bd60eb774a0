// The drawing context of a database: what views draw from.
#pragma once

#include "OdGiWorldDraw.h"
#include "OdGsDefs.h"
#include "OdRxObject.h"

class OdDbDatabase;

class OdGiContextForDbDatabase : public OdRxObject, public OdGiContext {
public:
  OD_RX_DECLARE(OdGiContextForDbDatabase)
  ~OdGiContextForDbDatabase() override;
  // holdDatabase: keep a reference so the database outlives the context.
  void setDatabase(OdDbDatabase* db, bool holdDatabase = true);
  OdDbDatabase* getDatabase() const { return m_db; }
  OdDbDatabase* database() const override { return m_db; }
  void setPaletteBackground(ODCOLORREF color) { m_paletteBackground = color; }
  ODCOLORREF paletteBackground() const override { return m_paletteBackground; }
  void setPlotGeneration(bool plot) { m_plot = plot; }
  bool isPlotGeneration() const override { return m_plot; }
  void setMaxPatternLines(unsigned n) { m_maxPatternLines = n; }
  unsigned maxPatternLines() const override { return m_maxPatternLines; }

private:
  OdDbDatabase* m_db = nullptr;
  bool m_held = false;
  ODCOLORREF m_paletteBackground = ODRGB(255, 255, 255);
  bool m_plot = false;
  unsigned m_maxPatternLines = 100000;
};
using OdGiContextForDbDatabasePtr = OdSmartPtr<OdGiContextForDbDatabase>;
