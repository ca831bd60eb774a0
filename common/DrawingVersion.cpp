#include "DrawingVersion.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "Log.h"
#include "StringUtils.h"
#include "Unicode.h"

namespace {

struct VersionCode {
  const char* code;
  const char* release;
  int result;
};

const VersionCode kVersions[] = {
    {"AC1003", "AutoCAD Release 2.22", 8},
    {"AC1004", "AutoCAD Release 9", 9},
    {"AC1006", "AutoCAD Release 10", 10},
    {"AC1009", "AutoCAD Release 11/12", 11},
    {"AC1012", "AutoCAD Release 13", 13},
    {"AC1014", "AutoCAD Release 14", 14},
    {"AC1015", "AutoCAD 2000/2000i/2002", 2000},
    {"AC1018", "AutoCAD 2004/2005/2006", 2004},
    {"AC1021", "AutoCAD 2007/2008/2009", 2007},
    {"AC1024", "AutoCAD 2010/2011/2012", 2010},
    {"AC1027", "AutoCAD 2013/2014/2015/2016/2017", 2013},
    {"AC1032", "AutoCAD 2018/2019/2020/2021/2022/2023", 2018},
};

const char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // followed by a NUL: 22 bytes
constexpr size_t kSentinelSize = 22;
// Header lines are short; a longer line is cut so that a file without line ends cannot make
// the reader hold all of it.
constexpr size_t kMaxLine = 4096;
// No header string is longer than this.
constexpr size_t kMaxString = 4096;

bool readBoundedLine(std::istream& in, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = in.get()) != EOF) {
    any = true;
    if (c == '\n') return true;
    if (line.size() < kMaxLine) line += char(c);
  }
  return any;
}

void stripLineEnd(std::string& line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
}

// A DXF without a header (programs that write only the entities need none) is read as the
// release whose files may lack it.
const char kHeaderlessDxfVersion[] = "AC1009";

// ASCII DXF: the line after the group code that follows "$ACADVER".
std::string asciiDxfVersion(std::istream& in) {
  std::string line;
  // The first group that is not a comment: "0" "SECTION" in a DXF.
  std::string pendingCode, firstCode, firstValue;
  bool expectValue = false, haveFirst = false;
  auto headerless = [&] {
    return haveFirst && firstCode == "0" && firstValue == "SECTION" ? std::string(kHeaderlessDxfVersion) : std::string();
  };
  while (readBoundedLine(in, line)) {
    toUpper(line);
    std::string word = line;
    stripLineEnd(word);
    trim(word);
    if (!haveFirst) {
      if (!expectValue) {
        pendingCode = word;
      } else if (pendingCode != "999") {
        firstCode = pendingCode;
        firstValue = word;
        haveFirst = true;
      }
      expectValue = !expectValue;
    }
    // Header variables stand only in the first section; a file without them is not read to
    // its end.
    if (word == "ENDSEC") return headerless();
    if (line.find("$ACADVER") == std::string::npos) continue;
    if (!readBoundedLine(in, line)) return std::string();
    if (!readBoundedLine(in, line)) return std::string();
    stripLineEnd(line);
    toUpper(line);
    return line;
  }
  return headerless();
}

// The number of value bytes of a binary DXF group, -1 for a NUL-terminated string, -2 for a
// binary chunk (one length byte, then the bytes), -3 for a code with no known type.
int binaryValueSize(int code, bool wideCodes) {
  if ((code >= 0 && code <= 9) || code == 100 || code == 101 || code == 102 || code == 105 ||
      (code >= 300 && code <= 309) || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
      (code >= 410 && code <= 419) || (code >= 430 && code <= 439) || (code >= 470 && code <= 481) || code == 999 ||
      (code >= 1000 && code <= 1003) || (code >= 1005 && code <= 1009))
    return -1;
  if ((code >= 310 && code <= 319) || code == 1004) return -2;
  if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
      (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
    return 8;
  if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
      (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070))
    return 2;
  if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) || code == 1071)
    return 4;
  if (code >= 160 && code <= 169) return 8;
  if (code >= 290 && code <= 299) return 1;
  (void)wideCodes;
  return -3;
}

