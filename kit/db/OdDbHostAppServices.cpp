/*
 * Finds and opens drawing files and hands them to the codec that recognises their first bytes. The
 * readFile and recoverFile forms fill an OdDbReadOptions and end in readWithCodec, which picks a
 * codec, creates the database and lets the codec fill it. Codecs sit in a mutex-guarded list
 * shared by the process, so one must be registered before a drawing of its format is read. File
 * checks and streams go through odSystemServices, which findFile also uses to test its candidates.
 */
#include "OdDbHostAppServices.h"

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

OD_RX_DEFINE(OdDbSystemServices, OdRxObject, "")
OD_RX_DEFINE(OdDbHostAppServices, OdRxObject, "")

void OdDbAuditInfo::printError(const OdString& name, const OdString& value, const OdString& validation,
                               const OdString& defaultValue) {
  // Only the message is recorded here; the counts change through errorsFound and errorsFixed.
  m_last = Message{name, value, validation, defaultValue};
  m_messages.push_back(m_last);
}

// ---- system services

bool OdDbSystemServices::accessFile(const OdString& path, std::uint32_t accessMode) {
  int mode = 0;
  if (accessMode & Oda::kFileRead) mode |= R_OK;
  if (accessMode & Oda::kFileWrite) mode |= W_OK;
  std::string p = path.toUtf8();
  struct stat st {};
  // access alone would accept a directory, so stat rules those out first.
  if (p.empty() || stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  // With neither access flag set, mode is 0 and only existence is tested.
  return ::access(p.c_str(), mode ? mode : F_OK) == 0;
}

OdStreamBufPtr OdDbSystemServices::createFile(const OdString& path, std::uint32_t accessMode, std::uint32_t,
                                              std::uint32_t creation) {
  // Write wins when both access flags are set, and creation is then not looked at.
  if (accessMode & Oda::kFileWrite) return OdFileOutStream::create(path);
  if (creation != Oda::kOpenExisting && creation != Oda::kOpenAlways)
    throw OdError(eInvalidInput, OdString("a read stream opens an existing file"));
  return OdMappedFileStream::open(path);
}

OdDbSystemServices* odSystemServices() {
  static OdStaticRxObject<OdDbSystemServices> services;
  return &services;
}

// ---- codecs

namespace {

struct CodecRegistry {
  std::mutex mutex;
  std::vector<OdDbFileCodec> codecs;
};

CodecRegistry& codecRegistry() {
  static CodecRegistry r;
  return r;
}

}  // namespace

void odDbRegisterCodec(const OdDbFileCodec& codec) {
  CodecRegistry& r = codecRegistry();
  std::lock_guard lock(r.mutex);
  // A replaced codec keeps its place in the list, and so its turn in odDbCodecFor, where the first
  // match wins.
  for (OdDbFileCodec& c : r.codecs)
    if (std::string_view(c.name) == codec.name) { c = codec; return; }
  r.codecs.push_back(codec);
}

const OdDbFileCodec* odDbFindCodec(std::string_view name) {
  CodecRegistry& r = codecRegistry();
  std::lock_guard lock(r.mutex);
  for (const OdDbFileCodec& c : r.codecs)
    if (name == c.name) return &c;
  return nullptr;
}

const OdDbFileCodec* odDbCodecFor(std::string_view head) {
  CodecRegistry& r = codecRegistry();
  std::lock_guard lock(r.mutex);
  // A codec without a probe or a reader is passed over here, though odDbFindCodec still finds it
  // by name.
  for (const OdDbFileCodec& c : r.codecs)
    if (c.probe && c.read && c.probe(head)) return &c;
  return nullptr;
}

// ---- host services

OdString OdDbHostAppServices::getEnv(const OdString& name) {
  const char* v = std::getenv(name.toUtf8().c_str());
  return v ? OdString(v) : OdString();
}

OdString OdDbHostAppServices::findFile(const OdString& fileName, OdDbDatabase* db, FindFileHint) {
  if (fileName.isEmpty()) return OdString();
  OdDbSystemServices* sys = odSystemServices();
  if (sys->accessFile(fileName)) return fileName;
  // The bare name (a path from another machine loses its folders) next to the drawing, then
  // in the search directories.
  OdString bare = fileName;
  // With "C:\fonts\txt.shx" the slashes are turned first, the last one is then at index 8, and
  // bare becomes "txt.shx".
  bare.replace(L'\\', L'/');
  int slash = bare.reverseFind(L'/');
  if (slash >= 0) bare = bare.mid(slash + 1);
  std::vector<OdString> dirs;
  if (db && !db->getFilename().isEmpty()) {
    OdString f = db->getFilename();
    int s = f.reverseFind(L'/');
    // A drawing name without a folder stands for the current directory.
    dirs.push_back(s >= 0 ? f.left(s) : OdString(L"."));
  }
  OdString paths = searchPaths();
  int start = 0;
  // For "a;b" the passes start at 0 and 2, and start = 4 ends the loop. An empty list makes one
  // pass whose empty entry is dropped, as are blanks between two semicolons.
  while (start <= paths.getLength()) {
    int end = paths.find(L';', start);
    if (end < 0) end = paths.getLength();
    OdString dir = paths.mid(start, end - start);
    dir.trimLeft().trimRight();
    if (!dir.isEmpty()) dirs.push_back(dir);
    start = end + 1;
  }
  for (const OdString& dir : dirs) {
    OdString candidate = dir;
    if (candidate.right(1) != OdString(L"/")) candidate += L'/';
    candidate += bare;
    if (sys->accessFile(candidate)) return candidate;
  }
  return OdString();
}

OdDbDatabasePtr OdDbHostAppServices::readWithCodec(OdStreamBuf* stream, const OdDbReadOptions& options) {
  if (!stream) throw OdError(eNullObjectPointer);
  std::string head(std::size_t(std::min<std::uint64_t>(stream->length(), 4096)), '\0');
  std::uint64_t pos = stream->tell();
  stream->seek(0, OdDb::kSeekFromStart);
  if (!head.empty()) stream->getBytes(head.data(), head.size());
  // The caller's position is put back before the codec lookup, so a stream of an unsupported
  // format is left where it was when the error is thrown.
  stream->seek(std::int64_t(pos), OdDb::kSeekFromStart);
  const OdDbFileCodec* codec = odDbCodecFor(head);
  if (!codec) throw OdError(eUnsupportedFileFormat, stream->fileName());
  OdDbDatabasePtr db(new OdDbDatabase);
  // Services and file name are set before the codec runs, so it can rely on them while filling the
  // database.
  db->setAppServices(this);
  db->setFilename(stream->fileName());
  stream->seek(0, OdDb::kSeekFromStart);
  // A codec without recover falls back to read, which still receives auditInfo in the options.
  if (options.auditInfo && codec->recover) codec->recover(*db, *stream, options);
  else codec->read(*db, *stream, options);
  return db;
}

OdDbDatabasePtr OdDbHostAppServices::readFile(const OdString& path, bool allowCPConversion, bool partialLoad,
                                              std::uint32_t shareMode, const OdString& password) {
  OdStreamBufPtr stream = odSystemServices()->createFile(path, Oda::kFileRead, shareMode, Oda::kOpenExisting);
  OdDbReadOptions options;
  options.allowCPConversion = allowCPConversion;
  options.partialLoad = partialLoad;
  options.shareMode = shareMode;
  options.password = password;
  return readWithCodec(stream.get(), options);
}

OdDbDatabasePtr OdDbHostAppServices::readFile(OdStreamBuf* stream, bool allowCPConversion, bool partialLoad,
                                              const OdString& password) {
  OdDbReadOptions options;
  options.allowCPConversion = allowCPConversion;
  options.partialLoad = partialLoad;
  options.password = password;
  return readWithCodec(stream, options);
}

OdDbDatabasePtr OdDbHostAppServices::recoverFile(const OdString& path, OdDbAuditInfo* info, const OdString& password) {
  OdStreamBufPtr stream = odSystemServices()->createFile(path);
  return recoverFile(stream.get(), info, password);
}

OdDbDatabasePtr OdDbHostAppServices::recoverFile(OdStreamBuf* stream, OdDbAuditInfo* info, const OdString& password) {
  OdDbAuditInfo local;
  OdDbReadOptions options;
  options.password = password;
  // auditInfo is what selects recovery in readWithCodec, so a null info is replaced by a local one
  // whose messages are lost on return. A caller's own object keeps fixErrors switched on
  // afterwards.
  options.auditInfo = info ? info : &local;
  options.auditInfo->setFixErrors(true);
  return readWithCodec(stream, options);
}

OdDbDatabasePtr OdDbHostAppServices::createDatabase(bool createDefaults, OdDb::MeasurementValue measurement) {
  OdDbDatabasePtr db(new OdDbDatabase);
  db->setAppServices(this);
  // Without defaults the caller gets a database with only its services set.
  if (createDefaults) db->createDefaults(measurement);
  return db;
}
