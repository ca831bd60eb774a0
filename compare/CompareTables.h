// What the drawing comparison found out about each entity, for the writers' change classes.
#pragma once

#include <map>
#include <string>

// One byte per kind of change, in this order. A set flag stays set: one record gathers every
// change the tests of one entity find.
struct CompareFlags {
  unsigned char layer = 0;
  unsigned char color = 0;
  unsigned char lineWeight = 0;
  unsigned char lineType = 0;
  unsigned char coordinates = 0;
  unsigned char size = 0;
  unsigned char style = 0;
  unsigned char text = 0;
  unsigned char angle = 0;
  unsigned char parameter = 0;

  void SetLayerChanged() { layer = 1; }
  void SetColorChanged() { color = 1; }
  void SetLineWeightChanged() { lineWeight = 1; }
  void SetLineTypeChanged() { lineType = 1; }
  void SetCoordinateChanged() { coordinates = 1; }
  void SetSizeChanged() { size = 1; }
  void SetStyleChanged() { style = 1; }
  void SetTextChanged() { text = 1; }
  void SetAngleChanged() { angle = 1; }
  void SetParameterChanged() { parameter = 1; }
};

// The change codes a comparator returns (0: no change); each goes with one flag above.
enum CompareChange : int {
  kNoChange = 0, kLayerChanged = 1, kColorChanged = 2, kCoordinateChanged = 3, kTextChanged = 4,
  kSizeChanged = 5, kLineWeightChanged = 6, kLineTypeChanged = 7, kStyleChanged = 8, kAngleChanged = 9,
  kParameterChanged = 10
};

// The display name of each change code, in code order ("No Change" .. "Parameter Changed").
extern const char* const g_CompareChangeNames[11];

// Entity handle text -> its change flags.
extern std::map<std::string, CompareFlags> g_CompareResults;
