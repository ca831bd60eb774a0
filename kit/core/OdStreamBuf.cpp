/*
 * Gives readers and writers one byte-stream interface over memory, a read-only file mapping and a
 * stdio file. Each stream keeps its own position, and seeks go through seekTarget, so they can
 * land anywhere from 0 to the length, the end included. Parsers fetch the content through
 * odStreamBytes, which hands out bytes in place when it can and copies them otherwise. Short
 * writes to a file are remembered and surface in close(), so a writer has to call it before
 * dropping the stream.
 */
#include "OdStreamBuf.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

OD_RX_DEFINE_ABSTRACT(OdStreamBuf, OdRxObject, "")
OD_RX_DEFINE(OdMemoryStream, OdStreamBuf, "")
OD_RX_DEFINE(OdMappedFileStream, OdStreamBuf, "")
OD_RX_DEFINE(OdFileOutStream, OdStreamBuf, "")

namespace {

// Works in signed numbers so that offsets can be negative. With size 100 and pos 40, -10 from
// current gives 30, 0 from the end gives 100, and 1 from the end throws.
std::uint64_t seekTarget(std::int64_t offset, OdDb::FilerSeekType from, std::uint64_t pos,
                         std::uint64_t size) {
  std::int64_t base = from == OdDb::kSeekFromStart ? 0
                      : from == OdDb::kSeekFromCurrent ? std::int64_t(pos)
                                                       : std::int64_t(size);
  std::int64_t target = base + offset;
  if (target < 0 || std::uint64_t(target) > size) throw OdError(eEndOfFile, OdString("seek outside the stream"));
  return std::uint64_t(target);
}

}  // namespace

// The end of the stream shows up as the exception from getBytes, not as -1.
int OdStreamBuf::getByte() {
  std::uint8_t b = 0;
  getBytes(&b, 1);
  return b;
}

std::string_view odStreamBytes(OdStreamBuf& input, std::string& copy) {
  std::string_view data = input.contiguousData();
  // The pointer is tested, not the size: an empty memory or mapped stream still answers with a
  // non-null pointer. The copying path below leaves the stream at its end; this one does not move
  // it.
  if (data.data() || input.length() == 0) return data;
  copy.assign(std::size_t(input.length()), '\0');
  input.seek(0, OdDb::kSeekFromStart);
  input.getBytes(copy.data(), copy.size());
  return copy;
}

void OdStreamBuf::putBytes(const void*, std::size_t) { throw OdError(eNotApplicable, OdString("stream is read-only")); }

OdSmartPtr<OdMemoryStream> OdMemoryStream::createCopy(std::string_view bytes, OdString name) {
  OdSmartPtr<OdMemoryStream> s(new OdMemoryStream);
  // m_view stays null, so data() uses m_owned and the stream is writable. The position stays 0, so
  // a first putBytes overwrites the copied bytes.
  s->m_owned.assign(bytes);
  s->m_name = std::move(name);
  return s;
}

OdSmartPtr<OdMemoryStream> OdMemoryStream::createView(std::string_view bytes, OdString name) {
  OdSmartPtr<OdMemoryStream> s(new OdMemoryStream);
  // A non-null m_view is what marks a view; with null kept, an empty view would accept writes.
  s->m_view = bytes.data() ? bytes.data() : "";
  s->m_viewSize = bytes.size();
  s->m_name = std::move(name);
  return s;
}

std::uint64_t OdMemoryStream::seek(std::int64_t offset, OdDb::FilerSeekType from) {
  return m_pos = seekTarget(offset, from, m_pos, length());
}

void OdMemoryStream::getBytes(void* buf, std::size_t n) {
  std::string_view d = data();
  // Comparing n with what is left avoids a sum that could overflow. With 10 bytes and position 8,
  // n = 3 throws before anything is copied.
  if (n > d.size() - std::min<std::uint64_t>(m_pos, d.size())) throw OdError(eEndOfFile);
  std::memcpy(buf, d.data() + m_pos, n);
  m_pos += n;
}

void OdMemoryStream::putBytes(const void* buf, std::size_t n) {
  if (m_view) throw OdError(eNotApplicable, OdString("stream is a read-only view"));
  if (m_pos > m_owned.size()) m_pos = m_owned.size();
  // Writing XYZ at position 4 of abcdef overlaps 2 bytes, appends 1 and gives abcdXYZ. The append
  // may reallocate, so views taken earlier from contiguousData() must not be used after a write.
  std::size_t overlap = std::min<std::size_t>(n, m_owned.size() - m_pos);
  std::memcpy(m_owned.data() + m_pos, buf, overlap);
  m_owned.append(static_cast<const char*>(buf) + overlap, n - overlap);
  m_pos += n;
}

