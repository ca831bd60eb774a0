// The conversion job: the settings of one conversion, the input step, the pre-processing of the
// working drawing and the dispatch by output format. One job lives on main's stack.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

#include "DrawingHelpers.h"
#include "JobGlobals.h"
#include "OdArray.h"
#include "OdDbDatabase.h"
#include "OdDbSymbolTable.h"
#include "OdString.h"
#include "JobSettings.h"
#include "ParseCommandLine.h"

class TRANS_BASE2;
class OdResBuf;

// One layer of the drawing as the job lists it after loading the input: LayerStateRecord of the
// layer switching.
#include "LayerSwitch.h"

// One external reference seen by ExamineXref.
struct ExaminedXref {
  OdString name;
  OdString path;
  int32_t depth = 0;
};

// ---- process-wide values of the job's unit ----
// (The working drawing and the values the vectorizing side reads are in JobGlobals.h.)
// The same values under the names the input step and the pre-processing use.
extern unsigned char& g_RoomLayersGiven;
extern int32_t& g_Quantization;
extern unsigned char& g_DgnImported;
extern unsigned char& g_DwfImported;
extern unsigned char& g_PdfImported;
extern OdArray<OdString>& g_TextOnlyBlocks;

extern bool g_AllLayers;
extern std::vector<ExaminedXref> g_ExaminedXrefs;
extern std::string g_ProgramVersion;

// The two code-page tables (indexed by the drawing's code-page number 0..45).
extern const char* const kCodePageNames[46];
extern const char* const kCodePageFonts[46];

class CConversionJob : public CJobSettings {
public:
  CConversionJob();
  ~CConversionJob();
  CConversionJob(const CConversionJob&) = delete;
  CConversionJob& operator=(const CConversionJob&) = delete;

  // ---- settings ----
  int SetInputName(const OdString& v);
  int SetInputName(const std::string& v) { return SetInputName(OdString(v)); }
  int SetOutputName(const OdString& v);
  int SetOutputName(const std::string& v) { return SetOutputName(OdString(v)); }
  int SetXrefPath(const OdString& v);
  int SetXrefPath(const std::string& v) { return SetXrefPath(OdString(v)); }
  int SetFontPath(const OdString& v);
  int SetFontPath(const std::string& v) { return SetFontPath(OdString(v)); }
  int SetLogFile(const OdString& name);
  int SetLogFile(const std::string& name) { return SetLogFile(OdString(name)); }
  int SetCSVFileName(const OdString& v);
  int SetCSVFileName(const std::string& v) { return SetCSVFileName(OdString(v)); }
  int SetCTBFileName(const OdString& v);
  int SetCTBFileName(const std::string& v) { return SetCTBFileName(OdString(v)); }
  void SetSolidHatch(const OdString& v);
  void SetLayersOff(const OdString& v);
  void SetLayersOn(const OdString& v);
  void SetPartialOn(const OdString& v);
  void SetRLayers(const OdString& v);
  void SetIgnoreBlocks(const OdString& v);
  void SetDefaultFont(const OdString& v);
  void SetDefaultFont(const std::string& v) { SetDefaultFont(OdString(v)); }
  void SetDefaultItalicFont(const OdString& v);
  void SetDefaultItalicFont(const std::string& v) { SetDefaultItalicFont(OdString(v)); }
  int SetDPI(int32_t v);
  void SetBlockName(const OdString& v);
  void SetBlockNameLayer(const OdString& v);
  void SetAttributeKey(const OdString& v);
  void SetAttributeName(const OdString& v);
  bool HasAttributeNames() const;
  void SetAllLayers();
  void SetVerbose(bool on);
  void AddLayerFilter(const OdString& name);
  bool IsListedLayer(const OdString& name) const;
  void SetPartialOff(const OdString& v) override;
  void SetIgnoredBlocks(const OdString& v) override;
  int SetUnits(int32_t code) override;
  bool GetAllLayers() const override;

  // ---- the run ----
  int LoadInput(const OdString& inputFile);
  int StartConversion();
  int StartMySQLConversion();
  int ReleaseDatabase(bool release) override;
  int SaveAsDwgOrDxf(bool dxf, int32_t version);
  int SaveAsDwg(int32_t version) { return SaveAsDwgOrDxf(false, version); }
  int SaveAsDxf(int32_t version) { return SaveAsDwgOrDxf(true, version); }
  void PickDefaultFontForCodePage();
  void ImportDGNPenTable(const std::string& fileName);
  int PreprocessFile(OdDbDatabasePtr database);
  int ReadDrawing(const OdString& path, OdDbDatabasePtr& database);
  bool ExamineXref(int32_t depth, const OdString& name, const OdString& path, const OdString& parent);
  // The DGN branch of LoadInput: goOn tells whether LoadInput goes on with its completion
  // steps; otherwise it returns the result.
  int ImportDgnInput(OdString& inputName, bool& goOn);
  // The sheet size of a drawing imported with a stamp sheet template: 0, -665, -668 or -669.
  int DetectBorder();
  // The boxes of the A to D border layers among the block's entities; the number found.
  int CalculateBorderExtents(OdDbBlockTableRecord* block, bool& foundA, OdGeExtents3d& boxA, bool& foundB,
                             OdGeExtents3d& boxB, bool& foundC, OdGeExtents3d& boxC, bool& foundD,
                             OdGeExtents3d& boxD);

  // Layer and space queries on the working drawing.
  bool IsLayerVisible(const OdString& name) const;
  void SetLayerOnOff(const OdString& name, bool on);
  int SwitchLayersOff(const OdArray<OdString>& names);
  int SwitchLayersOn(const OdArray<OdString>& names);
  int SwitchAllLayersOff();
  int SwitchAllLayersOn();
  bool IsModelSpaceEmpty() const override;
  bool IsPaperSpaceEmpty() const override;
  bool IsLayoutEmpty(const OdString& name) const;

private:
  int LoadDrawingCompletion();
  // The DWF branch of LoadInput: 0 imported, 1 not (g_Database is then empty).
  int ImportDwf(const OdString& inputName);
  int CompareSetUp();
  // The PDF import into a new g_Database: 0 to go on with the completion steps, otherwise
  // LoadInput's result.
  int ImportPdf(const OdString& inputName);
};

// Prints the message of a failed PDF import result (1 to 7) and raises its error; returns for
// any other result.
void ReportPdfImportFailure(int result);

// Writes a drawing file through the kit's writer of that format: 0 written, -1 when this build
// has no writer for it (said on the console). Kit errors pass to the caller.
int writeDrawingFile(OdDbDatabase& database, const OdString& fileName, bool dxf, OdDb::DwgVersion version);

// The dynamic block that a block reference's extended data (AcDbBlockRepBtag) names.
bool FindDynamicBlockName(CConversionJob* job, const OdResBuf* chain, OdString& name);
OdString GetMappedBlockName(const OdDbBlockTableRecord* record);

// ---- layer lists and fonts ----
bool MapLevelsToLayers(OdString& layerList);
void CheckDefaultFonts(CConversionJob* job);
void ReportUsedFonts(CConversionJob* job);
bool FixDwfLayerNames(const std::string& inputPath, const std::string& outputPath, bool overwrite, bool quiet);
std::streamoff getFileLength(std::istream& stream);
