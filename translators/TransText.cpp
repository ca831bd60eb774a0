// Texts with their fonts: the drop rules, the font choice, the control-code form the writers
// expect and the estimate of the text's box for the running extents.
#include <cctype>
#include <cmath>
#include <exception>
#include <utility>

#include "Log.h"
#include "StringUtils.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"

namespace {
std::wstring replaced(std::wstring text, const std::wstring& from, const std::wstring& to) {
  if (from.empty()) return text;
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::wstring::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

// The writers' form of the drawing's text escapes: "\U+XXXX" becomes "\uXXXX", escaped quotes and
// parentheses lose their backslash, every other backslash is doubled.
std::wstring rewriteControlCodes(std::wstring t) {
  // Every pattern below holds one of these characters, and a replacement can only bring one in
  // where a pattern was found: most texts of a drawing have none and go through unchanged.
  if (t.find_first_of(L"%\\'*") == std::wstring::npos) return t;
  t = replaced(std::move(t), L"%2Edwg", L".dwg");
  t = replaced(std::move(t), L"%2Edxf", L".dxf");
  t = replaced(std::move(t), L"%2Edgn", L".dgn");
  t = replaced(std::move(t), L"\\'", L"'");
  t = replaced(std::move(t), L"\\\"", L"\"");
  t = replaced(std::move(t), L"''", L"\"");
  t = replaced(std::move(t), L"\\(", L"(");
  t = replaced(std::move(t), L"\\)", L")");
  t = replaced(std::move(t), L"\\U+", L"**u");
  t = replaced(std::move(t), L"\\'", L"**'");
  t = replaced(std::move(t), L"\\\"", L"**\"");
  t = replaced(std::move(t), L"\\", L"\\\\");
  t = replaced(std::move(t), L"**u", L"\\u");
  t = replaced(std::move(t), L"**'", L"\\'");
  t = replaced(std::move(t), L"**\"", L"\\\"");
  t = replaced(std::move(t), L"\\\\M+19900", L"\\u2122");
  return t;
}

std::string asciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}
}  // namespace

int TRANS_BASE2::DrawText(const TextDrawRecord& params) {
  try {
    if (m_noText) return 0;
    const double S = m_drawingScale;
    const double h = S * params.height;
    if (m_minFontSize > h) return 0;
    std::string lower = asciiLower(OdAnsiString(params.text).str());
    if (lower.rfind("xref", 0) == 0) {
      size_t dwg = lower.find(".dwg");
      if (dwg != std::string::npos && dwg > 0) return 0;
    }
    if (escapeUnicode(params.text, L"\\u").empty()) return 0;

    SetPathAttributes(0);
    if (!m_currentColorGroup) {
      traceValue("No colour group, text dropped", m_objectHandle);
      return 0;
    }

    std::string fontName;
    if (params.fontFile.empty()) {
      fontName = m_defaultFont.str();
    } else {
      fontName = asciiLower(params.fontFile);
      auto hit = m_fontMap.find(OdString(fontName));
      if (hit != m_fontMap.end()) fontName = OdAnsiString(hit->second.targetFont).str();
    }
    OdString trimmedName(fontName);
    trimmedName.trimLeft();
    trimmedName.trimRight();
    fontName = escapeUnicode(trimmedName, L"\\u");
    if (isDebugMode()) showMessage(("     Using Font Name: " + fontName).c_str());

    OdString text(rewriteControlCodes(params.text.wstr()));
    UpdateExtents(1, S * params.insertionPoint.x, S * params.insertionPoint.y);

    FontRecord* font = SetFont(fontName, params.fontFace, h);
    if (!font) return 0;
    m_currentFont = font;

    TextRecord r;
    r.text = text;
    r.position = PointXY{S * params.insertionPoint.x, S * params.insertionPoint.y};
    r.secondPoint = params.boxCentre;
    r.attributeTag = m_attributeTag;
    r.attributeFlag = m_attributeFlag;
    r.angle = params.rotation;
    r.obliqueAngle = params.obliqueAngle;
    r.widthFactor = params.widthFactor;
    r.objectHandle = m_objectHandle;
    r.blockHandle = m_blockHandle;
    r.className = m_className;
    for (int i = 0; i < 4; ++i) r.flags[i] = params.flags[i];
    r.decoration = params.decorated;
    r.labelCandidate = params.attributeListed;
    r.hidden = params.hidden;
    r.hyperlink = EscapedHyperlink();
    font->texts.push_back(std::move(r));

    // The box estimate: 0.67 of the height per character, a dot counting as half a character,
    // up to the first paragraph break.
    const std::wstring& w = text.wstr();
    size_t para = w.find(L"\\P");
    double n = double(para == std::wstring::npos ? w.size() : para);
    double dots = 0;
    for (wchar_t c : w)
      if (c == L'.') ++dots;
    if (para == std::wstring::npos) dots = std::min(dots, n);
    double nPrime = std::trunc(n - dots / 2.0);
    double A = params.rotation * 0.017453;
    double g = params.widthFactor;
    double x = S * params.insertionPoint.x + S * (std::sin(A) * h * g * 0.8 + 0.67 * std::cos(A) * h * g * nPrime);
    double y = S * params.insertionPoint.y + S * (std::cos(A) * h * g * 0.8 + 0.67 * std::sin(A) * h * g * nPrime);
    UpdateExtents(1, x, y);
  } catch (const std::exception&) {
  }
  return 0;
}

