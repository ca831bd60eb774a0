#include "SharedRecords.h"

#include "Unicode.h"

BlockAttributeList g_BlockAttributes;
OdArray<OdString> g_DotLineTypes;

BlockAttributeRecord::BlockAttributeRecord() { Clear(); }

BlockAttributeRecord::~BlockAttributeRecord() {
  entries.clear();
  secondKey.clear();
  key.clear();
}

bool BlockAttributeRecord::matches(const std::string& text) const { return equalsNoCase(key, text); }

void BlockAttributeRecord::Clear() {
  key.clear();
  secondKey.clear();
  entries.clear();
}

void BlockAttributeList::Add(const std::string& key, const std::string& secondKey, const OdString& tag,
                             const OdString& value, const std::string& text, unsigned char flag) {
  if (value.isEmpty() || value == L".") return;
  BlockAttributeRecord* record = nullptr;
  if (lastUsed < records.size() && records[lastUsed].matches(key)) {
    record = &records[lastUsed];
  } else {
    for (size_t i = 0; i < records.size(); ++i) {
      if (records[i].matches(key)) {
        record = &records[i];
        lastUsed = i;
        break;
      }
    }
  }
  if (!record) {
    records.emplace_back();
    lastUsed = records.size() - 1;
    record = &records.back();
  }
  if (record->entries.empty() && record->key.empty()) {
    record->key = key;
    record->secondKey = secondKey;
  }
  record->entries.push_back(BlockAttributeEntry {tag, value, text, flag});
}

void BlockAttributeList::Clear() {
  records.clear();
  lastUsed = 0;
}

bool isDotLineType(const OdString& name) {
  for (const OdString& entry : g_DotLineTypes)
    if (entry == name) return true;
  return false;
}
