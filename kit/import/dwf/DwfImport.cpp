/*
 * Turns the bytes of a DWF, DWFx or XPS file into entities of one DwfDrawing. importDwf loads the
 * file and passes it to importDwfBytes, which picks a route from the first bytes: a package after
 * a DWF banner goes to importDwf6, a bare stream to readStream, a plain zip to importXps. Both
 * package routes list the pages, choose one with pageIndex and hand its part to W2dReader or
 * readXpsPage, which draw as they read. Failures come back as a report made by fail; nothing here
 * takes back entities already drawn.
 */
#include "DwfImport.h"

#include <zip.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "DwfDrawing.h"
#include "DwfXml.h"
#include "OdLimits.h"
#include "W2dReader.h"
#include "XpsPage.h"

OD_RX_DEFINE(OdDwfImportModule, OdRxModule, "")

namespace {

// A read-only zip archive over a buffer that it neither copies nor frees, so the bytes must
// outlive the object. When the archive does not open, m_zip stays null: read() then returns false
// and names() an empty list, and isOpen() tells a bad archive from a missing part.
class Package {
public:
  explicit Package(std::string_view bytes)
  {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
      // On success the archive owns the source and frees it when it is discarded. On failure the
      // source still belongs to the caller, hence the zip_source_free in that branch alone.
      m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
      if (!m_zip)
        zip_source_free(source);
    }
    zip_error_fini(&error);
  }
  ~Package()
  {
    if (m_zip)
      zip_discard(m_zip);
  }
  // A copy would hold the same zip_t pointer and discard it a second time.
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;
  bool isOpen() const { return m_zip != nullptr; }

  // A part by name; names compare with '/' and '\\' alike, without a leading separator and
  // ignoring case (the packages' own references do not always match the entries' spelling).
  bool read(std::string name, std::string& out) const
  {
    out.clear();
    if (!m_zip)
      return false;
    // Both sides go through normalise, so "/Documents\1\A.fpage" finds the entry
    // "documents/1/a.fpage". When several entries normalise to the same name, the first one is
    // read.
    const std::string wanted = normalise(name);
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
      const char* entry = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
      if (entry && normalise(entry) == wanted)
        return readIndex(zip_uint64_t(i), out);
    }
    return false;
  }
  std::vector<std::string> names() const
  {
    std::vector<std::string> list;
    const zip_int64_t n = m_zip ? zip_get_num_entries(m_zip, 0) : 0;
    for (zip_int64_t i = 0; i < n; ++i)
      if (const char* entry = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW))
        list.emplace_back(entry);
    return list;
  }

  static std::string normalise(const std::string& name)
  {
    // The cast to unsigned char below matters for bytes above 127: std::tolower is undefined for a
    // negative char.
    std::string s;
    for (const char c : name)
      s += c == '\\' ? '/' : char(std::tolower((unsigned char)c));
    while (!s.empty() && s[0] == '/')
      s.erase(0, 1);
    return s;
  }

private:
  // Appends to out, which read() has cleared; the size test at the end relies on that. If the data
  // ends early or cannot be inflated the result is false, and out keeps the bytes that came
  // before.
  bool readIndex(zip_uint64_t index, std::string& out) const
  {
    zip_stat_t st;
    zip_stat_init(&st);
    // A part larger than the limit is refused before it is inflated.
    if (zip_stat_index(m_zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !odDecompressedWithin(st.size))
      return false;
    zip_file_t* file = zip_fopen_index(m_zip, index, 0);
    if (!file)
      return false;
    // Grown as the data comes: the size field of a hostile archive decides no allocation.
    char buffer[65536];
    while (out.size() < st.size) {
      // Asks for no more than is still due, so out never grows past st.size. For a part of 70000
      // bytes the first request is 65536, and after a full block the next is 4464.
      const zip_int64_t got = zip_fread(file, buffer, std::min<zip_uint64_t>(sizeof buffer, st.size - out.size()));
      if (got <= 0)
        break;
      out.append(buffer, std::size_t(got));
    }
    zip_fclose(file);
    return out.size() == st.size;
  }
  zip_t* m_zip = nullptr;
};

