/*
 * Turns the coded contents of a multi-line text into a flat list of tokens, with character and
 * paragraph properties kept in side tables that tokens refer to by index. odParseMText limits the
 * length and lets a Parser walk the text once, left to right. Switches such as underline or height
 * change the current properties and emit nothing, while characters gather in a pending word that
 * is written out when its properties change or another token must follow it. Braces save and
 * restore the properties. Damaged codes are skipped or shown as text, so there is no failure
 * result. odMTextPlainText joins finished tokens into bare text.
 */
#include "OdMTextParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "OdCodePage.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// A single code's value beyond these is a damaged file, not a size anyone draws.
constexpr double kMaxFactor = 1e4;

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Accepts both letter cases. The 0 that peek gives past the end yields -1 too, so a code cut short
// by the end of the text fails its digit check.
int hexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// A number at pos: sign, digits, fraction, exponent; pos moves past it. False when none.
bool readNumberAt(std::wstring_view s, std::size_t& pos, double& value) {
  std::string buf;
  // Work on a copy: a false return leaves pos and value untouched, so the caller can go on from
  // the same character.
  std::size_t p = pos;
  if (p < s.size() && (s[p] == L'+' || s[p] == L'-')) buf += char(s[p++]);
  std::size_t digitsStart = p;
  while (p < s.size() && isDigit(s[p]) && buf.size() < 64) buf += char(s[p++]);
  if (p < s.size() && s[p] == L'.') {
    buf += '.';
    ++p;
    while (p < s.size() && isDigit(s[p]) && buf.size() < 64) buf += char(s[p++]);
  }
  // At least one digit is needed: "-" and "." fail, "5." and ".5" pass.
  if (p == digitsStart || (p == digitsStart + 1 && s[digitsStart] == L'.')) return false;
  // The exponent counts only when a digit follows the e, so "2em" reads as 2 and leaves pos at the
  // e.
  if (p + 1 < s.size() && (s[p] == L'e' || s[p] == L'E')) {
    std::size_t q = p + 1;
    std::string e = "e";
    if (q < s.size() && (s[q] == L'+' || s[q] == L'-')) e += char(s[q++]);
    if (q < s.size() && isDigit(s[q])) {
      while (q < s.size() && isDigit(s[q]) && e.size() < 6) e += char(s[q++]);
      buf += e;
      p = q;
    }
  }
  // from_chars does not accept a leading plus sign.
  if (buf[0] == '+') buf.erase(0, 1);
  double v = 0.0;
  auto r = std::from_chars(buf.data(), buf.data() + buf.size(), v);
  // A value out of range, such as "1e999", counts as no number.
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  pos = p;
  value = v;
  return true;
}

// Serves one text: construct, call run once, discard. It holds the text as a view and the result
// by reference, so both must outlive it.
class Parser {
public:
  Parser(std::wstring_view text, const OdMTextCharProps& initial, OdMTextParsed& out)
      : m_s(text), m_out(out), m_props(initial) {
    // Entry 0 of both tables must exist before the first character: m_lastProps starts at 0, and
    // the look-ups use list[0] and list.back() without testing for an empty list.
    m_out.props.push_back(initial);
    m_out.paragraphs.emplace_back();
  }

  // Every path through step moves m_pos forward, which ends the loop. The last word has no token
  // after it to push it out, hence the flush.
  void run() {
    while (m_pos < m_s.size()) step();
    flushWord();
  }

private:
  wchar_t peek(std::size_t off = 0) const { return m_pos + off < m_s.size() ? m_s[m_pos + off] : 0; }

  // Most characters share the set of the one before.
  int propsIndex() {
    auto& list = m_out.props;
    // The table grows when a character or token uses a set, not when a switch changes it, so
    // switches with no text between them leave no entries.
    if (list[std::size_t(m_lastProps)] == m_props) return m_lastProps;
    m_lastProps = propsLookUp();
    return m_lastProps;
  }

  // Property sets repeat (a group ends, the earlier set returns): look back a little before
  // adding one, so hostile text with many changes stays linear.
  int propsLookUp() {
    auto& list = m_out.props;
    // Compares the newest 16 entries, then entry 0. A set that lies further back is added again,
    // so different indexes do not prove different properties.
    std::size_t lookBack = std::min<std::size_t>(list.size(), 16);
    for (std::size_t k = 0; k < lookBack; ++k) {
      std::size_t i = list.size() - 1 - k;
      if (list[i] == m_props) return int(i);
    }
    if (!(list[0] == m_props)) {
      list.push_back(m_props);
      return int(list.size() - 1);
    }
    return 0;
  }

