// qxrepack <in.dwg> <out.dwg>: reads every named section of an R2004-style drawing (AC1018,
// AC1024, AC1027, AC1032) and packs them again into a new file with our container writer.
// Exit codes: 0 done, 1 usage, 2 the drawing could not be read or written.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "Dwg2004Container.h"
#include "Dwg2004Writer.h"
#include "OdError.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qxrepack <in.dwg> <out.dwg>\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    if (bytes.size() < 0x100) throw OdError(eBadDwgHeader, OdString("the file is too short"));
    std::vector<DwgNotice> notices;
    DwgContainerMap map = readDwg2004Map(bytes.data(), bytes.size(), notices);
    DwgOutFileInfo info;
    info.version = dwgVersionFromId(std::string_view(reinterpret_cast<const char*>(bytes.data()), 6));
    info.maintenanceVersion = bytes[0x0B];
    unsigned cp = unsigned(bytes[0x13] | (bytes[0x14] << 8));
    info.codePage = cp > 0 && cp < CP_CNT ? OdCodePageId(cp) : CP_ANSI_1252;
    std::vector<DwgOutSection> sections;
    for (const DwgNamedSection& s : map.sections)
      if (!s.name.empty()) sections.push_back({s.name, readDwg2004Section(bytes.data(), bytes.size(), s, notices)});
    for (const DwgNotice& n : notices) std::fprintf(stderr, "qxrepack: %s: %s\n", argv[1], n.text.c_str());
    std::vector<uint8_t> out = writeDwg2004File(info, sections);
    std::ofstream f(argv[2], std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!f) throw OdError(eInvalidInput, OdString(std::string("cannot write ") + argv[2]));
  } catch (const OdError& e) {
    std::fprintf(stderr, "qxrepack: %s: %s\n", argv[1], e.description().toUtf8().c_str());
    return 2;
  }
  return 0;
}