FontRecord* TRANS_BASE2::SetFont(std::string& fontName, const std::string& fontFile, double size) {
  try {
    if (asciiLower(fontName) == "txt") fontName = m_defaultFont.str();
    // The size is the cheap test and the one that differs most often: names repeat across a group.
    if (m_currentFont && m_currentFont->size == size && m_currentFont->fontName == fontName) return m_currentFont;
    if (!m_currentColorGroup) return nullptr;
    std::vector<FontRecord>& fonts = m_currentColorGroup->fonts;
    std::unordered_map<std::string, size_t>& slots = m_currentColorGroup->fontSlots;
    // One key per font; a NaN size matches nothing, so each such font gets a key of its own.
    auto keyOf = [](double s, const std::string& name, size_t index) {
      std::string key;
      if (s != s) return "\x01" + std::to_string(index);
      const double k = s == 0.0 ? 0.0 : s;  // both zeros are one size
      key.assign(1, '\x00');
      key.append(reinterpret_cast<const char*>(&k), sizeof k);
      key += name;
      return key;
    };
    if (slots.size() != fonts.size()) {  // fonts was emptied or filled elsewhere: index it again
      slots.clear();
      for (size_t i = 0; i < fonts.size(); ++i) slots.emplace(keyOf(fonts[i].size, fonts[i].fontName, i), i);
    }
    if (size == size) {
      auto slot = slots.find(keyOf(size, fontName, 0));
      if (slot != slots.end() && slot->second < fonts.size()) return &fonts[slot->second];
    }
    FontRecord f;
    f.fontName = fontName;
    f.fontFile = fontFile;
    f.size = size;
    fonts.push_back(f);
    slots.emplace(keyOf(size, fontName, fonts.size() - 1), fonts.size() - 1);
    return &fonts.back();
  } catch (const std::exception&) {
    printMessage("Error in SetFont");
    return nullptr;
  }
}

int TRANS_BASE2::FindTextStyleFont(const OdString& styleName, OdString& fontFile) const {
  OdString key = styleName;
  key.makeLower();
  auto hit = m_textStyleFonts.find(key);
  if (hit == m_textStyleFonts.end()) return 0;
  fontFile = hit->second;
  return 1;
}

void TRANS_BASE2::AddTextStyleFont(const OdString& styleName, const OdString& fontFile) {
  OdString key = styleName;
  key.makeLower();
  m_textStyleFonts.emplace(key, fontFile);
}