  int paragraphIndex() {
    auto& list = m_out.paragraphs;
    // Compares just the newest and the first entry. With default, X, Y, X the second X is stored
    // again, as index 3.
    if (list.back() == m_para) return int(list.size() - 1);
    if (list[0] == m_para) return 0;
    list.push_back(m_para);
    return int(list.size() - 1);
  }

  void flushWord() {
    if (m_word.empty()) return;
    OdMTextToken t;
    t.kind = OdMTextTokenKind::kText;
    t.text = std::move(m_word);
    t.props = m_wordProps;
    t.paragraph = m_wordParagraph;
    m_out.tokens.push_back(std::move(t));
    // A moved-from string has an unspecified value; addChar needs it empty to start a new word.
    m_word.clear();
  }

  void addChar(wchar_t c) {
    int p = propsIndex();
    int para = paragraphIndex();
    // A property change inside a word splits it: "ab\Lcd" gives the text tokens "ab" and "cd" with
    // no blank token between them, which shows that they still belong together.
    if (!m_word.empty() && (p != m_wordProps || para != m_wordParagraph)) flushWord();
    if (m_word.empty()) {
      m_wordProps = p;
      m_wordParagraph = para;
    }
    m_word += c;
  }

  void addToken(OdMTextTokenKind kind) {
    // The pending word stands before this token in the text, so it must be written first to keep
    // the order.
    flushWord();
    OdMTextToken t;
    t.kind = kind;
    t.props = propsIndex();
    t.paragraph = paragraphIndex();
    m_out.tokens.push_back(std::move(t));
  }

  bool readNumber(double& value) { return readNumberAt(m_s, m_pos, value); }

  void optionalTerminator() {
    if (peek() == L';') ++m_pos;
  }

  // \H, \W, \T: a value, or a factor of the current one with a trailing x.
  void readSize(double& current, double minimum) {
    double v = 0.0;
    if (readNumber(v)) {
      bool relative = peek() == L'x' || peek() == L'X';
      if (relative) ++m_pos;
      v = std::fabs(v);
      double next = relative ? current * v : v;
      // With a current size of 2.5, "0.7x" gives 1.75 and "3" gives 3. The sign is dropped. A
      // result below the minimum, such as 0, or above the larger of 10000 and 10000 times the
      // current size changes nothing, though the number is still consumed.
      if (std::isfinite(next) && next >= minimum && next <= std::max(kMaxFactor, current * kMaxFactor)) current = next;
    }
    optionalTerminator();
  }

  // The argument of \f, \p, \S: up to the next ';' (or the end). Escaped semicolons count
  // as characters where the argument is text.
  std::wstring readArgument(bool escapes) {
    std::size_t p = m_pos;
    while (p < m_s.size() && m_s[p] != L';') {
      // The backslash stays in the argument; unescape removes it once the stack has been split.
      if (escapes && m_s[p] == L'\\' && p + 1 < m_s.size()) ++p;
      ++p;
    }
    std::wstring arg(m_s.substr(m_pos, p - m_pos));
    m_pos = p < m_s.size() ? p + 1 : p;
    return arg;
  }