// A reference of one part to another: absolute ("/Documents/1/x") or relative to the
// referring part's folder.
std::string resolve(const std::string& from, const std::string& target)
{
  if (!target.empty() && (target[0] == '/' || target[0] == '\\'))
    return target.substr(1);
  const std::size_t slash = from.find_last_of("/\\");
  // From "Documents/1/FixedDoc.fdoc" the target "../2/Pages/1.fpage" first gives
  // "Documents/1/../2/Pages/1.fpage", then folds to "Documents/2/Pages/1.fpage". A referring name
  // without a folder adds no prefix.
  std::string path = slash == std::string::npos ? std::string() : from.substr(0, slash + 1);
  path += target;
  // Fold "dir/../" and "./".
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find_first_of("/\\", start);
    const std::string piece = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (piece == "..") {
      // A ".." with no folder left to remove is dropped, so "../../x" seen from the root becomes
      // "x".
      if (!parts.empty())
        parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  std::string out;
  for (const std::string& p : parts)
    out += (out.empty() ? "" : "/") + p;
  return out;
}

// The page asked for among count pages: 1-based; below 1 the first; -1 when there is none.
int pageIndex(int layoutNumber, std::size_t count)
{
  // The empty case comes first, so that index 0 is returned only when a page exists. With 3 pages,
  // layoutNumber 3 gives 2, 4 gives -1, and 0 or -1 gives 0.
  if (count == 0)
    return -1;
  if (layoutNumber < 1)
    return 0;
  return std::size_t(layoutNumber) <= count ? layoutNumber - 1 : -1;
}

DwfImportReport fail(DwfImportResult result, std::string message)
{
  DwfImportReport r;
  r.result = result;
  r.message = std::move(message);
  return r;
}

// A stream that stops early counts as a failure only if nothing was drawn. Otherwise the result
// stays kSuccess and the message alone tells where reading ended.
void readStream(std::string_view stream, double mmPerUnit, DwfDrawing& drawing, DwfImportReport& report)
{
  W2dReader reader(drawing, mmPerUnit);
  if (!reader.read(stream)) {
    report.message = "the graphics stream stops early: " + reader.stopReason();
    if (drawing.entityCount() == 0)
      report.result = DwfImportResult::kDamagedGraphics;
  }
}

// The DWF 6 package: the manifest's ePlot sections in order, each with its W2D resource; the
// section's descriptor gives the stream's transform to the paper (its scale sets line weights).
DwfImportReport importDwf6(const Package& package, DwfDrawing& drawing, const DwfImportSettings& settings)
{
  DwfImportReport report;
  report.kind = "DWF 6 package";
  std::string text;
  if (!package.read("manifest.xml", text))
    return fail(DwfImportResult::kInvalidFile, "the package has no manifest");
  // The section and resource nodes collected below belong to this document, which must stay alive
  // while they are used.
  dwfxml::Document manifest(text);
  if (!manifest.root())
    return fail(DwfImportResult::kInvalidFile, "the package's manifest is not well-formed XML");
  struct Page {
    std::string stream, descriptor;
  };
  std::vector<Page> pages;
  std::vector<xmlNode*> sections;
  dwfxml::collect(manifest.root(), "Section", sections);
  for (xmlNode* section : sections) {
    if (dwfxml::attribute(section, "type") != "com.autodesk.dwf.ePlot")
      continue;
    std::vector<xmlNode*> resources;
    dwfxml::collect(section, "Resource", resources);
    Page page;
    // The first graphics stream of a section is kept, whereas a later descriptor replaces an
    // earlier one.
    for (xmlNode* r : resources) {
      const std::string role = dwfxml::attribute(r, "role");
      if (role == "2d streaming graphics" && page.stream.empty())
        page.stream = dwfxml::attribute(r, "href");
      else if (role == "descriptor")
        page.descriptor = dwfxml::attribute(r, "href");
    }
    // A section without a stream is no page, so layoutNumber counts only the ePlot sections that
    // have graphics.
    if (!page.stream.empty())
      pages.push_back(page);
  }
  const int index = pageIndex(settings.layoutNumber, pages.size());
  if (index < 0)
    return fail(DwfImportResult::kNoGraphics, pages.empty() ? "the package has no page of 2D graphics"
                                                            : "the package has no page " + std::to_string(settings.layoutNumber));
  const Page& page = pages[std::size_t(index)];
  // Zero stands for an unknown scale. A missing or malformed descriptor leaves it so, and the
  // import goes on with line weights taken from the layer.
  double mmPerUnit = 0.0;
  if (package.read(page.descriptor, text)) {
    dwfxml::Document descriptor(text);
    if (xmlNode* root = descriptor.root()) {
      std::vector<xmlNode*> papers, graphics;
      dwfxml::collect(root, "Paper", papers);
      dwfxml::collect(root, "GraphicResource", graphics);
      const double unit = !papers.empty() && dwfxml::attribute(papers[0], "units") == "mm" ? 1.0 : 25.4;
      for (xmlNode* g : graphics) {
        if (dwfxml::attribute(g, "role") != "2d streaming graphics")
          continue;
        const std::string transform = dwfxml::attribute(g, "transform");
        // strtod stops after the first number, so only the first element of the transform serves
        // as the scale. With "0.001 0 0" and a paper not given in mm, the result is 0.001 * 25.4 =
        // 0.0254 mm per unit.
        const double scale = std::strtod(transform.c_str(), nullptr);
        if (scale > 0 && std::isfinite(scale))
          mmPerUnit = scale * unit;
      }
    }
  }
  std::string stream;
  if (!package.read(page.stream, stream))
    return fail(DwfImportResult::kNoGraphics, "the package lacks its graphics stream " + page.stream);
  readStream(stream, mmPerUnit, drawing, report);
  return report;
}

// DWFx and XPS: the fixed representation's document sequence, its documents, their pages.
DwfImportReport importXps(const Package& package, DwfDrawing& drawing, const DwfImportSettings& settings, bool dwfx)
{
  DwfImportReport report;
  report.kind = dwfx ? "DWFx package" : "XPS document";
  std::string text, sequence;
  if (package.read("_rels/.rels", text)) {
    dwfxml::Document rels(text);
    std::vector<xmlNode*> list;
    if (rels.root())
      dwfxml::collect(rels.root(), "Relationship", list);
    for (xmlNode* r : list) {
      const std::string type = dwfxml::attribute(r, "Type");
      // Only the last 20 characters, the length of "/fixedrepresentation", are compared, so types
      // with different prefixes match. The size test keeps the subtraction from wrapping on a
      // shorter type.
      if (type.size() >= 20 && type.compare(type.size() - 20, 20, "/fixedrepresentation") == 0)
        sequence = resolve("", dwfxml::attribute(r, "Target"));
    }
  }
  if (sequence.empty() || !package.read(sequence, text))
    return fail(DwfImportResult::kNoGraphics, "the package has no fixed document sequence");
  std::vector<std::string> pages;
  {
    dwfxml::Document seq(text);
    std::vector<xmlNode*> docs;
    if (seq.root())
      dwfxml::collect(seq.root(), "DocumentReference", docs);
    for (xmlNode* d : docs) {
      // Each reference is relative to the part that holds it: documents to the sequence, pages to
      // their own document.
      const std::string docName = resolve(sequence, dwfxml::attribute(d, "Source"));
      std::string docText;
      // A document that cannot be read is passed over, and its pages take no numbers: those of the
      // next document move up.
      if (!package.read(docName, docText))
        continue;
      dwfxml::Document doc(docText);
      std::vector<xmlNode*> contents;
      if (doc.root())
        dwfxml::collect(doc.root(), "PageContent", contents);
      for (xmlNode* c : contents)
        pages.push_back(resolve(docName, dwfxml::attribute(c, "Source")));
    }
  }
  const int index = pageIndex(settings.layoutNumber, pages.size());
  if (index < 0)
    return fail(DwfImportResult::kNoGraphics, pages.empty() ? "the package has no page"
                                                            : "the package has no page " + std::to_string(settings.layoutNumber));
  if (!package.read(pages[std::size_t(index)], text))
    return fail(DwfImportResult::kNoGraphics, "the package lacks its page " + pages[std::size_t(index)]);
  std::string message;
  if (!readXpsPage(text, drawing, message))
    return fail(DwfImportResult::kDamagedGraphics, "the page cannot be read: " + message);
  return report;
}

}  // namespace

