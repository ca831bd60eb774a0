/*
 * Gathers plot style sheet names from a list of folders and checks a requested name against them
 * before plot settings take it. refreshLists rebuilds the list that setCurrentStyleSheet searches,
 * so until a first refresh every name is refused. The validator belongs to a module, and
 * registration has to run before the accessor can reach it through the registry.
 */
#include "OdDbPlotSettingsValidator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

OD_RX_DEFINE(OdDbPlotSettingsValidator, OdRxObject, "")
OD_RX_DEFINE(OdDbPlotSettingsValidatorModule, OdRxModule, "")

namespace {

const OdString kModuleName(L"PlotSettingsValidator");

std::string lower(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // the bytes of non-ASCII names can be.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

bool isStyleSheet(const std::string& fileName) {
  const std::string l = lower(fileName);
  // The length test refuses a file named just ".ctb", which has 4 characters and no stem.
  return l.size() > 4 && (l.ends_with(".ctb") || l.ends_with(".stb"));
}

}  // namespace

void OdDbPlotSettingsValidator::refreshLists(const OdDbPlotSettings*) {
  m_styleSheets.clear();
  const char* env = std::getenv("DDPLOTSTYLEPATHS");
  std::string paths = env ? env : "";
  std::vector<std::string> names;
  std::size_t start = 0;
  // With "a;;b" the passes give "a", "" (skipped) and "b"; start then becomes 5, past the size of
  // 4, and the loop ends.
  while (start <= paths.size()) {
    std::size_t end = paths.find(';', start);
    if (end == std::string::npos) end = paths.size();
    const std::string dir = paths.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;
    std::error_code ec;
    // The error_code overloads do not throw here, so a folder that cannot be opened is passed over
    // and the next one is still read.
    for (std::filesystem::directory_iterator it(dir, ec), last; !ec && it != last; it.increment(ec)) {
      std::error_code fileEc;
      if (!it->is_regular_file(fileEc)) continue;
      const std::string name = it->path().filename().string();
      if (isStyleSheet(name)) names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  // std::unique drops only neighbours, hence the sort before it; a name found in two folders is
  // listed once.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string& n : names) m_styleSheets.push_back(OdString::fromUtf8(n));
}

OdResult OdDbPlotSettingsValidator::setCurrentStyleSheet(OdDbPlotSettings* settings, const OdString& name) const {
  if (!settings) return eNullObjectPointer;
  const std::string given = name.toUtf8();
  const std::string file = lower(std::filesystem::path(given).filename().string());
  for (const OdString& s : m_styleSheets) {
    const std::string l = lower(s.toUtf8());
    // "styles/Mono.CTB" matches a listed "mono.ctb" through its file name part.
    if (l == lower(given) || l == file) {
      settings->setCurrentStyleSheet(name);
      return eOk;
    }
  }
  return eInvalidInput;
}

void odRegisterPlotSettingsValidator() {
  static std::once_flag once;
  std::call_once(once, [] {
    odrxDynamicLinker()->registerModule(kModuleName, [] { return OdRxModulePtr(new OdDbPlotSettingsValidatorModule()); });
  });
}

OdDbPlotSettingsValidator* odPlotSettingsValidator() {
  if (!odrxDynamicLinker()->isRegistered(kModuleName)) return nullptr;
  OdRxModulePtr module = odrxDynamicLinker()->loadModule(kModuleName, true);
  auto* m = dynamic_cast<OdDbPlotSettingsValidatorModule*>(module.get());
  return m ? m->validator() : nullptr;
}
