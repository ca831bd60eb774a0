// Opening and creating drawings: host-application services, system services, audit
// information and the registry of file codecs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "OdDbDatabase.h"
#include "OdStreamBuf.h"
#include "OdString.h"

// Problems found (and maybe fixed) while reading or auditing a drawing.
class OdDbAuditInfo {
public:
  struct Message {
    OdString name, value, validation, defaultValue;
  };
  virtual ~OdDbAuditInfo() = default;
  bool fixErrors() const { return m_fixErrors; }
  void setFixErrors(bool fix) { m_fixErrors = fix; }
  int numErrors() const { return m_errors; }
  int numFixes() const { return m_fixes; }
  void errorsFound(int n) { m_errors += n; }
  void errorsFixed(int n) { m_fixes += n; }
  // Records a problem: what (name, e.g. "AcDbLine(1F)"), its value, the rule it breaks and the
  // value put in its place.
  virtual void printError(const OdString& name, const OdString& value, const OdString& validation,
                          const OdString& defaultValue);
  virtual void printInfo(const OdString& info) { m_infos.push_back(info); }
  const Message& getLastInfo() const { return m_last; }
  const std::vector<Message>& messages() const { return m_messages; }
  const std::vector<OdString>& infos() const { return m_infos; }

private:
  bool m_fixErrors = false;
  int m_errors = 0, m_fixes = 0;
  Message m_last;
  std::vector<Message> m_messages;
  std::vector<OdString> m_infos;
};

namespace Oda {
// Access and share flags of createFile, with the values of the platform.
enum FileAccessMode : std::uint32_t { kFileRead = 0x80000000u, kFileWrite = 0x40000000u };
enum FileShareMode : std::uint32_t { kShareDenyReadWrite = 0x10, kShareDenyWrite = 0x20, kShareDenyRead = 0x30, kShareDenyNo = 0x40 };
enum FileCreationDisposition : std::uint32_t { kCreateNew = 1, kCreateAlways = 2, kOpenExisting = 3, kOpenAlways = 4, kTruncateExisting = 5 };
}  // namespace Oda

class OdDbSystemServices : public OdRxObject {
public:
  OD_RX_DECLARE(OdDbSystemServices)
  // True when the file exists and can be opened with the access asked for.
  virtual bool accessFile(const OdString& path, std::uint32_t accessMode = Oda::kFileRead);
  // A read stream (mapped) for kFileRead with kOpenExisting; a write stream that replaces the
  // file for kFileWrite. Throws OdError (eFileNotFound, eCantOpenFile).
  virtual OdStreamBufPtr createFile(const OdString& path, std::uint32_t accessMode = Oda::kFileRead,
                                    std::uint32_t shareMode = Oda::kShareDenyNo,
                                    std::uint32_t creation = Oda::kOpenExisting);
};
OdDbSystemServices* odSystemServices();

// How a codec is asked to read.
struct OdDbReadOptions {
  bool allowCPConversion = false;
  bool partialLoad = false;
  std::uint32_t shareMode = Oda::kShareDenyNo;
  OdString password;
  OdDbAuditInfo* auditInfo = nullptr;  // recovery mode when set
  // Threads a reader may use: 0 for as many as the machine has, 1 for the calling thread only.
  unsigned threads = 0;
  // Bytes of input each reading thread takes at a time; 0 for the reader's own choice.
  std::size_t chunkBytes = 0;
};

// A file format reader/writer that registers with the model. `probe` looks at the first bytes;
// `read` fills an empty database (and throws OdError on failure); `write` is optional, and
// reports what it cannot write to `audit` when one is given.
struct OdDbFileCodec {
  const char* name = "";                 // "DXF", "DWG"
  bool (*probe)(std::string_view head) = nullptr;
  void (*read)(OdDbDatabase& db, OdStreamBuf& input, const OdDbReadOptions& options) = nullptr;
  void (*write)(OdDbDatabase& db, OdStreamBuf& output, OdDb::DwgVersion version, OdDbAuditInfo* audit) = nullptr;
  // Optional: reads a damaged file, repairing what it can and reporting each repair to
  // options.auditInfo (never null here); recoverFile uses it, and `read` where it is missing.
  void (*recover)(OdDbDatabase& db, OdStreamBuf& input, const OdDbReadOptions& options) = nullptr;
};
// Adds (or replaces, by name) a codec. kit/dxf's odRegisterDxfCodec() and kit/dwg's
// odRegisterDwgCodec() call it; the program calls those once at start-up, since a static
// library's self-registering objects would be dropped by the linker.
void odDbRegisterCodec(const OdDbFileCodec& codec);
const OdDbFileCodec* odDbFindCodec(std::string_view name);
// The codec whose probe accepts these first bytes, or null.
const OdDbFileCodec* odDbCodecFor(std::string_view head);

class OdDbHostAppServices : public OdRxObject {
public:
  OD_RX_DECLARE(OdDbHostAppServices)
  enum FindFileHint { kDefault = 0, kFontFile = 1, kCompiledShapeFile = 2, kTrueTypeFontFile = 3,
                      kEmbeddedImageFile = 4, kXRefDrawing = 5, kPatternFile = 6, kTXApplication = 7 };

  // The path of a file the drawing needs, or empty when not found: the name as given, then
  // next to the drawing, then in the directories of searchPaths().
  virtual OdString findFile(const OdString& fileName, OdDbDatabase* db = nullptr, FindFileHint hint = kDefault);
  // ';'-separated directories findFile looks in after the drawing's folder.
  virtual OdString searchPaths() const { return m_searchPaths; }
  void setSearchPaths(const OdString& paths) { m_searchPaths = paths; }
  virtual OdString getEnv(const OdString& name);

  // Reads a drawing of any registered format. Throws OdError: eFileNotFound, eCantOpenFile,
  // eUnsupportedFileFormat (no codec takes it) or the codec's error.
  virtual OdDbDatabasePtr readFile(const OdString& path, bool allowCPConversion = false,
                                   bool partialLoad = false, std::uint32_t shareMode = Oda::kShareDenyNo,
                                   const OdString& password = OdString());
  virtual OdDbDatabasePtr readFile(OdStreamBuf* stream, bool allowCPConversion = false,
                                   bool partialLoad = false, const OdString& password = OdString());
  // Reads in recovery mode: what was repaired goes to info.
  virtual OdDbDatabasePtr recoverFile(const OdString& path, OdDbAuditInfo* info, const OdString& password = OdString());
  virtual OdDbDatabasePtr recoverFile(OdStreamBuf* stream, OdDbAuditInfo* info, const OdString& password = OdString());
  // A new drawing; with defaults, the standard tables, records and layouts.
  virtual OdDbDatabasePtr createDatabase(bool createDefaults = true, OdDb::MeasurementValue measurement = OdDb::kEnglish);

  OdDbSystemServices* systemServices() const { return odSystemServices(); }

private:
  OdDbDatabasePtr readWithCodec(OdStreamBuf* stream, const OdDbReadOptions& options);
  OdString m_searchPaths;
};
using OdDbHostAppServicesPtr = OdSmartPtr<OdDbHostAppServices>;
