#include "SFILE.h"

#include <algorithm>
#include <cstring>
#include <ostream>

SFILE::SFILE() {
  m_name[0] = L'\0';
  m_scratch[0] = '\0';
}

SFILE::~SFILE() {
  if (m_open) m_stream.close();
  m_open = false;
  m_name[0] = L'\0';
  m_mark = -1;
}

int SFILE::Open(const char* path, int binary, int write) {
  m_byteCount = 0;
  m_mark = -1;
  m_write = write > 0;
  if (m_stream.is_open()) m_stream.close();
  m_stream.clear();
  std::ios::openmode mode = write != 0 ? (std::ios::out | std::ios::trunc) : std::ios::in;
  if (binary != 0) mode |= std::ios::binary;
  if (path) m_stream.open(path, mode);
  m_open = m_stream.is_open();
  return m_open ? 0 : 1;
}

void SFILE::Close() {
  if (!m_open) return;
  m_stream.flush();
  m_stream.clear();
  m_stream.close();
  m_eof = false;
  m_byteCount = 0;
  m_open = false;
}

int SFILE::ReadLine(char* buffer, int max) {
  if (!buffer) return 0;
  if (max < 0) max = 0;
  int stored = 0;
  if (m_stream.eof()) {
    m_eof = true;
    buffer[0] = '\0';
    return 0;
  }
  int c = m_stream.get();
  // Empty lines and runs of line ends are skipped.
  while (c != std::char_traits<char>::eof() && (c == 10 || c == 13)) {
    c = m_stream.get();
    ++m_byteCount;
  }
  if (c != std::char_traits<char>::eof() && stored < max) {
    buffer[stored++] = char(c);
    ++m_byteCount;
    while (stored < max) {
      c = m_stream.get();
      if (c == std::char_traits<char>::eof()) break;
      ++m_byteCount;
      if (c == 10 || c == 13) break;
      buffer[stored++] = char(c);
    }
  }
  buffer[stored] = '\0';
  return stored;
}

bool SFILE::Read(void* buffer, unsigned n) {
  if (m_stream.eof()) {
    m_eof = true;
    m_lastReadCount = 0;
    return false;
  }
  m_stream.read(static_cast<char*>(buffer), std::streamsize(n));
  m_byteCount += n;
  m_lastReadCount = int(m_stream.gcount());
  return true;
}

int SFILE::ReadRecord(char* buffer, int n) {
  if (!buffer || n <= 0) return 0;
  if (m_stream.eof()) {
    m_eof = true;
    buffer[0] = '\0';
    return 0;
  }
  int skipped = 0;
  int c = m_stream.get();
  while (c != std::char_traits<char>::eof() && (c == 10 || c == 13)) {
    ++skipped;
    c = m_stream.get();
  }
  if (c == std::char_traits<char>::eof()) {
    // The file ended among line ends: an empty record.
    buffer[0] = '\0';
    m_byteCount += skipped;
    return 1;
  }
  buffer[0] = char(c);
  m_stream.read(buffer + 1, std::streamsize(n - 1));
  int got = int(m_stream.gcount());
  m_byteCount += skipped + (n - 1);
  std::fill(buffer + 1 + got, buffer + n, '\0');
  buffer[n] = '\0';
  return 1 + got;
}

bool SFILE::Write(const char* text, int length) {
  if (!text) text = "";
  if (length == 0) length = int(std::strlen(text));
  if (length > 0) m_stream.write(text, length);
  m_byteCount += length;
  return m_stream.good();
}

bool SFILE::WriteLine(const char* text, int length) {
  Write(text, length);
  m_stream << std::endl;
  return m_stream.good();
}

void SFILE::Mark() { m_mark = m_stream.tellp(); }

void SFILE::SeekToMark() {
  if (m_mark >= 0) m_stream.seekp(m_mark);
}

void SFILE::BlankToEnd() {
  if (m_mark < 0) return;
  std::streamoff current = m_stream.tellp();
  m_stream.seekp(0, std::ios::end);
  std::streamoff end = m_stream.tellp();
  if (current < 0 || end <= current) return;
  m_stream.seekp(current);
  std::memset(m_scratch, ' ', sizeof m_scratch);
  std::streamoff left = end - current;
  while (left > 0) {
    std::streamoff piece = std::min<std::streamoff>(left, kScratchSize);
    m_stream.write(m_scratch, std::streamsize(piece));
    m_byteCount += piece;
    left -= piece;
  }
}

void SFILE::FlushBuffer() {
  std::streamsize count = std::streamsize(std::clamp<int64_t>(m_byteCount, 0, kScratchSize));
  if (count > 0) m_stream.write(m_scratch, count);
  m_byteCount = 0;
}