  void readFont(bool isFile) {
    std::wstring arg = readArgument(false);
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
      std::size_t bar = arg.find(L'|', start);
      parts.push_back(arg.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
      if (bar == std::wstring::npos) break;
      start = bar + 1;
    }
    // An empty name leaves the font as it is.
    if (parts.empty() || parts[0].empty()) return;
    // Built afresh rather than from the current font, so a flag the code leaves out falls back to
    // its default. "Arial|b1|i0" gives the name Arial, bold on and italic off.
    OdMTextFont f;
    f.name = parts[0];
    f.isFile = isFile;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const std::wstring& q = parts[i];
      if (q.size() < 2) continue;
      int n = 0;
      // Reads at most five digits, so n cannot overflow.
      for (std::size_t k = 1; k < q.size() && isDigit(q[k]) && k < 6; ++k) n = n * 10 + (q[k] - L'0');
      switch (q[0]) {
        case L'b': f.bold = n != 0; break;
        case L'i': f.italic = n != 0; break;
        case L'c': f.charset = n; break;
        case L'p': f.pitch = n; break;
        default: break;
      }
    }
    m_props.font = std::move(f);
    m_props.hasFont = true;
  }

  void readParagraph() {
    // Values the code does not name keep their current setting. "i-2,l4,t4,c8" gives indent -2,
    // left 4 and tabs at 4 and 8.
    std::wstring arg = readArgument(false);
    std::size_t p = 0;
    auto number = [&](double& v) {
      bool ok = readNumberAt(arg, p, v);
      while (p < arg.size() && arg[p] == L',') ++p;
      return ok;
    };
    while (p < arg.size()) {
      wchar_t c = arg[p++];
      double v = 0.0;
      switch (c) {
        // A value that is no number ("*") resets to the default.
        case L'i': m_para.indent = number(v) ? v : 0.0; break;
        case L'l': m_para.left = number(v) ? v : 0.0; break;
        case L'r': m_para.right = number(v) ? v : 0.0; break;
        case L'q': {
          wchar_t a = p < arg.size() ? arg[p++] : 0;
          m_para.alignment = a == L'l' ? 1 : a == L'r' ? 2 : a == L'c' ? 3 : a == L'j' ? 4 : a == L'd' ? 5 : 0;
          while (p < arg.size() && arg[p] == L',') ++p;
          break;
        }
        case L't': {
          // A new list replaces the old one and takes the rest of the argument, so t has to come
          // last. The letters r and c before a stop are passed over and their kind is not kept.
          // Skipping one character when no number is found keeps the loop moving.
          m_para.tabs.clear();
          while (p < arg.size()) {
            if (arg[p] == L'r' || arg[p] == L'c') ++p;
            if (number(v)) {
              if (m_para.tabs.size() < 64) m_para.tabs.push_back(v);
            } else if (p < arg.size()) {
              ++p;
            }
          }
          break;
        }
        default: break;  // x and anything unknown
      }
    }
  }

  // Drops the backslash of each escaped pair and keeps a lone one at the end. Control characters
  // become blanks.
  static std::wstring unescape(std::wstring_view s) {
    std::wstring out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      wchar_t c = s[i];
      if (c == L'\\' && i + 1 < s.size()) c = s[++i];
      out += c < 0x20 ? L' ' : c;
    }
    return out;
  }

  void readStack() {
    std::wstring arg = readArgument(true);
    std::size_t split = std::wstring::npos;
    // Finds the first divider that is not escaped, which must happen before unescaping: "1/2"
    // splits into "1" and "2", while "1\/2" is a single part reading "1/2". In "1/2/3" the lower
    // part is "2/3".
    for (std::size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] == L'\\') {
        ++i;
        continue;
      }
      if (arg[i] == L'^' || arg[i] == L'/' || arg[i] == L'#') {
        split = i;
        break;
      }
    }
    flushWord();
    OdMTextToken t;
    t.kind = OdMTextTokenKind::kStack;
    t.props = propsIndex();
    t.paragraph = paragraphIndex();
    if (split == std::wstring::npos) {
      t.text = unescape(arg);
    } else {
      t.text = unescape(std::wstring_view(arg).substr(0, split));
      t.lower = unescape(std::wstring_view(arg).substr(split + 1));
      t.divider = arg[split];
    }
    m_out.tokens.push_back(std::move(t));
  }

  // \U+XXXX; false leaves the text as written.
  bool readUnicode() {
    if (peek() != L'+') return false;
    int v = 0;
    for (int k = 1; k <= 4; ++k) {
      int h = hexValue(peek(k));
      if (h < 0) return false;
      v = v * 16 + h;
    }
    // Past the plus sign and four digits. m_pos moves only after all four have proved valid, so a
    // refused code can still be shown. "+00B0" gives 0xB0, the degree sign.
    m_pos += 5;
    addChar(v == 0 ? L' ' : wchar_t(v));
    return true;
  }

  // \M+nXXXX: a two-byte character of an East Asian code page.
  bool readMultiByte() {
    if (peek() != L'+' || !isDigit(peek(1))) return false;
    int v = 0;
    for (int k = 2; k <= 5; ++k) {
      int h = hexValue(peek(k));
      if (h < 0) return false;
      v = v * 16 + h;
    }
    // The digit after the plus sign picks the code page; an unknown one is refused before m_pos
    // moves.
    OdCodePageId cp;
    switch (peek(1)) {
      case L'1': cp = CP_ANSI_932; break;
      case L'2': cp = CP_ANSI_950; break;
      case L'3': cp = CP_ANSI_949; break;
      case L'4': cp = CP_ANSI_1361; break;
      case L'5': cp = CP_ANSI_936; break;
      default: return false;
    }
    m_pos += 6;
    // High byte first: "+182A0" gives code page 932 and the bytes 0x82, 0xA0.
    char bytes[2] = {char(v >> 8), char(v & 0xFF)};
    std::wstring w = odDecode(std::string_view(bytes, 2), cp);
    if (w.size() == 1) addChar(w[0]);
    else addChar(L'?');
    return true;
  }

  void backslash() {
    ++m_pos;  // the backslash
    // A lone backslash at the end of the text is shown.
    if (m_pos >= m_s.size()) {
      addChar(L'\\');
      return;
    }
    wchar_t cmd = m_s[m_pos++];
    switch (cmd) {
      case L'\\': case L'{': case L'}': addChar(cmd); return;
      case L'P': addToken(OdMTextTokenKind::kParagraph); return;
      case L'N': addToken(OdMTextTokenKind::kColumn); return;
      case L'X': addToken(OdMTextTokenKind::kDimLineBreak); return;
      case L'~': addToken(OdMTextTokenKind::kNbsp); return;
      case L'S': readStack(); return;
      case L'L': m_props.underline = true; return;
      case L'l': m_props.underline = false; return;
      case L'O': m_props.overline = true; return;
      case L'o': m_props.overline = false; return;
      case L'K': m_props.strike = true; return;
      case L'k': m_props.strike = false; return;
      case L'f': readFont(false); return;
      case L'F': readFont(true); return;
      case L'H': readSize(m_props.height, 1e-12); return;
      case L'W': readSize(m_props.widthFactor, 1e-6); return;
      case L'T': readSize(m_props.tracking, 1e-6); return;
      case L'Q': {
        double v = 0.0;
        // Degrees in the text, radians in the properties. An angle beyond 360 either way is
        // ignored.
        if (readNumber(v) && std::fabs(v) <= 360.0) m_props.oblique = v * kPi / 180.0;
        optionalTerminator();
        return;
      }
      case L'A': {
        wchar_t a = m_pos < m_s.size() ? m_s[m_pos++] : 0;
        m_props.align = a == L'1' ? 1 : a == L'2' ? 2 : 0;
        optionalTerminator();
        return;
      }
      case L'C': case L'c': {
        long long v = 0;
        int digits = 0;
        // Twelve digits at most, which a long long holds without overflow.
        while (isDigit(peek()) && digits < 12) {
          v = v * 10 + (peek() - L'0');
          ++m_pos;
          ++digits;
        }
        if (digits > 0) {
          if (cmd == L'C') {
            // An index above 256 leaves the colour alone. A valid one must also clear hasRgb, so
            // that an earlier \c no longer marks the text as true colour.
            if (v <= 256) {
              m_props.colorIndex = int(v);
              m_props.hasRgb = false;
            }
          } else {
            // Stored as a Windows colour value: red in the low byte.
            m_props.hasRgb = true;
            // "\c255" is pure red, "\c16711680" (0xFF0000) pure blue.
            m_props.red = std::uint8_t(v & 0xFF);
            m_props.green = std::uint8_t((v >> 8) & 0xFF);
            m_props.blue = std::uint8_t((v >> 16) & 0xFF);
          }
        }
        optionalTerminator();
        return;
      }
      case L'p': readParagraph(); return;
      // On false m_pos still stands right after the letter: the fallback below shows the backslash
      // and the letter, and step reads the rest as ordinary text.
      case L'U': if (readUnicode()) return; break;
      case L'M': if (readMultiByte()) return; break;
      default: break;
    }
    // Not a code: shown as written.
    addChar(L'\\');
    addChar(cmd);
  }

  void step() {
    wchar_t c = m_s[m_pos];
    if (c == L'\\') {
      backslash();
      return;
    }
    if (c == L'{') {
      flushWord();
      ++m_pos;
      // Groups nested too deep are counted but not saved, so their changes last until the nearest
      // saved group closes.
      if (m_stack.size() < std::size_t(kMTextMaxGroupDepth)) {
        m_stack.push_back({m_props, m_para});
      } else {
        ++m_overflow;
        m_out.depthLimited = true;
      }
      return;
    }
    if (c == L'}') {
      ++m_pos;
      // The innermost groups close first, so the unsaved ones are counted off before the stack is
      // popped. A closing brace without a partner is dropped.
      if (m_overflow > 0) {
        --m_overflow;
      } else if (!m_stack.empty()) {
        m_props = m_stack.back().props;
        m_para = m_stack.back().para;
        m_stack.pop_back();
      }
      return;
    }
    ++m_pos;
    // The first percent sign is already consumed, so the letter is one past m_pos. With an unknown
    // letter just this sign is added and the next step starts at the second: "%%%c" shows a
    // percent sign and the diameter sign.
    if (c == L'%' && peek() == L'%' && m_pos + 1 < m_s.size()) {
      wchar_t k = m_s[m_pos + 1];
      wchar_t special = 0;
      if (k == L'c' || k == L'C') special = L'\u00D8';
      else if (k == L'd' || k == L'D') special = L'\u00B0';
      else if (k == L'p' || k == L'P') special = L'\u00B1';
      if (special) {
        m_pos += 2;
        addChar(special);
        return;
      }
    }
    if (c == L' ') addToken(OdMTextTokenKind::kSpace);
    else if (c == L'\t') addToken(OdMTextTokenKind::kTab);
    else if (c == L'\n') addToken(OdMTextTokenKind::kParagraph);
    else if (c < 0x20) addToken(OdMTextTokenKind::kSpace);
    else addChar(c);
  }

  // What a brace group restores. Paragraph settings are included, so a \p inside a group ends with
  // it.
  struct Saved {
    OdMTextCharProps props;
    OdMTextParagraphProps para;
  };

  std::wstring_view m_s;
  std::size_t m_pos = 0;
  OdMTextParsed& m_out;
  OdMTextCharProps m_props;
  OdMTextParagraphProps m_para;
  std::vector<Saved> m_stack;
  int m_overflow = 0;
  int m_lastProps = 0;
  std::wstring m_word;
  // Both indexes have meaning only while m_word is not empty.
  int m_wordProps = 0;
  int m_wordParagraph = 0;
};

}  // namespace

