// Layer switching on a drawing database.
#include "LayerSwitch.h"

#include <cctype>
#include <cwctype>
#include <fstream>

#include "Log.h"
#include "OdDbModel.h"
#include "StringUtils.h"

namespace {

// Every layer record of the table, opened for writing, erased ones skipped; a fresh walk each call
// so that a later step sees what an earlier one did.
std::vector<OdDbLayerTableRecordPtr> layersForWrite(OdDbDatabase& db) {
  OdDbLayerTablePtr table = db.getLayerTableId().safeOpenObject(OdDb::kForWrite);
  std::vector<OdDbLayerTableRecordPtr> layers;
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(it->getRecord(OdDb::kForWrite).get());
    if (!layer.isNull()) layers.push_back(layer);
  }
  return layers;
}

int switchListed(OdDbDatabasePtr db, const OdString& layerList, std::vector<LayerStateRecord>& records, bool reset,
                 bool on) {
  traceMessage(on ? "Set Layers On" : "Set Layers Off");
  const std::vector<OdString> items = layerListItems(layerList);
  if (reset) {
    for (const OdDbLayerTableRecordPtr& layer : layersForWrite(*db)) layer->setIsOff(on);
    for (LayerStateRecord& record : records) record.on = on ? 0 : 1;
  }
  for (const OdString& item : items) {
    bool found = false;
    for (const OdDbLayerTableRecordPtr& layer : layersForWrite(*db)) {
      if (layer->getName().iCompare(item) != 0) continue;
      layer->setIsOff(!on);
      if (on) layer->setIsFrozen(false);
      found = true;
    }
    if (!found) traceValue("Unable to find Layer", item);
    for (LayerStateRecord& record : records)
      if (record.name.iCompare(item) == 0) record.on = on ? 1 : 0;
  }
  return 0;
}

int switchAll(OdDbDatabasePtr db, std::vector<LayerStateRecord>& records, bool on) {
  traceMessage(on ? "Set All Layers On" : "Set All Layers Off");
  for (const OdDbLayerTableRecordPtr& layer : layersForWrite(*db)) layer->setIsOff(!on);
  for (LayerStateRecord& record : records) record.on = on ? 1 : 0;
  return 0;
}

// Lower-cased byte by byte, then blanks (' ' only) removed at both ends.
std::string stateLine(std::string line) {
  for (char& c : line) c = char(std::tolower(static_cast<unsigned char>(c)));
  return trim(line);
}

enum class StateMode { kNone, kExclusiveOn, kExclusiveOff, kPartialOn, kPartialOff };

StateMode headerMode(const std::string& line) {
  if (line.find("[on]") != std::string::npos) return StateMode::kExclusiveOn;
  if (line.find("[off]") != std::string::npos) return StateMode::kExclusiveOff;
  for (const char* word : {"[part on]", "[parton]", "[partial on]", "[force on]"})
    if (line.find(word) != std::string::npos) return StateMode::kPartialOn;
  for (const char* word : {"[part off]", "[partoff]", "[partial off]", "[force off]"})
    if (line.find(word) != std::string::npos) return StateMode::kPartialOff;
  return StateMode::kNone;
}

}  // namespace

std::vector<OdString> layerListItems(const OdString& list) {
  std::vector<OdString> items;
  const std::wstring text = list.c_str();
  std::size_t start = 0;
  while (true) {
    const std::size_t pos = text.find(L';', start);
    std::wstring item = text.substr(start, pos == std::wstring::npos ? std::wstring::npos : pos - start);
    std::size_t first = 0, last = item.size();
    while (first < last && std::iswspace(wint_t(item[first]))) ++first;
    while (last > first && std::iswspace(wint_t(item[last - 1]))) --last;
    items.push_back(OdString(item.substr(first, last - first).c_str()));
    if (pos == std::wstring::npos) break;
    start = pos + 1;
  }
  return items;
}

bool layerListNames(const std::vector<OdString>& items, const OdString& layerName) {
  for (const OdString& item : items)
    if (layerName.iCompare(item) == 0) return true;
  return false;
}

int setLayersOff(OdDbDatabasePtr db, const OdString& layerList, std::vector<LayerStateRecord>& records, bool reset) {
  return switchListed(db, layerList, records, reset, false);
}

int setLayersOn(OdDbDatabasePtr db, const OdString& layerList, std::vector<LayerStateRecord>& records, bool reset) {
  return switchListed(db, layerList, records, reset, true);
}

int setAllLayersOff(OdDbDatabasePtr db, std::vector<LayerStateRecord>& records) { return switchAll(db, records, false); }

int setAllLayersOn(OdDbDatabasePtr db, std::vector<LayerStateRecord>& records) { return switchAll(db, records, true); }

int readLayerStateFile(const std::string& path, const std::vector<std::string>& names, std::vector<bool>& flags) {
  std::ifstream in(path);
  if (!in) return 0;
  std::string line;
  StateMode mode = StateMode::kNone;
  while (mode == StateMode::kNone && std::getline(in, line)) mode = headerMode(stateLine(line));
  if (mode == StateMode::kNone) return 0;
  // Positions past the end of the flag list have no flag to change.
  const std::size_t count = std::min(names.size(), flags.size());
  if (mode == StateMode::kExclusiveOn || mode == StateMode::kExclusiveOff)
    for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = mode == StateMode::kExclusiveOff;
  const bool on = mode == StateMode::kExclusiveOn || mode == StateMode::kPartialOn;
  while (std::getline(in, line)) {
    const std::string pattern = stateLine(line);
    for (std::size_t i = 0; i < count; ++i)
      if (matchWildcard(pattern.c_str(), names[i].c_str())) flags[i] = on;
  }
  return 0;
}
