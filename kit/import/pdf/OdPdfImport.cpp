/*
 * Opens a PDF document with mupdf and draws one page per call into a layout of a database.
 * Settings sit in a map checked against a table of names and types; path and password must be set
 * before loading, the others before import(). Both load calls meet in open(), which keeps a
 * document only once it is opened, unlocked and counted. import() then loads the page, finds or
 * makes its layout, and has pdfRunPage feed a PdfPageBuilder. The guarded functions turn mupdf's
 * errors into return values, and the importers of a process share one folder for picture files.
 */
#include "OdPdfImport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "OdDbEntities.h"
#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"
#include "PdfPageDevice.h"

OD_RX_DEFINE(OdPdfImporter, OdRxObject, "")
OD_RX_DEFINE(OdPdfImportModule, OdRxModule, "")

namespace {

// There is one kind for each alternative of OdPdfImportProperties::Value, and fits() ties the two
// together, so a new alternative needs a kind here and a case there.
enum class Kind { boolean, integer, real, text, database };

// The settings an importer takes, with their types and the values a new importer has.
struct Setting {
  const char* name;
  Kind kind;
  OdPdfImportProperties::Value initial;
};

// The constructor copies these values without passing them through fits(), so each must already
// hold the type of its kind. With 1 in place of 1.0, Scaling would hold an integer and getDouble()
// would return 0.0. Names match exactly, case included.
const Setting kSettings[] = {
    {"Database", Kind::database, OdDbDatabasePtr()},
    {"PdfPath", Kind::text, OdString()},
    {"Password", Kind::text, OdString()},
    {"Rotation", Kind::real, 0.0},
    {"Scaling", Kind::real, 1.0},
    {"ImportVectorGeometry", Kind::boolean, true},
    {"ImportSolidFills", Kind::boolean, true},
    {"ImportTrueTypeText", Kind::boolean, true},
    {"ImportRasterImages", Kind::boolean, true},
    {"ImportGradientFills", Kind::boolean, false},
    {"ImportAsBlock", Kind::boolean, false},
    {"JoinLineAndArcSegments", Kind::boolean, true},
    {"ConvertSolidsToHatches", Kind::boolean, false},
    {"ApplyLineweight", Kind::boolean, true},
    {"ImportTrueTypeTextAsGeometry", Kind::boolean, false},
    {"UseGeometryOptimization", Kind::boolean, true},
    {"PageNumber", Kind::integer, std::int32_t(1)},
};

const Setting* settingNamed(const std::string& name) {
  for (const Setting& s : kSettings)
    if (name == s.name) return &s;
  return nullptr;
}

// An integer also passes for a real setting, and putAt() then converts it; a real is refused for
// an integer setting.
bool fits(Kind kind, const OdPdfImportProperties::Value& value) {
  switch (kind) {
    case Kind::boolean: return std::holds_alternative<bool>(value);
    case Kind::integer: return std::holds_alternative<std::int32_t>(value);
    case Kind::real: return std::holds_alternative<double>(value) || std::holds_alternative<std::int32_t>(value);
    case Kind::text: return std::holds_alternative<OdString>(value);
    case Kind::database: return std::holds_alternative<OdDbDatabasePtr>(value);
  }
  return false;
}

// Takes the place of mupdf's own message callbacks, which print to stderr; callers learn of
// failures through ImportResult instead.
void quiet(void*, const char*) {}

// ---- the folder of the images' PNG files

class ImageFolder {
public:
  ~ImageFolder() { remove(); }
  // The folder, made on first use; empty when it cannot be made.
  std::string path() {
    // Importers on different threads share this folder, so the lock keeps two of them from each
    // making one.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_path.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X characters in
      // place, so it needs the string's own buffer; if it fails, m_path stays empty and the next
      // call tries again.
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qx2023_pdf_XXXXXX";
      if (mkdtemp(pattern.data())) m_path = pattern;
    }
    return m_path;
  }
  void remove() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_path.empty()) return;
    // The error_code overload reports a failed deletion without throwing, which matters because
    // the destructor also comes through here.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
    // With the path cleared, the next path() makes a new folder instead of handing out the deleted
    // one.
    m_path.clear();
  }

private:
  std::mutex m_mutex;
  std::string m_path;
};

ImageFolder& imageFolder() {
  // Built on first use and destroyed at normal process exit, which is what deletes the folder
  // then.
  static ImageFolder folder;
  return folder;
}

// ---- the page's layout

