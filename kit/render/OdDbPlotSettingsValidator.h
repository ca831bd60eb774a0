// The plot settings validator of the module "PlotSettingsValidator": the plot style sheets a
// layout may use are the .ctb and .stb files found in the folders of the environment variable
// DDPLOTSTYLEPATHS (separated by ';'), read each time the lists are refreshed.
#pragma once

#include <vector>

#include "OdDbObjects.h"
#include "OdError.h"
#include "OdRxModule.h"
#include "OdString.h"

class OdDbPlotSettingsValidator : public OdRxObject {
public:
  OD_RX_DECLARE(OdDbPlotSettingsValidator)
  // Reads the folders again; settings may be null.
  void refreshLists(const OdDbPlotSettings* settings);
  // The style sheet file names of the last refresh, sorted, without folders.
  void plotStyleSheetList(std::vector<OdString>& list) const { list = m_styleSheets; }
  // Sets the current style sheet of the settings (a layout) when the name, or its file name
  // part, is in the list (letter case aside); eInvalidInput otherwise, eNullObjectPointer
  // without settings. The name is stored as given.
  OdResult setCurrentStyleSheet(OdDbPlotSettings* settings, const OdString& styleSheetName) const;

private:
  std::vector<OdString> m_styleSheets;
};
using OdDbPlotSettingsValidatorPtr = OdSmartPtr<OdDbPlotSettingsValidator>;

class OdDbPlotSettingsValidatorModule : public OdRxModule {
public:
  OD_RX_DECLARE(OdDbPlotSettingsValidatorModule)
  OdDbPlotSettingsValidator* validator() { return m_validator.get(); }

private:
  OdDbPlotSettingsValidatorPtr m_validator{new OdDbPlotSettingsValidator()};
};

// Makes "PlotSettingsValidator" loadable through the module registry; idempotent.
void odRegisterPlotSettingsValidator();
// The validator of the module "PlotSettingsValidator" (loaded on the first call); null when
// the module is not registered.
OdDbPlotSettingsValidator* odPlotSettingsValidator();
