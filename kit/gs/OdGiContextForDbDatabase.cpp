#include "OdGiContextForDbDatabase.h"

#include "OdDbDatabase.h"

OD_RX_DEFINE(OdGiContextForDbDatabase, OdRxObject, "")

OdGiContextForDbDatabase::~OdGiContextForDbDatabase() { setDatabase(nullptr); }

void OdGiContextForDbDatabase::setDatabase(OdDbDatabase* db, bool hold) {
  if (m_db && m_held) static_cast<OdRxObject*>(m_db)->release();
  m_db = db;
  m_held = hold && db;
  if (m_held) static_cast<OdRxObject*>(m_db)->addRef();
}

namespace {
OdGiContextForDbDatabase::PlotStyleLoader& plotStyleLoader() {
  static OdGiContextForDbDatabase::PlotStyleLoader loader;
  return loader;
}
}  // namespace

void OdGiContextForDbDatabase::setPlotStyleLoader(PlotStyleLoader loader) { plotStyleLoader() = std::move(loader); }

bool OdGiContextForDbDatabase::loadPlotStyleTable(OdStreamBuf* stream) {
  m_plotStyleTable = OdRxObjectPtr();
  if (!stream || !plotStyleLoader()) return false;
  m_plotStyleTable = plotStyleLoader()(*stream);
  return !m_plotStyleTable.isNull();
}