// The paper-space block of the page's layout, made when the database has none for it. The first
// page takes the new drawing's empty "Layout1".
OdDbObjectId pageBlock(OdDbDatabase& db, int page, double width, double height) {
  const OdString name = odPdfPageLayoutName(page);
  auto layouts = odDbOpen<OdDbDictionary>(db.getLayoutDictionaryId(true), OdDb::kForWrite);
  if (!layouts) throw OdError(eWrongDatabase);
  // A layout left by an earlier import of the same page is used again; its block is not emptied,
  // so new entities join the old ones.
  OdDbLayoutPtr layout = odDbOpen<OdDbLayout>(layouts->getAt(name), OdDb::kForWrite);
  if (!layout) {
    OdDbLayoutPtr spare = odDbOpen<OdDbLayout>(layouts->getAt(OdString("Layout1")), OdDb::kForWrite);
    auto spareBlock = spare ? odDbOpen<OdDbBlockTableRecord>(spare->getBlockTableRecordId()) : OdSmartPtr<OdDbBlockTableRecord>();
    // The test looks at the block and not at the page number: if page 3 is imported first, Layout1
    // becomes Page 3. A Layout1 that already holds entities is left alone.
    if (spareBlock && spareBlock->m_entityIds.empty()) {
      // The old entry goes first, or the dictionary would list one layout under two names.
      layouts->remove(OdString("Layout1"));
      layout = spare;
      layout->setLayoutName(name);
      layouts->setAt(name, layout.get());
    } else {
      auto blocks = odDbOpen<OdDbSymbolTable>(db.getBlockTableId(), OdDb::kForWrite);
      std::string blockName;
      // Page 2 tries *Paper_Space1 first, then *Paper_Space2 and so on until a name is free.
      for (int k = page - 1;; ++k) {
        blockName = "*Paper_Space" + std::to_string(k);
        if (db.findRecord(db.getBlockTableId(), blockName).isNull()) break;
      }
      OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();
      block->setNameA(blockName);
      // Block and layout refer to each other by id, and each id comes from adding the object to
      // its container, so the block is added first and learns its layout's id last.
      const OdDbObjectId blockId = blocks->add(block.get());
      layout = OdDbLayout::createObject();
      layout->setLayoutName(name);
      layout->setBlockTableRecordId(blockId);
      const OdDbObjectId layoutId = layouts->setAt(name, layout.get());
      block->setLayoutId(layoutId);
    }
  }
  // The tab order is a 16-bit number, so pages past 32000 share the value 32000 instead of
  // wrapping round.
  layout->m_tabOrder = std::int16_t(std::min(page, 32000));
  layout->m_paperWidth = width;
  layout->m_paperHeight = height;
  layout->m_paperUnits = OdDbPlotSettings::kMillimeters;
  layout->m_plotType = OdDbPlotSettings::kLayout;
  layout->m_limMin = OdGePoint2d(0, 0);
  layout->m_limMax = OdGePoint2d(width, height);
  layout->m_extMin = OdGePoint3d(0, 0, 0);
  layout->m_extMax = OdGePoint3d(width, height, 0);
  return layout->getBlockTableRecordId();
}

}  // namespace

// ---- properties

OdPdfImportProperties::OdPdfImportProperties() {
  for (const Setting& s : kSettings) m_values[s.name] = s.initial;
}

bool OdPdfImportProperties::putAt(const std::string& name, const Value& value) {
  const Setting* s = settingNamed(name);
  if (!s || !fits(s->kind, value)) return false;
  // getDouble() reads only a stored double, so an integer 90 for Rotation is kept as 90.0.
  if (s->kind == Kind::real && std::holds_alternative<std::int32_t>(value))
    m_values[name] = double(std::get<std::int32_t>(value));
  else
    m_values[name] = value;
  return true;
}

// Like the other getters, answers with a neutral value (here false) for an unknown name or another
// type, where a bare std::get would throw.
bool OdPdfImportProperties::getBool(const std::string& name) const {
  auto it = m_values.find(name);
  return it != m_values.end() && std::holds_alternative<bool>(it->second) && std::get<bool>(it->second);
}

std::int32_t OdPdfImportProperties::getInt(const std::string& name) const {
  auto it = m_values.find(name);
  return it != m_values.end() && std::holds_alternative<std::int32_t>(it->second) ? std::get<std::int32_t>(it->second) : 0;
}

double OdPdfImportProperties::getDouble(const std::string& name) const {
  auto it = m_values.find(name);
  return it != m_values.end() && std::holds_alternative<double>(it->second) ? std::get<double>(it->second) : 0.0;
}

OdString OdPdfImportProperties::getString(const std::string& name) const {
  auto it = m_values.find(name);
  return it != m_values.end() && std::holds_alternative<OdString>(it->second) ? std::get<OdString>(it->second) : OdString();
}

OdDbDatabasePtr OdPdfImportProperties::getDatabase() const {
  auto it = m_values.find("Database");
  return it != m_values.end() && std::holds_alternative<OdDbDatabasePtr>(it->second) ? std::get<OdDbDatabasePtr>(it->second)
                                                                                      : OdDbDatabasePtr();
}

