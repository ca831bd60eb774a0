// Code pages of drawings ($DWGCODEPAGE) and conversions through iconv.
#pragma once

#include <string>
#include <string_view>

// The numbering is the one DWG files store in their header.
enum OdCodePageId : int {
  CP_UNDEFINED = 0, CP_ASCII = 1, CP_8859_1 = 2, CP_8859_2 = 3, CP_8859_3 = 4, CP_8859_4 = 5,
  CP_8859_5 = 6, CP_8859_6 = 7, CP_8859_7 = 8, CP_8859_8 = 9, CP_8859_9 = 10, CP_DOS437 = 11,
  CP_DOS850 = 12, CP_DOS852 = 13, CP_DOS855 = 14, CP_DOS857 = 15, CP_DOS860 = 16, CP_DOS861 = 17,
  CP_DOS863 = 18, CP_DOS864 = 19, CP_DOS865 = 20, CP_DOS869 = 21, CP_DOS932 = 22, CP_MACINTOSH = 23,
  CP_BIG5 = 24, CP_KSC5601 = 25, CP_JOHAB = 26, CP_DOS866 = 27, CP_ANSI_1250 = 28, CP_ANSI_1251 = 29,
  CP_ANSI_1252 = 30, CP_GB2312 = 31, CP_ANSI_1253 = 32, CP_ANSI_1254 = 33, CP_ANSI_1255 = 34,
  CP_ANSI_1256 = 35, CP_ANSI_1257 = 36, CP_ANSI_874 = 37, CP_ANSI_932 = 38, CP_ANSI_936 = 39,
  CP_ANSI_949 = 40, CP_ANSI_950 = 41, CP_ANSI_1361 = 42, CP_ANSI_1200 = 43, CP_ANSI_1258 = 44,
  CP_UTF8 = 45,
  CP_CNT
};

// "ANSI_1252" and the like, as DXF's $DWGCODEPAGE writes it; CP_UNDEFINED for an unknown name.
OdCodePageId odCodePageFromName(std::string_view name);
// The DXF name of a code page ("ANSI_1252"); "ANSI_1252" for CP_UNDEFINED.
const char* odCodePageName(OdCodePageId id);
// The iconv name of a code page ("CP1252").
const char* odCodePageIconvName(OdCodePageId id);
// Windows code page number (1252, 932, ...), 0 where there is none.
int odCodePageWindowsNumber(OdCodePageId id);
// Double-byte code pages (Japanese, Chinese, Korean) whose lead bytes start two-byte characters.
bool odCodePageIsMultiByte(OdCodePageId id);

// Bytes in a code page to wide text. Bytes the code page cannot decode become U+FFFD;
// "\U+XXXX" and "\M+nXXXX" escapes are left as they are (the readers decode them).
std::wstring odDecode(std::string_view bytes, OdCodePageId codePage);
// Wide text to bytes of a code page; a character the code page lacks becomes "\U+XXXX".
std::string odEncode(std::wstring_view text, OdCodePageId codePage);
