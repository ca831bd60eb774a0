// Switching the layers of a drawing on and off: by a ";"-separated name list, all at once, or
// from a layer-state file, keeping a caller's list of per-layer on flags in step.
#pragma once

#include <string>
#include <vector>

#include "OdDbDatabase.h"
#include "OdString.h"

// One layer of the drawing as the conversion job lists it.
struct LayerStateRecord {
  OdString name;
  unsigned char on = 1;  // 1 on, 0 off
};

// The items of a ";"-separated layer list in order, white space removed at their ends; empty items
// stay (";a" gives "" and "a"). The items are wide text, so a name outside ASCII is compared as
// the characters the drawing stores.
std::vector<OdString> layerListItems(const OdString& list);
// Whether one of the items is the layer's name, ignoring case (of letters outside ASCII too).
bool layerListNames(const std::vector<OdString>& items, const OdString& layerName);

// Each returns 0; errors of the drawing model (OdError) reach the caller.
// With reset set, every layer (and every record) is first switched on (setLayersOff) or off
// (setLayersOn). Names match ignoring case after white space at their ends is removed.
int setLayersOff(OdDbDatabasePtr db, const OdString& layerList, std::vector<LayerStateRecord>& records, bool reset);
// Also thaws the layers it switches on.
int setLayersOn(OdDbDatabasePtr db, const OdString& layerList, std::vector<LayerStateRecord>& records, bool reset);
int setAllLayersOff(OdDbDatabasePtr db, std::vector<LayerStateRecord>& records);
// Frozen layers stay frozen.
int setAllLayersOn(OdDbDatabasePtr db, std::vector<LayerStateRecord>& records);

// Applies a layer-state file ("[on]", "[off]", "[part on]", "[part off]" ... header, then one
// wildcard pattern per line) to the flags; flags[i] belongs to names[i]. An unreadable file or
// one without a header changes nothing. Returns 0.
int readLayerStateFile(const std::string& path, const std::vector<std::string>& names, std::vector<bool>& flags);
