// The settings of the PDF road: filled by main from the run's settings and handed to ExportPdf
// with the drawing. A plain value class.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "OdString.h"

class CPdfExportOptions {
public:
  // Export switches 1..17 (index 0 is unused); switch 1 is zoom to extents.
  static constexpr int kExportOptionCount = 17;
  static constexpr double kPointsToMillimetres = 25.4 / 72.0;

  void SetInputFile(const OdString& v) { m_inputFile = v; }
  void SetInputFile(const std::string& utf8) { m_inputFile = OdString::fromUtf8(utf8); }
  OdString GetInputFile() const { return m_inputFile; }
  void SetOutputFile(const OdString& v) { m_outputFile = v; }
  void SetOutputFile(const std::string& utf8) { m_outputFile = OdString::fromUtf8(utf8); }
  OdString GetOutputFile() const { return m_outputFile; }

  // Which layouts the export prints.
  void SelectActiveLayout() { m_activeLayoutOnly = 1; }
  void SelectModelSpace() { m_activeLayoutOnly = 0; m_modelSpace = 1; m_currentPaperSpace = 0; }
  void SelectNamedLayout() { m_activeLayoutOnly = 0; m_modelSpace = 0; m_currentPaperSpace = 0; }
  void SelectAllLayouts() { m_activeLayoutOnly = 0; m_allLayouts = 1; m_modelSpace = 1; m_currentPaperSpace = 1; }
  void SetLayoutName(const OdString& v) { m_layoutName = v; SelectNamedLayout(); }
  void SetLayoutName(const std::string& utf8) { SetLayoutName(OdString::fromUtf8(utf8)); }
  OdString GetLayoutName() const { return m_layoutName; }
  bool IsActiveLayoutOnly() const { return m_activeLayoutOnly != 0; }
  bool IsAllLayouts() const { return m_allLayouts != 0; }
  bool IsModelSpace() const { return m_modelSpace != 0; }
  bool IsCurrentPaperSpace() const { return m_currentPaperSpace != 0; }

  // Colour: monochrome and greyscale clear the colour flag; the colour flag leaves them as they
  // are, so monochrome set once stays in force.
  void SetMonochrome(std::uint8_t v) { m_monochrome = v; m_color = 0; }
  void SetGreyscale(std::uint8_t v) { m_greyscale = v; m_color = 0; }
  void SetColor() { m_color = 1; }
  bool IsMonochrome() const { return m_monochrome != 0; }
  bool IsGreyscale() const { return m_greyscale != 0; }
  bool IsColor() const { return m_color != 0; }

  void SetCTBFile(const OdString& v) { m_ctbFile = v; }
  bool IsCTBFileEmpty() const { return m_ctbFile.isEmpty(); }
  OdString GetCTBFile() const { return m_ctbFile; }

  // Paper sides in points, kept as given (a whole-number cut would move A3's 420 mm to 419.8).
  // main stores the page height as the paper width and the page width as the paper height;
  // ExportPdf swaps them back.
  void SetPaperWidth(double points) { m_paperWidth = points; }
  void SetPaperHeight(double points) { m_paperHeight = points; }
  // The sides in millimetres.
  double GetPaperWidth() const { return m_paperWidth * m_pointsToMillimetres; }
  double GetPaperHeight() const { return m_paperHeight * m_pointsToMillimetres; }

  void SetZoomToExtents() { m_exportOptions[1] = 1; }
  bool GetExportOption(int number) const { return number >= 1 && number <= kExportOptionCount && m_exportOptions[number] != 0; }
  void SetExportOption(int number, bool on) {
    if (number >= 1 && number <= kExportOptionCount) m_exportOptions[number] = on ? 1 : 0;
  }
  std::int32_t GetExtraMode() const { return m_extraMode; }
  std::int32_t GetExtraFlag() const { return m_extraFlag; }

private:
  OdString m_inputFile, m_outputFile, m_layoutName, m_ctbFile;
  std::uint8_t m_greyscale = 0;
  double m_paperWidth = 0, m_paperHeight = 0;
  double m_pointsToMillimetres = kPointsToMillimetres;
  std::uint8_t m_allLayouts = 0, m_modelSpace = 0, m_currentPaperSpace = 0, m_monochrome = 0, m_color = 1;
  std::uint8_t m_activeLayoutOnly = 1;
  std::int32_t m_extraMode = 0, m_extraFlag = 0;
  std::array<std::uint8_t, kExportOptionCount + 1> m_exportOptions{0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1};
};