OdMTextParsed odParseMText(std::wstring_view contents, const OdMTextCharProps& initial) {
  OdMTextParsed out;
  // The cut may fall inside a code or group; the parser copes with both, since arguments may run
  // to the end and open groups need no closing.
  if (contents.size() > kMTextMaxLength) contents = contents.substr(0, kMTextMaxLength);
  // Caret notation is DXF's file encoding, undone once by the DXF reader: a caret that reaches
  // the parser is one the text shows ("x^2" is stored "x^ 2").
  Parser parser(contents, initial, out);
  parser.run();
  return out;
}

// Text tokens are joined without a separator, so words split by a property change come out whole.
// Of several breaks at the end just one is removed: "A\P\P" gives "A" and one line feed.
std::wstring odMTextPlainText(const OdMTextParsed& parsed) {
  std::wstring out;
  for (const OdMTextToken& t : parsed.tokens) {
    switch (t.kind) {
      case OdMTextTokenKind::kText: out += t.text; break;
      case OdMTextTokenKind::kSpace: case OdMTextTokenKind::kNbsp: out += L' '; break;
      case OdMTextTokenKind::kTab: out += L"    "; break;
      case OdMTextTokenKind::kParagraph: case OdMTextTokenKind::kColumn: out += L'\n'; break;
      case OdMTextTokenKind::kDimLineBreak: break;
      case OdMTextTokenKind::kStack:
        out += t.text;
        // The divider is 0 for a stack of one part and must not get into the string.
        if (t.divider) out += t.divider;
        out += t.lower;
        break;
    }
  }
  // A break ends the paragraph before it: one at the very end adds no line.
  if (!parsed.tokens.empty() && !out.empty() && out.back() == L'\n' &&
      (parsed.tokens.back().kind == OdMTextTokenKind::kParagraph || parsed.tokens.back().kind == OdMTextTokenKind::kColumn))
    out.pop_back();
  return out;
}
