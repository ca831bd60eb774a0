// Fonts and reference data shared by the text layout tests.
#pragma once

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <sys/wait.h>
#include <string>
#include <vector>

#include "OdShxFont.h"
#include "OdTrueTypeFont.h"
#include "TextFonts.h"

namespace texttest {

inline std::string fromHex(const std::string& hex) {
  std::string out;
  if (hex == "-") return out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

inline std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

// What one of the ezdxf reference scripts printed, its lines split at tabs, and how it ended.
struct ReferenceRun {
  int status = -1;  // the script's exit status; -1 when it could not be started or did not exit
  std::vector<std::vector<std::string>> rows;
};

// Runs one of the ezdxf reference scripts on the files. The script's own messages go to the test's
// error output; a missing interpreter, ezdxf or file shows as a non-zero status, which callers
// treat as a failure (scripts/install-deps.sh installs python3-ezdxf).
inline ReferenceRun runReference(const std::string& script, const std::vector<std::string>& files) {
  std::string cmd = "/usr/bin/python3 tests/kit_text/" + script;
  for (const std::string& f : files) cmd += " '" + f + "'";
  ReferenceRun run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  std::string line;
  char buf[65536];
  while (fgets(buf, sizeof buf, p)) {
    line += buf;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      run.rows.push_back(splitTabs(line));
      line.clear();
    }
  }
  const int wait = pclose(p);
  if (wait != -1 && WIFEXITED(wait)) run.status = WEXITSTATUS(wait);
  return run;
}

inline std::string lowerBase(std::string name) {
  std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// The fonts a host would give for a style's font file or an MText font name: the corpus fonts,
// the Liberation faces for the Microsoft faces they match in width. Null when not present.
inline TextFonts fontsFor(const std::string& requested) {
  static const std::pair<const char*, const char*> kMap[] = {
      {"arial", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
      {"times new roman", "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"},
      {"times", "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"},
      {"courier new", "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"},
      {"cour", "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"},
      {"dejavusans", "../shared/corpus/fonts/DejaVuSans.ttf"},
      {"dejavu sans", "../shared/corpus/fonts/DejaVuSans.ttf"},
      {"dejavusansmono", "../shared/corpus/fonts/DejaVuSansMono.ttf"},
      {"liberationsans-regular", "../shared/corpus/fonts/LiberationSans-Regular.ttf"},
      {"liberationserif-regular", "../shared/corpus/fonts/LiberationSerif-Regular.ttf"},
      {"iso3098", "../shared/corpus/fonts/ezdxf_iso3098.shx"},
      {"ezdxf_iso3098", "../shared/corpus/fonts/ezdxf_iso3098.shx"},
  };
  TextFonts f;
  std::string key = lowerBase(requested);
  for (const auto& [name, path] : kMap) {
    if (key != name) continue;
    // Each file is read once for all the tests of the binary.
    static std::map<std::string, std::shared_ptr<const OdFont>> loaded;
    std::string p = path;
    auto it = loaded.find(p);
    if (it == loaded.end()) {
      std::shared_ptr<const OdFont> font;
      try {
        if (p.size() > 4 && p.substr(p.size() - 4) == ".shx") font = OdShxFont::load(OdString(p));
        else font = OdTrueTypeFont::load(OdString(p));
      } catch (...) {
      }
      it = loaded.emplace(p, font).first;
    }
    f.font = it->second;
    if (f.font && f.font->isTrueType()) f.unitsPerTextHeight = standInCapHeight(OdString(requested), *f.font);
    break;
  }
  return f;
}

}  // namespace texttest
