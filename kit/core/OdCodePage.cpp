/*
 * Converts between code page bytes and wide text, and looks up code page names and numbers in one
 * table indexed by id. Text that is pure ASCII is copied without iconv or a lock, except for
 * UTF-16LE; other text goes through cached iconv descriptors under one mutex. Neither direction
 * reports a failure: decoding puts U+FFFD for bad bytes and encoding writes an escape.
 */
#include "OdCodePage.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace {

// Rows follow the numeric order of OdCodePageId. The array length is fixed at CP_CNT, so a row
// left out shifts the later ones and leaves null names at the end, which the name search would
// pass to strlen.
struct CodePageInfo {
  const char* dxfName;
  const char* iconvName;
  int windows;
};

// Index = OdCodePageId.
constexpr std::array<CodePageInfo, CP_CNT> kCodePages = {{
    {"ANSI_1252", "CP1252", 1252},  // undefined: AutoCAD takes it as Western
    {"ASCII", "ASCII", 20127},
    {"ISO8859-1", "ISO-8859-1", 28591},
    {"ISO8859-2", "ISO-8859-2", 28592},
    {"ISO8859-3", "ISO-8859-3", 28593},
    {"ISO8859-4", "ISO-8859-4", 28594},
    {"ISO8859-5", "ISO-8859-5", 28595},
    {"ISO8859-6", "ISO-8859-6", 28596},
    {"ISO8859-7", "ISO-8859-7", 28597},
    {"ISO8859-8", "ISO-8859-8", 28598},
    {"ISO8859-9", "ISO-8859-9", 28599},
    {"DOS437", "CP437", 437},
    {"DOS850", "CP850", 850},
    {"DOS852", "CP852", 852},
    {"DOS855", "CP855", 855},
    {"DOS857", "CP857", 857},
    {"DOS860", "CP860", 860},
    {"DOS861", "CP861", 861},
    {"DOS863", "CP863", 863},
    {"DOS864", "CP864", 864},
    {"DOS865", "CP865", 865},
    {"DOS869", "CP869", 869},
    {"DOS932", "CP932", 932},
    {"MACINTOSH", "MACINTOSH", 10000},
    {"BIG5", "BIG5", 950},
    {"KSC5601", "EUC-KR", 949},
    {"JOHAB", "JOHAB", 1361},
    {"DOS866", "CP866", 866},
    {"ANSI_1250", "CP1250", 1250},
    {"ANSI_1251", "CP1251", 1251},
    {"ANSI_1252", "CP1252", 1252},
    {"GB2312", "GB2312", 936},
    {"ANSI_1253", "CP1253", 1253},
    {"ANSI_1254", "CP1254", 1254},
    {"ANSI_1255", "CP1255", 1255},
    {"ANSI_1256", "CP1256", 1256},
    {"ANSI_1257", "CP1257", 1257},
    {"ANSI_874", "CP874", 874},
    {"ANSI_932", "CP932", 932},
    {"ANSI_936", "CP936", 936},
    {"ANSI_949", "CP949", 949},
    {"ANSI_950", "CP950", 950},
    {"ANSI_1361", "JOHAB", 1361},
    {"ANSI_1200", "UTF-16LE", 1200},
    {"ANSI_1258", "CP1258", 1258},
    {"UTF8", "UTF-8", 65001},
}};

// An id outside the table, such as -1 or 46, becomes CP_UNDEFINED, so the result can index the
// arrays.
OdCodePageId valid(OdCodePageId id) { return id >= 0 && id < CP_CNT ? id : CP_UNDEFINED; }

// iconv descriptors are costly to open; the readers convert many short strings, so each
// direction of each code page is opened once.
struct Converters {
  // Held for a whole conversion, not just the opening: a descriptor carries conversion state, so
  // two threads must not use one at the same time.
  std::mutex lock;
  std::array<iconv_t, CP_CNT> decode;
  std::array<iconv_t, CP_CNT> encode;
  Converters() {
    decode.fill(iconv_t(-1));
    encode.fill(iconv_t(-1));
  }
};

Converters& converters() {
  static Converters c;
  return c;
}

// The caller holds the lock and passes an id already run through valid(). A failed open leaves the
// -1 marker, so the next call tries again.
iconv_t decoderFor(OdCodePageId id) {
  auto& c = converters();
  if (c.decode[id] == iconv_t(-1)) c.decode[id] = iconv_open("WCHAR_T", kCodePages[id].iconvName);
  return c.decode[id];
}

iconv_t encoderFor(OdCodePageId id) {
  auto& c = converters();
  if (c.encode[id] == iconv_t(-1)) c.encode[id] = iconv_open(kCodePages[id].iconvName, "WCHAR_T");
  return c.encode[id];
}