bool readBinaryString(std::istream& in, std::string& value) {
  value.clear();
  int c;
  while ((c = in.get()) != EOF) {
    if (c == 0) return true;
    if (value.size() >= kMaxString) return false;
    value += char(c);
  }
  return false;
}

// Binary DXF: walk the group stream of the header (two-byte group codes from R13 on, one byte
// with 255 as the escape to a two-byte code before) to the value of $ACADVER.
std::string binaryDxfVersion(std::istream& in) {
  int first = in.peek();
  if (first == EOF) return std::string();
  // The first group is 0 "SECTION": a second zero byte means two-byte codes.
  char probe[2] = {};
  in.read(probe, 2);
  if (in.gcount() != 2) return std::string();
  const bool wideCodes = probe[0] == 0 && probe[1] == 0;
  in.seekg(-2, std::ios::cur);

  auto readCode = [&in, wideCodes](int& code) {
    unsigned char b[2];
    if (wideCodes) {
      if (!in.read(reinterpret_cast<char*>(b), 2)) return false;
      code = int(b[0]) | (int(b[1]) << 8);
      return true;
    }
    int c = in.get();
    if (c == EOF) return false;
    if (c == 255) {
      if (!in.read(reinterpret_cast<char*>(b), 2)) return false;
      code = int(b[0]) | (int(b[1]) << 8);
    } else {
      code = c;
    }
    return true;
  };

  bool nextIsVersion = false;
  int code = 0;
  std::string value;
  while (readCode(code)) {
    int size = binaryValueSize(code, wideCodes);
    if (size == -3) return std::string();
    if (size == -1) {
      if (!readBinaryString(in, value)) return std::string();
      if (nextIsVersion) {
        toUpper(value);
        return value;
      }
      if (code == 9) {
        std::string name = value;
        toUpper(name);
        nextIsVersion = name == "$ACADVER";
      }
      // The version can only stand in the header; a file whose first section ends without it
      // has none.
      if (code == 0 && value == "ENDSEC") return kHeaderlessDxfVersion;
      continue;
    }
    if (nextIsVersion) return std::string();
    if (size == -2) {
      int length = in.get();
      if (length == EOF) return std::string();
      size = length;
    }
    in.seekg(size, std::ios::cur);
    if (!in) return std::string();
  }
  return std::string();
}

}  // namespace

int getAutoCADVersion(const OdString& path) {
  std::string version;
  return readDrawingVersion(toUtf8String(path), version);
}

int readDrawingVersion(const std::string& path, std::string& version) {
  std::string extension = strRight(path, 3);
  toLower(extension);
  if (extension != "dwg" && extension != "dxf") return -2;

  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (in.fail()) traceValue("Error", std::strerror(errno));
  if (!in.is_open()) {
    traceMessage("Unable to open file");
    return -10;
  }

  if (extension == "dwg") {
    char bytes[6] = {};
    in.read(bytes, 6);
    version.assign(bytes, size_t(in.gcount()));
  } else {
    char head[kSentinelSize] = {};
    in.read(head, kSentinelSize);
    if (size_t(in.gcount()) == kSentinelSize && std::memcmp(head, kBinarySentinel, kSentinelSize) == 0) {
      version = binaryDxfVersion(in);
    } else {
      in.clear();
      in.seekg(0);
      version = asciiDxfVersion(in);
    }
  }
  in.close();

  for (const VersionCode& v : kVersions) {
    if (version.find(v.code) != std::string::npos) {
      traceMessage(v.release);
      return v.result;
    }
  }
  if (version.find("AC10") != std::string::npos)
    printValue("Unsupported AutoCAD Version", version);
  else
    printValue("Input File is not a DWG File", path);
  return -999;
}
