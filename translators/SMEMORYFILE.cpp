#include "SMEMORYFILE.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string_view>
#include <utility>

#include "FileUtils.h"
#include "Unicode.h"

SMEMORYFILE::SMEMORYFILE() : m_stream(std::ios::out) {}

SMEMORYFILE::~SMEMORYFILE() {
  m_open = false;
  m_fileName.clear();
}

int SMEMORYFILE::Open(const OdString& name) { return Open(escapeUnicode(name, OdString(L"_u"))); }

int SMEMORYFILE::OpenPrivate(const std::string& name) {
  const int result = Open(name);
  m_private = true;
  return result;
}

std::vector<SMEMORYFILE::PrivateFile> SMEMORYFILE::TakePrivateFiles() {
  std::vector<PrivateFile> files;
  files.swap(m_privateFiles);
  return files;
}

bool SMEMORYFILE::WritePrivate() {
  std::string path = m_fileName + ".XXXXXX";
  // mkstemp creates the file with O_EXCL and owner-only permissions.
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return false;
  const std::string_view text = m_stream.view();
  size_t done = 0;
  bool good = true;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      good = false;
      break;
    }
    done += size_t(n);
  }
  if (::close(fd) != 0) good = false;
  if (!good) {
    ::unlink(path.c_str());
    return false;
  }
  m_privateFiles.push_back(PrivateFile{path, m_fileName});
  return true;
}

int SMEMORYFILE::Open(const std::string& name) {
  m_private = false;
  m_fileName = name;
  m_stream.clear();
  // Room for a plan's whole document from the start: growing by doubling copied the text again
  // and again and held two copies at the peak. The reservation is address space only; its pages
  // become resident as the text fills them, so a small drawing's document costs no more.
  std::string room;
  room.reserve(size_t(64) << 20);
  m_stream.str(std::move(room));
  m_open = m_stream.good();
  return m_open ? 0 : 1;
}

bool SMEMORYFILE::Write(const std::string& text) {
  m_stream << text;
  return m_stream.good();
}

bool SMEMORYFILE::WriteLine(const std::string& text) {
  m_stream << text << '\n';
  m_stream.flush();
  return m_stream.good();
}

std::string SMEMORYFILE::GetText() {
  std::string text = m_stream.str();
  std::cout << "---- " << text << " ----" << std::endl;
  return text;
}

int SMEMORYFILE::WriteCompressed() {
  // Read in place: a copy of a plan's document is tens of megabytes more at the peak.
  const std::string_view text = m_stream.view();
  gzFile file = gzopen(m_fileName.c_str(), "wb");
  if (!file) return 0;
  bool good = true;
  // gzwrite takes an unsigned count; a document beyond that size goes in pieces.
  size_t done = 0;
  while (done < text.size() && good) {
    unsigned piece = unsigned(std::min<size_t>(text.size() - done, 1u << 30));
    good = gzwrite(file, text.data() + done, piece) == int(piece);
    done += piece;
  }
  good = (gzclose(file) == Z_OK) && good;
  return good ? 1 : 0;
}

int SMEMORYFILE::Close() {
  if (!m_open || m_suspended) return 0;
  int result = 0;
  if (!m_fileName.empty()) {
    bool written;
    const bool privateFile = m_private;
    if (privateFile) {
      written = WritePrivate();
    } else if (equalsNoCase(getExtension(m_fileName), ".svgz")) {
      written = WriteCompressed() == 1;
    } else {
      const std::string_view text = m_stream.view();
      std::ofstream out(m_fileName, std::ios::out | std::ios::trunc | std::ios::binary);
      out.write(text.data(), std::streamsize(text.size()));
      out.close();
      written = !out.fail();
    }
    if (!written) {
      // A document that did not reach its file must not pass for a written page.
      std::cout << "Output File Open Error: " << m_fileName << std::endl;
      std::cout << "File May Be In Use By Another Program" << std::endl;
      result = 1;
    } else if (!privateFile) {
      noteOutputWritten(m_fileName);
    }
    m_fileName.clear();
    m_private = false;
  }
  m_stream.flush();
  m_open = false;
  return result;
}