DwfImportReport importDwfBytes(OdDbDatabase& db, std::string_view bytes, const DwfImportSettings& settings)
{
  DwfDrawing drawing(db, settings.imageDirectory);
  DwfImportReport report;
  if (bytes.rfind("(DWF V", 0) == 0) {
    // "(DWF Vmm.nn)": from version 6 on a package follows, before it the stream itself.
    const int major = bytes.size() > 8 && std::isdigit((unsigned char)bytes[6]) && std::isdigit((unsigned char)bytes[7])
                          ? (bytes[6] - '0') * 10 + (bytes[7] - '0')
                          : 0;
    // In "(DWF V06.00)" the digits at positions 6 and 7 give major 6. Without two digits there it
    // is 0, and the bytes are read as a plain stream.
    if (major >= 6) {
      // The archive's offsets count from the file's start (the banner included); some writers
      // count them from the archive's own start.
      auto package = std::make_unique<Package>(bytes);
      std::string probe;
      // This is 12 for "(DWF V06.00)". Without a ')' find returns npos and the sum wraps to 0, so
      // the second attempt sees the whole buffer again.
      const std::size_t banner = bytes.find(')') + 1;
      if (!package->read("manifest.xml", probe)) {
        // The second view replaces the first if it has the manifest or if the first was no archive
        // at all. Otherwise the first stays, and importDwf6 reports the missing manifest.
        auto shifted = std::make_unique<Package>(bytes.substr(banner));
        if (shifted->read("manifest.xml", probe) || !package->isOpen())
          package = std::move(shifted);
      }
      if (!package->isOpen())
        return fail(DwfImportResult::kInvalidFile, "the DWF package is not a readable zip archive");
      report = importDwf6(*package, drawing, settings);
    } else {
      report.kind = bytes.find('\0') == std::string_view::npos && bytes.rfind("(DWF V00.55)", 0) == 0 ? "text DWF" : "DWF";
      // The banner needs no skipping: it parses as a list named "DWF", which W2dReader passes
      // over. No descriptor exists here, so the scale is given as 0, unknown.
      readStream(bytes, 0.0, drawing, report);
    }
  } else if (bytes.rfind("PK\x03\x04", 0) == 0) {
    Package package(bytes);
    if (!package.isOpen())
      return fail(DwfImportResult::kInvalidFile, "the package is not a readable zip archive");
    // Only the kind named in the report depends on this; both sorts are read the same way.
    bool dwfx = false;
    for (const std::string& name : package.names())
      if (Package::normalise(name) == "manifest.xml" || Package::normalise(name).find("dwfdocumentsequence") != std::string::npos)
        dwfx = true;
    report = importXps(package, drawing, settings, dwfx);
  } else {
    return fail(DwfImportResult::kInvalidFile, "the file is neither a DWF nor a DWFx package");
  }
  report.entities = drawing.entityCount();
  return report;
}

DwfImportReport importDwf(OdDbDatabase& db, const DwfImportSettings& settings)
{
  std::ifstream in(settings.dwfPath.toUtf8(), std::ios::binary);
  if (!in)
    return fail(DwfImportResult::kCannotOpen, "the file cannot be opened");
  // Holds the whole file until the import returns, because the archive and the stream reader work
  // on views of this buffer.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return fail(DwfImportResult::kCannotOpen, "the file cannot be read");
  return importDwfBytes(db, bytes, settings);
}

void odRegisterDwfImport()
{
  odrxDynamicLinker()->registerModule(OdString(L"TD_Dwf7Import"),
                                      [] { return OdRxModulePtr(OdDwfImportModule::createObject().get()); });
}
