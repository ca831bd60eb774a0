// SFILE: a text file over one std::fstream that counts the bytes it passes, reads lines and
// fixed-size records, and can blank a file's tail from a marked position.
#pragma once

#include <cstdint>
#include <fstream>

class SFILE {
public:
  SFILE();
  ~SFILE();
  SFILE(const SFILE&) = delete;
  SFILE& operator=(const SFILE&) = delete;

  // 0 opened, 1 failed. write > 0 opens for writing (truncating), else for reading.
  int Open(const char* path, int binary, int write);
  void Close();
  // Skips line ends, then stores up to max bytes of one line and a zero byte; returns the count.
  int ReadLine(char* buffer, int max);
  bool Read(void* buffer, unsigned n);
  int ReadRecord(char* buffer, int n);
  int GetLastReadCount() const { return m_lastReadCount; }
  void SetLastReadCount(int count) { m_lastReadCount = count; }
  // length 0: the whole zero-terminated text.
  bool Write(const char* text, int length);
  bool WriteLine(const char* text, int length);
  int64_t GetByteCount() const { return m_open ? m_byteCount : 0; }
  std::fstream& GetStream() { return m_stream; }
  void Mark();
  void SeekToMark();
  void BlankToEnd();
  // Writes the first byte-count bytes of the scratch buffer and resets the count.
  void FlushBuffer();

  bool IsOpen() const { return m_open; }
  bool IsWrite() const { return m_write; }
  bool AtEnd() const { return m_eof; }

  // Readers loop until this is set.
  bool m_eof = false;

private:
  static constexpr int kScratchSize = 16384;

  wchar_t m_name[4096];
  char m_scratch[kScratchSize];
  std::fstream m_stream;
  int64_t m_byteCount = 0;
  bool m_open = false;
  bool m_write = false;
  int m_lastReadCount = 0;
  std::streamoff m_mark = -1;
};
