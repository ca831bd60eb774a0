// Layer and name lists, file names and gzip compression of a finished file.
#include <zlib.h>

#include <cstdio>
#include <unistd.h>

#include "FileUtils.h"
#include "LayerSwitch.h"
#include "Log.h"
#include "StringUtils.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"

namespace {
std::string escaped(const OdString& text) { return escapeUnicode(text, L"\\u"); }

std::string upperCopy(std::string text) {
  toUpper(text);
  return text;
}
}  // namespace

void TRANS_BASE2::AppendListNames(std::vector<std::string>& list, const OdString& names) {
  tokenize(list, escaped(names), ";");
}

void TRANS_BASE2::SetRoomLayers(const OdString& names) {
  AppendListNames(m_roomLayers, names);
  PairRoomTextLayers(m_roomLayers, m_textLayers);
}

void TRANS_BASE2::SetTextLayers(const OdString& names) {
  AppendListNames(m_textLayers, names);
  PairRoomTextLayers(m_roomLayers, m_textLayers);
}

namespace {
void appendLayerItems(std::vector<OdString>& list, const OdString& names) {
  for (OdString& item : layerListItems(names)) list.push_back(std::move(item));
}
}  // namespace

void TRANS_BASE2::SetLayersOff(const OdString& names) { appendLayerItems(m_layersOff, names); }
void TRANS_BASE2::SetLayersOn(const OdString& names) { appendLayerItems(m_layersOn, names); }
void TRANS_BASE2::SetPartialOff(const OdString& names) { appendLayerItems(m_partialOff, names); }
void TRANS_BASE2::SetPartialOn(const OdString& names) { appendLayerItems(m_partialOn, names); }

void TRANS_BASE2::PairRoomTextLayers(const std::vector<std::string>& rooms, const std::vector<std::string>& texts) {
  if (rooms.empty() || texts.empty()) return;
  for (const std::string& room : rooms)
    for (const std::string& text : texts) m_roomToTextLayers.emplace(upperCopy(room), upperCopy(text));
}

int TRANS_BASE2::IsTextLayer(const OdString& name) const { return containsNoCase(m_textLayers, escaped(name)) ? 1 : 0; }
// Asked for every entity drawn: without room layers the name is not escaped at all.
int TRANS_BASE2::IsRoomLayer(const OdString& name) const {
  return !m_roomLayers.empty() && containsNoCase(m_roomLayers, escaped(name)) ? 1 : 0;
}

void TRANS_BASE2::SetBlockName(const OdString& names) {
  m_blockNameText = names;
  m_blockNameText.makeUpper();
  tokenize(m_blockNames, escaped(m_blockNameText), ";");
}

void TRANS_BASE2::SetAttributeName(const OdString& names) {
  m_attributeNameText = names;
  m_attributeNameText.makeUpper();
  OdString items = m_attributeNameText;  // the split consumes its text; the writers read the stored one
  splitToArray(items, m_attributeNames, true);
}

void TRANS_BASE2::SetHandleLayers(OdString& names) {
  printValue("Handle Layers", names);
  names.makeUpper();
  splitToArray(names, m_handleLayers, true);
}

int TRANS_BASE2::IsHandleLayer(OdString& name) const {
  if (m_allHandleLayers) return 1;
  if (m_handleLayers.isEmpty()) return 0;
  name.makeUpper();
  return m_handleLayers.contains(name) ? 1 : 0;
}

void TRANS_BASE2::AddFrozenLayer(const OdString& name) {
  std::string e = escaped(name);
  if (!vectorContains(m_frozenLayers, e)) m_frozenLayers.push_back(e);
}

void TRANS_BASE2::AddOffLayer(const OdString& name) {
  std::string e = escaped(name);
  if (!vectorContains(m_offLayers, e)) m_offLayers.push_back(e);
}

void TRANS_BASE2::AddLayerFilters(const OdArray<OdString>& names) {
  for (const OdString& n : names) {
    OdString f = n;
    f.replace(L'|', L'_');
    if (!m_layerFilters.contains(f)) m_layerFilters.append(f);
  }
}

int TRANS_BASE2::IsStrokeFont(const OdString& fontFile) const {
  OdString name = fontFile;
  name.trimLeft();
  name.trimRight();
  int sep = lastPathSeparator(name);
  if (sep >= 0) name = name.mid(sep + 1);
  if (name.isEmpty()) return 0;
  for (const OdString& s : m_strokeFonts)
    if (s.iCompare(name) == 0) return 1;
  return 0;
}

void TRANS_BASE2::SetInputFileName(const OdString& name) { m_inputFileName = name; }

void TRANS_BASE2::SetOutputFileName(const OdString& name) {
  m_outputFileName = name;
  if (m_outputBaseName.isEmpty()) {
    int dot = name.reverseFind(L'.');
    m_outputBaseName = dot >= 0 ? name.left(dot) : name;
  }
}

int TRANS_BASE2::SetOutputBaseName(OdString& name) {
  int dot = name.reverseFind(L'.');
  OdString base = dot >= 0 ? name.left(dot) : name;
  m_outputBaseName = base;
  name = base;
  return 0;
}

int64_t TRANS_BASE2::GetFileSize(const std::string& name) {
  // A file that cannot be opened has no size; -1 tells it apart from an empty file.
  FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return -1;
  int64_t size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = int64_t(std::ftell(f));
  std::fclose(f);
  return size;
}

int TRANS_BASE2::CompressFile(const OdString& input, const OdString& output) {
  return CompressFile(escaped(input), escaped(output));
}

int TRANS_BASE2::CompressFile(const std::string& in, const std::string& out) {
  FILE* src = std::fopen(in.c_str(), "rb");
  if (!src) {
    printValue("Error in CompressFile, cannot read", in);
    return 1;
  }
  gzFile dst = gzopen(out.c_str(), "wb");
  if (!dst) {
    std::fclose(src);
    printValue("Error in CompressFile, cannot write", out);
    return 1;
  }
  // Success only when every block reached the gzip stream and the stream closed cleanly; a
  // partial .svgz is removed so the caller keeps the uncompressed file.
  bool ok = true;
  long bytesRead = 0;
  char block[128];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, src)) > 0) {
    bytesRead += long(n);
    if (gzwrite(dst, block, unsigned(n)) != int(n)) {
      ok = false;
      break;
    }
  }
  if (std::ferror(src)) ok = false;
  std::fclose(src);
  if (gzclose(dst) != Z_OK) ok = false;
  if (!ok) {
    ::unlink(out.c_str());
    printValue("Error in CompressFile", out);
    return 1;
  }
  long written = long(GetFileSize(out));
  double factor = bytesRead > 0 ? (1.0 - double(written) / double(bytesRead)) * 100.0 : 0.0;
  std::printf("Read %ld bytes, Wrote %ld bytes, Compression factor %4.2f%%\n", bytesRead, written, factor);
  std::fflush(stdout);
  noteOutputWritten(out);
  return 0;
}
