// The output file of the viewer SVG writer: the whole document is composed in memory and reaches
// the disk in one write when the file is closed, gzip-compressed when the name ends in ".svgz".
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "OdString.h"

class SMEMORYFILE {
public:
  SMEMORYFILE();
  ~SMEMORYFILE();
  SMEMORYFILE(const SMEMORYFILE&) = delete;
  SMEMORYFILE& operator=(const SMEMORYFILE&) = delete;

  // Characters below 32 or above 127 of a wide name become "_u" and four hex digits.
  int Open(const OdString& name);
  // Stores the name and empties the text; 0 when the stream is usable, 1 when it has failed.
  // The file system is not touched here.
  int Open(const std::string& name);
  // The same for a page that is compressed afterwards: Close writes the text to a new file of its
  // own beside the name (created exclusively, never an existing file) and keeps both names for
  // TakePrivateFiles. A user's file of that name is never touched.
  int OpenPrivate(const std::string& name);
  std::ostream& GetStream() { return m_stream; }
  bool Write(const std::string& text);
  bool WriteLine(const std::string& text);
  // A copy of the text, also echoed on standard output between "---- " and " ----".
  std::string GetText();
  void Suspend() { m_suspended = true; }
  void Resume() { m_suspended = false; }
  // Writes the text to the named file. 0 when the file was written (or nothing had to be written),
  // 1 when it could not be created or written completely; a failure is also printed.
  int Close();
  // The gzip branch of Close: 1 when the whole text reached a closed gzip file, else 0.
  int WriteCompressed();
  bool IsOpen() const { return m_open; }
  const std::string& GetFileName() const { return m_fileName; }
  // The files written by OpenPrivate pages since the last call: the private path and the name the
  // page was opened with.
  struct PrivateFile {
    std::string path;
    std::string name;
  };
  std::vector<PrivateFile> TakePrivateFiles();

private:
  std::ostringstream m_stream;
  std::string m_fileName;
  bool m_open = false;
  bool m_suspended = false;
  bool m_private = false;
  std::vector<PrivateFile> m_privateFiles;

  bool WritePrivate();
};
