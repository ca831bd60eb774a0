// Small records shared by the host services, the translators, the vectorizer and the writers.
#pragma once

#include <string>
#include <vector>

#include "OdArray.h"
#include "OdString.h"

// The value of the translator's font map: the font used in place of a source font.
struct FontMapEntry {
  FontMapEntry() = default;
  ~FontMapEntry() = default;
  OdString targetFont;
  double xScale = 1.0;
  double yScale = 1.0;
};

// One attribute of a block reference.
struct BlockAttributeEntry {
  OdString tag;
  OdString value;
  std::string text;
  unsigned char flag = 0;
};

// The attributes collected for one block reference.
struct BlockAttributeRecord {
  BlockAttributeRecord();
  ~BlockAttributeRecord();
  BlockAttributeRecord(const BlockAttributeRecord&) = default;
  BlockAttributeRecord& operator=(const BlockAttributeRecord&) = default;

  // Whether the key equals the text ignoring case.
  bool matches(const std::string& text) const;
  // Empties both keys and the entries (the vector keeps its capacity).
  void Clear();

  std::string key;
  std::string secondKey;
  std::vector<BlockAttributeEntry> entries;
};

// The attributes of every block reference of a view.
struct BlockAttributeList {
  // Adds to the record whose key matches (the one used last tried first), else to a new record;
  // an empty value or a single "." is ignored.
  void Add(const std::string& key, const std::string& secondKey, const OdString& tag, const OdString& value,
           const std::string& text, unsigned char flag);
  void Clear();

  std::vector<BlockAttributeRecord> records;
  size_t lastUsed = 0;
};

extern BlockAttributeList g_BlockAttributes;
// Line types whose dashes are all dots, each name once.
extern OdArray<OdString> g_DotLineTypes;

// Exact (case-sensitive) membership in g_DotLineTypes.
bool isDotLineType(const OdString& name);