// ---- the document

struct OdPdfImporter::Document {
  fz_context* ctx = nullptr;
  fz_document* doc = nullptr;
  std::vector<unsigned char> bytes;  // a document read from memory reads from here
  int pages = 0;

  Document() {
    // No lock functions are given, so the context, and with it the importer's document, may be
    // used by only one thread at a time.
    ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx) throw std::bad_alloc();
    fz_set_warning_callback(ctx, quiet, nullptr);
    fz_set_error_callback(ctx, quiet, nullptr);
  }
  ~Document() {
    // The document goes before its context, which is needed to drop it; bytes is destroyed after
    // this body, so a memory stream stays readable until then.
    if (doc) fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
};

namespace {

// Opens the document; these frames hold no C++ objects, as mupdf's errors jump through them.
int openGuarded(fz_context* ctx, const char* path, const unsigned char* data, size_t size, fz_document** out) {
  fz_document* doc = nullptr;
  fz_stream* stream = nullptr;
  int ok = 1;
  // Without fz_var, a variable changed inside fz_try may have a stale value after the jump to
  // fz_catch.
  fz_var(ok);
  fz_var(doc);
  fz_var(stream);
  fz_try(ctx) {
    fz_register_document_handlers(ctx);
    if (path) {
      doc = fz_open_document(ctx, path);
    } else {
      stream = fz_open_memory(ctx, data, size);
      // Bytes in memory have no file name to tell the format by, so the type is given.
      doc = fz_open_document_with_stream(ctx, "application/pdf", stream);
    }
  }
  // Runs on success and on error. The document holds its own reference to the stream, and dropping
  // the null stream of a document opened by path does nothing.
  fz_always(ctx) { fz_drop_stream(ctx, stream); }
  fz_catch(ctx) { ok = 0; }
  *out = doc;
  return ok && doc;
}

// -1 when the document cannot say.
int countGuarded(fz_context* ctx, fz_document* doc) {
  int n = -1;
  fz_var(n);
  fz_try(ctx) { n = fz_count_pages(ctx, doc); }
  fz_catch(ctx) { n = -1; }
  return n;
}

// 1 when open (or opened with the password), 0 when the password does not open it, -1 on error.
int unlockGuarded(fz_context* ctx, fz_document* doc, const char* password) {
  int result = -1;
  fz_var(result);
  fz_try(ctx) {
    result = 1;
    // A document that needs no password stays at 1, whatever password was set.
    if (fz_needs_password(ctx, doc)) result = fz_authenticate_password(ctx, doc, password) ? 1 : 0;
  }
  fz_catch(ctx) { result = -1; }
  return result;
}

// The index counts from 0. On success the caller owns the page and must drop it; if only the
// bounds fail, the page is dropped here and null is returned.
fz_page* loadPageGuarded(fz_context* ctx, fz_document* doc, int index, fz_rect* bounds) {
  fz_page* page = nullptr;
  fz_var(page);
  fz_try(ctx) {
    page = fz_load_page(ctx, doc, index);
    *bounds = fz_bound_page(ctx, page);
  }
  fz_catch(ctx) {
    fz_drop_page(ctx, page);
    page = nullptr;
  }
  return page;
}

}  // namespace

// Constructor and destructor are defined here because destroying the unique_ptr needs the complete
// Document, which the header only declares.
OdPdfImporter::OdPdfImporter() = default;
OdPdfImporter::~OdPdfImporter() = default;

OdPdfImporter::ImportResult OdPdfImporter::open(const char* path, const void* data, std::size_t size) {
  // The old document goes first, so after a failed open getPageCount() is 0 and import() cannot
  // draw from it.
  m_document.reset();
  auto document = std::make_unique<Document>();
  // mupdf reads from this copy while the document is open, so the vector must not change after
  // this.
  if (data) document->bytes.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
  fz_document* doc = nullptr;
  const int opened = openGuarded(document->ctx, path, document->bytes.data(), document->bytes.size(), &doc);
  // Handed over before any check, so that each early return below drops it with the Document.
  document->doc = doc;
  if (!opened) return fail;
  const std::string password = m_properties.getString("Password").toUtf8();
  const int unlocked = unlockGuarded(document->ctx, doc, password.c_str());
  if (unlocked == 0) return bad_password;
  if (unlocked < 0) return decryption_error;
  const int pages = countGuarded(document->ctx, doc);
  if (pages < 0) return fail;
  document->pages = pages;
  m_document = std::move(document);
  return success;
}

OdPdfImporter::ImportResult OdPdfImporter::load() {
  const std::string path = m_properties.getString("PdfPath").toUtf8();
  struct stat st {};
  // A directory, a device or a missing file ends here, and the earlier document is dropped just as
  // open() would do.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    m_document.reset();
    return file_not_found;
  }
  return open(path.c_str(), nullptr, 0);
}

