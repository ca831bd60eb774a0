// Values of the conversion job that the vectorizing side reads; the job sets them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "JobTables.h"
#include "OdArray.h"
#include "OdString.h"

class OdDbBlockTableRecord;

// Stroke every SHX text (STROKEA); keep DGN text as text (KEEPD).
extern unsigned char g_StrokeAllShx;
extern unsigned char g_KeepDgnText;
// A room layer list was given: text is then never stroked for DGN input or on request.
extern unsigned char g_HasRoomLayers;
// Colour reduction of true-colour PNG files: 1 Wu, 2 LFP, 3 NeuQuant, other values none.
extern int32_t g_QuantizationMethod;
// Attribute tags (upper case) whose attribute texts are listed (TAG, TG, TLTAG, BNA).
extern OdArray<OdString> g_AttributeNames;
// Names of blocks not to draw, characters above 127 as "\u" escapes.
extern std::vector<std::string> g_IgnoredBlockNames;
// Anonymous block name -> the dynamic block it was made from.
extern std::map<OdString, OdString> g_AnonymousBlockNames;

// The record's name; an anonymous name ("*U12") gives the dynamic block it came from, if known.
OdString GetMappedBlockName(const OdDbBlockTableRecord* record);
