/*
 * Runs an import from named properties to a finished drawing. The importer resolves the path, maps
 * the file into memory, lets the host services make a database and passes the bytes to odReadDgn,
 * which picks the V7 or the V8 reader by looking at the content. The database becomes a property
 * only after a successful read. Missing properties and properties of another type read as empty
 * values instead of raising errors.
 */
#include "DgnImport.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "DgnV7Reader.h"
#include "DgnV8Reader.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"

OD_RX_DEFINE(OdDgnImporter, OdRxObject, "")
OD_RX_DEFINE(OdDgnImportModule, OdRxModule, "")

namespace {

// getAt returns a reference, so the value for a missing name has to outlive the call.
const OdDgnImportValue kNoValue;

// A read-only mapping of a whole file; empty when the file cannot be opened or is empty.
class MappedFile {
public:
  // A file that opens but is empty, not a regular file or cannot be mapped still counts as opened,
  // with null data and size 0. import then goes on to odReadDgn instead of returning bad_file. The
  // descriptor can be closed at once because a mapping stays valid without it.
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      void* p = ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        m_data = static_cast<const std::uint8_t*>(p);
        m_size = std::size_t(info.st_size);
      }
    }
    m_opened = true;
    ::close(fd);
  }
  ~MappedFile() {
    if (m_data) ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
  }
  // The object owns its mapping; a copy would unmap the same pages a second time.
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool opened() const { return m_opened; }
  const std::uint8_t* data() const { return m_data; }
  std::size_t size() const { return m_size; }

private:
  const std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
  bool m_opened = false;
};

// The master unit's name as a drawing insertion unit (0 when it names none of these).
std::int32_t insertionUnits(const std::string& name) {
  static const std::pair<const char*, std::int32_t> kUnits[] = {
      {"in", 1}, {"\"", 1}, {"ft", 2}, {"'", 2}, {"mi", 3}, {"mm", 4}, {"cm", 5}, {"m", 6}, {"km", 7}};
  for (const auto& [unit, code] : kUnits)
    if (name == unit) return code;
  return 0;
}

}  // namespace

const OdDgnImportValue& OdDgnImportProperties::getAt(const OdString& name) const {
  auto found = m_values.find(name.toUtf8());
  return found == m_values.end() ? kNoValue : found->second;
}

// get_if gives null when the property holds another type, so a text stored under this name reads
// as no object. getString and getBool work the same way.
OdRxObjectPtr OdDgnImportProperties::getObject(const OdString& name) const {
  const OdRxObjectPtr* object = std::get_if<OdRxObjectPtr>(&getAt(name));
  return object ? *object : OdRxObjectPtr();
}

OdString OdDgnImportProperties::getString(const OdString& name) const {
  const OdString* text = std::get_if<OdString>(&getAt(name));
  return text ? *text : OdString();
}

bool OdDgnImportProperties::getBool(const OdString& name, bool defaultValue) const {
  const bool* value = std::get_if<bool>(&getAt(name));
  return value ? *value : defaultValue;
}

OdDgnImporter::ImportResult odReadDgn(const std::uint8_t* data, std::size_t size, OdDbDatabase& db) {
  if (dgn::looksLikeV7(data, size)) {
    const dgn::ReadSummary summary = dgn::readV7(data, size, db);
    db.setHeaderInt("$INSUNITS", 70, insertionUnits(summary.masterUnits));
    // Codes from 4 (millimetres) upwards select metric; inches, feet, miles and an unknown unit
    // (0) select English.
    db.setHeaderInt("$MEASUREMENT", 70, insertionUnits(summary.masterUnits) >= 4 ? 1 : 0);
    return OdDgnImporter::success;
  }
  if (dgn::looksLikeV8(data, size)) {
    const dgn::V8Summary summary = dgn::readV8(data, size, db);
    return summary.opened ? OdDgnImporter::success : OdDgnImporter::bad_database;
  }
  return OdDgnImporter::bad_database;
}

OdDgnImporter::ImportResult OdDgnImporter::import() {
  // Cleared first, so that a failed import cannot leave the drawing of an earlier one behind.
  m_properties.putAt(OdString(L"Database"), OdRxObjectPtr());
  OdString path = m_properties.getString(OdString(L"DgnPath"));
  const OdString directory = m_properties.getString(OdString(L"DgnDirectory"));
  if (path.isEmpty()) return bad_file;
  // The folder goes in front of relative paths only: "/jobs" and "a.dgn" give "/jobs/a.dgn", and
  // no second separator is added after "/jobs/".
  if (!directory.isEmpty() && path.getAt(0) != L'/') {
    const wchar_t last = directory.getAt(directory.getLength() - 1);
    path = directory + ((last == L'/' || last == L'\\') ? OdString() : OdString(L"/")) + path;
  }
  const MappedFile file(path.toUtf8());
  if (!file.opened()) return bad_file;
  // The raw pointer stays valid after the temporary smart pointers are gone because the property
  // keeps its own reference. It is null when the property is missing or is no host services
  // object, and the shared fallback then makes the drawing.
  OdDbHostAppServices* services = OdDbHostAppServices::cast(m_properties.getObject(OdString(L"Services")).get()).get();
  static OdStaticRxObject<OdDbHostAppServices> fallback;
  OdDbDatabasePtr db = (services ? services : &fallback)->createDatabase(true);
  db->setFilename(path);
  const ImportResult result = odReadDgn(file.data(), file.size(), *db);
  if (result != success) return result;
  m_properties.putAt(OdString(L"Database"), OdRxObjectPtr(db.get()));
  return success;
}

void odRegisterDgnImportModule() {
  static std::once_flag once;
  // call_once makes concurrent first calls wait for a single registration. The module itself is
  // made later, when the registered function is called.
  std::call_once(once, [] {
    odrxDynamicLinker()->registerModule(OdString("TD_DgnImport"), [] { return OdRxModulePtr(new OdDgnImportModule()); });
  });
}