OdMappedFileStream::~OdMappedFileStream() {
  // For an empty file m_data points at a literal, which must not be unmapped.
  if (m_data && m_size) munmap(const_cast<char*>(m_data), m_size);
}

OdSmartPtr<OdMappedFileStream> OdMappedFileStream::open(const OdString& path) {
  std::string p = path.toUtf8();
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw OdError(errno == ENOENT ? eFileNotFound : eCantOpenFile, path);
  struct stat st {};
  // Opening a directory read-only succeeds, so the file type has to be checked here.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw OdError(eCantOpenFile, path);
  }
  OdSmartPtr<OdMappedFileStream> s(new OdMappedFileStream);
  s->m_name = path;
  s->m_size = std::size_t(st.st_size);
  // mmap rejects a length of 0, so an empty file gets a literal instead.
  if (s->m_size) {
    void* m = mmap(nullptr, s->m_size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (m == MAP_FAILED) {
      ::close(fd);
      s->m_size = 0;
      throw OdError(eCantOpenFile, path);
    }
    madvise(m, s->m_size, MADV_SEQUENTIAL);
    s->m_data = static_cast<const char*>(m);
  } else {
    s->m_data = "";
  }
  ::close(fd);
  // The mapping stays valid after its descriptor is closed.
  return s;
}

void OdMappedFileStream::releaseBefore(std::uint64_t offset) {
  if (!m_data || !m_size) return;
  long page = sysconf(_SC_PAGESIZE);
  // Rounds down so that the page holding offset stays: with 4096-byte pages, 10000 becomes 8192.
  std::uint64_t end = std::min<std::uint64_t>(offset, m_size) / std::uint64_t(page) * std::uint64_t(page);
  // The mapping is private and read-only: dropped pages would simply be read again.
  if (end > 0) madvise(const_cast<char*>(m_data), end, MADV_DONTNEED);
}

std::uint64_t OdMappedFileStream::seek(std::int64_t offset, OdDb::FilerSeekType from) {
  return m_pos = seekTarget(offset, from, m_pos, m_size);
}

void OdMappedFileStream::getBytes(void* buf, std::size_t n) {
  // The first test keeps the subtraction from wrapping.
  if (m_pos > m_size || n > m_size - m_pos) throw OdError(eEndOfFile);
  std::memcpy(buf, m_data + m_pos, n);
  m_pos += n;
}

OdFileOutStream::~OdFileOutStream() {
  if (m_file) std::fclose(static_cast<FILE*>(m_file));
}

OdSmartPtr<OdFileOutStream> OdFileOutStream::create(const OdString& path) {
  FILE* f = std::fopen(path.toUtf8().c_str(), "wb");
  if (!f) throw OdError(eCantOpenFile, path);
  OdSmartPtr<OdFileOutStream> s(new OdFileOutStream);
  s->m_file = f;
  s->m_name = path;
  return s;
}

void OdFileOutStream::close() {
  if (!m_file) return;
  bool ok = std::fflush(static_cast<FILE*>(m_file)) == 0 && !m_failed;
  // fclose stands before ok so that the file is closed even after a failed write or flush.
  // Clearing m_file before the throw keeps the destructor from closing it again.
  ok = std::fclose(static_cast<FILE*>(m_file)) == 0 && ok;
  m_file = nullptr;
  if (!ok) throw OdError(eFileAccessErr, m_name);
}

std::uint64_t OdFileOutStream::seek(std::int64_t offset, OdDb::FilerSeekType from) {
  std::uint64_t target = seekTarget(offset, from, m_pos, m_size);
  // m_pos changes after fseek has succeeded, so a failed seek leaves tell() as it was.
  if (!m_file || std::fseek(static_cast<FILE*>(m_file), long(target), SEEK_SET) != 0) throw OdError(eFileAccessErr, m_name);
  return m_pos = target;
}

void OdFileOutStream::getBytes(void*, std::size_t) { throw OdError(eNotApplicable, OdString("stream is write-only")); }

void OdFileOutStream::putBytes(const void* buf, std::size_t n) {
  if (!m_file) throw OdError(eFileAccessErr, m_name);
  if (std::fwrite(buf, 1, n, static_cast<FILE*>(m_file)) != n) m_failed = true;
  m_pos += n;
  // Rewriting earlier bytes keeps the length: 30 bytes written at 20 of 100 leave position 50 and
  // size 100.
  if (m_pos > m_size) m_size = m_pos;
}
