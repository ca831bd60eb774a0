// Byte streams: the one seam through which readers take their input and writers give output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "OdRxObject.h"
#include "OdSmartPtr.h"
#include "OdString.h"

namespace OdDb {
enum FilerSeekType { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };
}

class OdStreamBuf : public OdRxObject {
public:
  OD_RX_DECLARE(OdStreamBuf)

  virtual OdString fileName() const { return OdString(); }
  virtual std::uint64_t length() const = 0;
  virtual std::uint64_t tell() const = 0;
  // Throws OdError(eEndOfFile) past the end.
  virtual std::uint64_t seek(std::int64_t offset, OdDb::FilerSeekType from) = 0;
  virtual bool isEof() const { return tell() >= length(); }
  // Throws OdError(eEndOfFile) when fewer than n bytes remain.
  virtual void getBytes(void* buf, std::size_t n) = 0;
  virtual int getByte();
  virtual void putBytes(const void* buf, std::size_t n);
  virtual void putByte(std::uint8_t b) { putBytes(&b, 1); }
  // The whole content when it sits in memory (a mapped file, a memory stream): readers parse
  // it in place. Empty when the stream cannot give that.
  virtual std::string_view contiguousData() const { return {}; }
  // A reader that parses contiguousData() in place says it needs no byte before `offset` any
  // more, so that a mapped file can give those pages back. The bytes must not be used after.
  virtual void releaseBefore(std::uint64_t offset) {}
};
using OdStreamBufPtr = OdSmartPtr<OdStreamBuf>;

// The whole content of a stream: in place when it sits in memory, else read from the start into
// `copy`, which then holds the bytes for as long as the answer is used.
std::string_view odStreamBytes(OdStreamBuf& input, std::string& copy);

// Bytes in memory: owned (a writer's output, a test's input) or a view of bytes the caller keeps.
class OdMemoryStream : public OdStreamBuf {
public:
  OD_RX_DECLARE(OdMemoryStream)
  OdMemoryStream() = default;
  static OdSmartPtr<OdMemoryStream> createCopy(std::string_view bytes, OdString name = OdString());
  static OdSmartPtr<OdMemoryStream> createView(std::string_view bytes, OdString name = OdString());

  OdString fileName() const override { return m_name; }
  std::uint64_t length() const override { return data().size(); }
  std::uint64_t tell() const override { return m_pos; }
  std::uint64_t seek(std::int64_t offset, OdDb::FilerSeekType from) override;
  void getBytes(void* buf, std::size_t n) override;
  void putBytes(const void* buf, std::size_t n) override;
  std::string_view contiguousData() const override { return data(); }
  const std::string& buffer() const { return m_owned; }

private:
  std::string_view data() const { return m_view ? std::string_view(m_view, m_viewSize) : std::string_view(m_owned); }
  std::string m_owned;
  const char* m_view = nullptr;
  std::size_t m_viewSize = 0;
  std::uint64_t m_pos = 0;
  OdString m_name;
};

// A file mapped read-only into memory (mmap); throws OdError(eFileNotFound / eCantOpenFile).
class OdMappedFileStream : public OdStreamBuf {
public:
  OD_RX_DECLARE(OdMappedFileStream)
  OdMappedFileStream() = default;
  ~OdMappedFileStream() override;
  static OdSmartPtr<OdMappedFileStream> open(const OdString& path);

  OdString fileName() const override { return m_name; }
  std::uint64_t length() const override { return m_size; }
  std::uint64_t tell() const override { return m_pos; }
  std::uint64_t seek(std::int64_t offset, OdDb::FilerSeekType from) override;
  void getBytes(void* buf, std::size_t n) override;
  std::string_view contiguousData() const override { return {m_data, m_size}; }
  void releaseBefore(std::uint64_t offset) override;

private:
  const char* m_data = nullptr;
  std::size_t m_size = 0;
  std::uint64_t m_pos = 0;
  OdString m_name;
};

// A file written through stdio; the output of writers.
class OdFileOutStream : public OdStreamBuf {
public:
  OD_RX_DECLARE(OdFileOutStream)
  OdFileOutStream() = default;
  ~OdFileOutStream() override;
  // Creates or replaces the file; throws OdError(eCantOpenFile).
  static OdSmartPtr<OdFileOutStream> create(const OdString& path);
  // Flushes and closes; throws OdError(eFileAccessErr) when the data did not all reach the file.
  void close();

  OdString fileName() const override { return m_name; }
  std::uint64_t length() const override { return m_size; }
  std::uint64_t tell() const override { return m_pos; }
  std::uint64_t seek(std::int64_t offset, OdDb::FilerSeekType from) override;
  void getBytes(void* buf, std::size_t n) override;
  void putBytes(const void* buf, std::size_t n) override;

private:
  void* m_file = nullptr;
  std::uint64_t m_pos = 0, m_size = 0;
  bool m_failed = false;
  OdString m_name;
};
