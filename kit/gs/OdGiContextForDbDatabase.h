// The drawing context of a database: what views draw from.
#pragma once

#include "OdGiWorldDraw.h"
#include "OdGsDefs.h"
#include "OdRxObject.h"
#include "OdStreamBuf.h"

#include <functional>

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
  // 0: the limit in force.
  void setMaxPatternLines(std::uint64_t n) { m_maxPatternLines = n; }
  std::uint64_t maxPatternLines() const override { return m_maxPatternLines ? m_maxPatternLines : odLimits().patternLines; }
  // The plot style table views draw with (colour and line weight per colour), or null. Its
  // reader sits above the graphics system and registers itself as the loader.
  bool loadPlotStyleTable(OdStreamBuf* stream);
  void setPlotStyleTable(OdRxObjectPtr table) { m_plotStyleTable = std::move(table); }
  OdRxObject* plotStyleTable() const { return m_plotStyleTable.get(); }
  using PlotStyleLoader = std::function<OdRxObjectPtr(OdStreamBuf&)>;
  static void setPlotStyleLoader(PlotStyleLoader loader);

private:
  OdDbDatabase* m_db = nullptr;
  bool m_held = false;
  ODCOLORREF m_paletteBackground = ODRGB(255, 255, 255);
  bool m_plot = false;
  std::uint64_t m_maxPatternLines = 0;
  OdRxObjectPtr m_plotStyleTable;
};
using OdGiContextForDbDatabasePtr = OdSmartPtr<OdGiContextForDbDatabase>;