bool isAscii(std::string_view bytes) {
  for (char b : bytes)
    if (static_cast<unsigned char>(b) >= 0x80) return false;
  return true;
}

}  // namespace

OdCodePageId odCodePageFromName(std::string_view name) {
  // Starts at 1 because row 0 repeats the name ANSI_1252; that name thus gives CP_ANSI_1252 (30),
  // not CP_UNDEFINED.
  for (int i = 1; i < CP_CNT; ++i) {
    const char* n = kCodePages[i].dxfName;
    // Equal lengths are required first, since a string_view need not end in a zero and a prefix
    // such as ANSI_125 must not match.
    if (name.size() == std::strlen(n) && strncasecmp(name.data(), n, name.size()) == 0) return OdCodePageId(i);
  }
  // Variants some writers use.
  auto eq = [&](const char* s) { return name.size() == std::strlen(s) && strncasecmp(name.data(), s, name.size()) == 0; };
  if (eq("UTF-8")) return CP_UTF8;
  if (eq("ISO-8859-1") || eq("8859_1")) return CP_8859_1;
  if (eq("ANSI_936_GBK")) return CP_ANSI_936;
  return CP_UNDEFINED;
}

const char* odCodePageName(OdCodePageId id) { return kCodePages[valid(id)].dxfName; }
const char* odCodePageIconvName(OdCodePageId id) { return kCodePages[valid(id)].iconvName; }
int odCodePageWindowsNumber(OdCodePageId id) { return kCodePages[valid(id)].windows; }

bool odCodePageIsMultiByte(OdCodePageId id) {
  switch (id) {
    case CP_DOS932: case CP_BIG5: case CP_KSC5601: case CP_JOHAB: case CP_GB2312: case CP_ANSI_932:
    case CP_ANSI_936: case CP_ANSI_949: case CP_ANSI_950: case CP_ANSI_1361:
      return true;
    default:
      return false;
  }
}

std::wstring odDecode(std::string_view bytes, OdCodePageId codePage) {
  codePage = valid(codePage);
  // UTF-16LE can't take this shortcut: its letter A is the bytes 41 00, both below 0x80, which
  // would come out as two characters.
  if (codePage != CP_ANSI_1200 && isAscii(bytes)) return std::wstring(bytes.begin(), bytes.end());
  std::lock_guard<std::mutex> guard(converters().lock);
  iconv_t cd = decoderFor(codePage);
  if (cd == iconv_t(-1)) {
    // Without a converter a byte becomes the character of the same number: E9 gives U+00E9.
    std::wstring out;
    for (char b : bytes) out += wchar_t(static_cast<unsigned char>(b));
    return out;
  }
  // Clears any state that an earlier string left in the shared descriptor.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::wstring out;
  out.reserve(bytes.size());
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  wchar_t buf[256];
  while (inLeft > 0) {
    char* outPtr = reinterpret_cast<char*>(buf);
    std::size_t outLeft = sizeof(buf);
    const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buf, (sizeof(buf) - outLeft) / sizeof(wchar_t));
    if (r == std::size_t(-1)) {
      // The buffer is full but the input is good; in and inLeft have already moved past the
      // converted part, so the loop resumes there.
      if (errno == E2BIG) continue;
      // An invalid or truncated sequence: one replacement character per bad byte.
      out += wchar_t(0xFFFD);
      // iconv stops with in at the bad byte. As UTF-8, the bytes 41 FF 42 give A, U+FFFD, B.
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

std::string odEncode(std::wstring_view text, OdCodePageId codePage) {
  codePage = valid(codePage);
  bool ascii = codePage != CP_ANSI_1200;
  for (wchar_t c : text)
    if (c < 0 || c >= 0x80) { ascii = false; break; }
  if (ascii) return std::string(text.begin(), text.end());
  std::lock_guard<std::mutex> guard(converters().lock);
  iconv_t cd = encoderFor(codePage);
  std::string out;
  out.reserve(text.size());
  char buf[64];
  // Goes one character at a time, so that one the code page lacks is escaped alone and its
  // neighbours still convert.
  for (wchar_t c : text) {
    bool done = false;
    if (cd != iconv_t(-1)) {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      wchar_t one = c;
      char* in = reinterpret_cast<char*>(&one);
      std::size_t inLeft = sizeof(one);
      char* outPtr = buf;
      std::size_t outLeft = sizeof(buf);
      if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != std::size_t(-1)) {
        // Flush any shift state of stateful encodings.
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buf, sizeof(buf) - outLeft);
        done = true;
      }
    }
    if (!done) {
      char esc[16];
      // The euro sign U+20AC is the byte 80 in CP1252, but ISO-8859-1 lacks it and gets the text
      // \U+20AC.
      std::snprintf(esc, sizeof esc, "\\U+%04X", unsigned(c));
      out += esc;
    }
  }
  return out;
}