OdPdfImporter::ImportResult OdPdfImporter::loadFromMemory(const void* data, std::size_t size) {
  // Null data counts as an empty document, whatever size says.
  static const unsigned char none = 0;
  return open(nullptr, data ? data : &none, data ? size : 0);
}

int OdPdfImporter::getPageCount() const { return m_document ? m_document->pages : 0; }

OdPdfImporter::ImportResult OdPdfImporter::import() {
  OdDbDatabasePtr db = m_properties.getDatabase();
  if (db.isNull() || db->getLayoutDictionaryId().isNull()) return wrong_database;
  if (!m_document) return fail;
  const int number = m_properties.getInt("PageNumber");
  if (number < 1 || number > m_document->pages) return invalid_page_number;

  fz_context* ctx = m_document->ctx;
  fz_rect bounds{};
  fz_page* page = loadPageGuarded(ctx, m_document->doc, number - 1, &bounds);
  if (!page) return fail;
  // Drops the page on every way out below, exceptions included, while its context is still alive.
  struct PageRelease {
    fz_context* ctx;
    fz_page* page;
    ~PageRelease() { fz_drop_page(ctx, page); }
  } release{ctx, page};

  double scaling = m_properties.getDouble("Scaling");
  // The negated test also catches NaN; zero, negative, NaN and infinite scalings become 1.0.
  if (!(scaling > 0.0) || !std::isfinite(scaling)) scaling = 1.0;
  double rotation = m_properties.getDouble("Rotation");
  if (!std::isfinite(rotation)) rotation = 0.0;
  // A point is 1/72 inch and an inch 25.4 mm. At scaling 1, a page box from (0,0) to (612,792)
  // sends its bottom-left corner (0,792) to (0,0) and its top-right corner (612,0) to
  // (215.9,279.4); the rotation, in degrees, then turns about that origin.
  const double k = 25.4 / 72.0 * scaling;
  // mupdf's page space runs down from the page's top-left corner in points; the drawing runs up
  // from its lower-left corner in millimetres.
  const fz_matrix toDrawing = fz_concat(fz_concat(fz_translate(-bounds.x0, -bounds.y1), fz_scale(float(k), float(-k))),
                                        fz_rotate(float(rotation)));
  const double width = std::max(0.0, double(bounds.x1 - bounds.x0) * k);
  const double height = std::max(0.0, double(bounds.y1 - bounds.y0) * k);

  // In DXF terms these values mean millimetres and metric; they apply to the whole database and
  // not just to this layout.
  db->setHeaderInt("$INSUNITS", 70, 4);
  db->setHeaderInt("$MEASUREMENT", 70, 1);
  const OdDbObjectId block = pageBlock(*db, number, width, height);

  PdfPageOptions options;
  options.vectors = m_properties.getBool("ImportVectorGeometry");
  options.fills = m_properties.getBool("ImportSolidFills");
  options.text = m_properties.getBool("ImportTrueTypeText");
  options.images = m_properties.getBool("ImportRasterImages");
  options.textAsGeometry = m_properties.getBool("ImportTrueTypeTextAsGeometry");
  // Text wanted as geometry is still text, so this setting switches text on even when
  // ImportTrueTypeText is false.
  if (options.textAsGeometry) options.text = true;
  // The folder is made only when images are wanted, so other imports leave nothing on disk.
  if (options.images) options.imageFolder = imageFolder().path();
  PdfPageBuilder builder(*db, block, m_properties.getBool("ApplyLineweight"));
  try {
    // The builder adds entities as the page runs, and nothing here takes them out again, so after
    // a failure the layout keeps what was already drawn.
    if (pdfRunPage(ctx, page, toDrawing, options, builder) == PdfPageOutcome::imageFileError) return image_file_error;
  } catch (const std::runtime_error&) {
    return fail;
  }
  return success;
}

// ---- the module

OdPdfImporterPtr OdPdfImportModule::create() const { return OdPdfImporter::createObject(); }

void odRegisterPdfImportModule() {
  static std::once_flag once;
  std::call_once(once, [] {
    odrxDynamicLinker()->registerModule(OdString("TD_PdfImport"), [] { return OdRxModulePtr(new OdPdfImportModule()); });
  });
}

// pageBlock() finds a page's layout again by this name, so a change of its form would make new
// layouts beside those already imported.
OdString odPdfPageLayoutName(int page) { return OdString::fromUtf8("Page " + std::to_string(page)); }

// Raster images name their PNG files by path, so drawings from any importer in the process lose
// their pictures with this call.
void odPdfRemoveImageFiles() { imageFolder().remove(); }
