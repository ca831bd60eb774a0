/*
 * Lays out MText as positioned fragments and strokes. Layouter::run parses the contents, measures
 * tokens into items, and gathers these into words and lines; measureLines then settles heights and
 * ink, placeLines sets columns, baselines and alignment, and emit converts the result to world
 * coordinates. The passes must keep this order, as each reads what earlier ones stored in m_lines.
 * Until emit, x counts from a line's or the box's left and y from the top of the box, negative
 * downwards.
 */
#include "OdMTextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "OdGeMatrix3d.h"

namespace {

// Baselines of single-spaced lines lie 5/3 of the text height apart ("3-on-5" spacing).
constexpr double kLineSpacing = 5.0 / 3.0;
// Height of a divided stack's parts against their run: a run of height 10 gets parts of height 7.
constexpr double kStackScale = 0.7;
constexpr double kDefaultTabStop = 4.0;  // text heights
// Font overrides past this number are drawn with the style's fonts.
constexpr std::size_t kMaxFonts = 64;
// Also the ceiling when the input gives no positive column count.
constexpr int kMaxColumns = 256;

// One measured piece of a line. token, props and fonts are indices into the parsed tokens, the
// parsed properties and m_out.fonts.
struct Item {
  enum Kind { kText, kSpace, kTab, kStack } kind = kText;
  int token = 0;
  int props = 0;
  int fonts = 0;
  double x = 0.0;       // from the line's start, set when placed on a line
  double width = 0.0;
  double height = 0.0;  // the run's text height
  bool hasInk = false;
  double inkMinX = 0, inkMaxX = 0, inkMinY = 0, inkMaxY = 0;  // from the item's start and baseline
  // Stacks: the parts' widths and baselines, their height.
  double upperWidth = 0, lowerWidth = 0, upperBase = 0, lowerBase = 0, lowerX = 0, partHeight = 0;
  std::wstring text;    // text items: the characters (a non-breaking blank is a text item " ")
};

// The last entry of m_lines is the line being filled; newLine and place set the upper fields, the
// later passes the rest.
struct Line {
  OdMTextBreak breakBefore = OdMTextBreak::kStart;
  int paragraph = 0;
  bool firstOfParagraph = true;
  std::vector<Item> items;
  double emptyHeight = 0.0;  // the height in force where an empty line stands
  // Computed when the line is closed.
  double contentWidth = 0.0;
  double height = 0.0;
  bool hasInk = false;
  double inkMinX = 0, inkMaxX = 0, inkMinY = 0, inkMaxY = 0;
  int column = 0;
  double baseline = 0.0;
  double x = 0.0;  // of the line's start within its column
};

bool isFiniteValue(double v) { return std::isfinite(v); }

// The flag is needed because the bounds start at zero: without it, ink from 3 to 5 would be
// recorded as 0 to 5.
void addInk(bool& has, double& minX, double& maxX, double& minY, double& maxY, double x0, double x1, double y0, double y1) {
  if (!has) {
    has = true;
    minX = x0, maxX = x1, minY = y0, maxY = y1;
    return;
  }
  minX = std::min(minX, x0), maxX = std::max(maxX, x1);
  minY = std::min(minY, y0), maxY = std::max(maxY, y1);
}

// Raises an item that is lower than its line. For height 2 in a line of height 5, align 1 gives
// 1.5 (centred) and other non-zero values give 3 (tops level).
double alignShift(const OdMTextCharProps& p, double itemHeight, double lineHeight) {
  if (p.align == 0 || itemHeight >= lineHeight) return 0.0;
  return p.align == 1 ? (lineHeight - itemHeight) / 2 : lineHeight - itemHeight;
}

// Serves one layout: it keeps references to the input and output, which must outlive it, and
// appends to the output's lists.
class Layouter {
public:
  Layouter(const OdMTextLayoutInput& in, OdMTextLayout& out) : m_in(in), m_out(out) {}

  void run(std::wstring_view contents);

private:
  // Returns an index into m_out.fonts. Index 0 holds the style's fonts and is the answer when
  // there is no override, no callback, no font for the override, or no room for more.
  int fontsFor(const OdMTextCharProps& p) {
    if (!p.hasFont || !m_in.fontFor) return 0;
    for (std::size_t i = 0; i < m_fontKeys.size(); ++i)
      if (m_fontKeys[i] == p.font) return m_fontIndex[i];
    if (m_fontKeys.size() >= kMaxFonts) return 0;
    TextFonts f = m_in.fontFor(p.font);
    int index = 0;
    if (f.font || f.bigFont) {
      m_out.fonts.push_back(std::move(f));
      index = int(m_out.fonts.size() - 1);
    }
    // An override that gave no font is stored too, with index 0, so the callback is not asked for
    // it again.
    m_fontKeys.push_back(p.font);
    m_fontIndex.push_back(index);
    return index;
  }

  // Tracking is not carried in these parameters; measureText multiplies the measured width by it.
  TextParams paramsOf(const OdMTextCharProps& p, double scale = 1.0) const {
    TextParams t;
    t.height = p.height * scale;
    t.widthFactor = p.widthFactor;
    t.obliqueAngle = p.oblique;
    return t;
  }

  Item measureText(int token, std::wstring_view text, Item::Kind kind) {
    const OdMTextToken& t = m_out.parsed.tokens[std::size_t(token)];
    const OdMTextCharProps& p = m_out.parsed.props[std::size_t(t.props)];
    Item it;
    it.kind = kind;
    it.token = token;
    it.props = t.props;
    it.fonts = fontsFor(p);
    it.height = p.height;
    it.text = std::wstring(text);
    // The leading colons pick the free function; without them the name would find this member.
    TextExtents e = ::measureText(m_out.fonts[std::size_t(it.fonts)], text, paramsOf(p));
    it.width = e.width * p.tracking;
    if (e.hasInk && kind == Item::kText) {
      it.hasInk = true;
      it.inkMinX = e.inkMin.x, it.inkMaxX = e.inkMax.x, it.inkMinY = e.inkMin.y, it.inkMaxY = e.inkMax.y;
    }
    return it;
  }

  // Measures both parts of a stack and fixes where they stand relative to the item's start and
  // baseline. Without a divider the upper part stands alone on the baseline at full height.
  Item measureStack(int token) {
    const OdMTextToken& t = m_out.parsed.tokens[std::size_t(token)];
    const OdMTextCharProps& p = m_out.parsed.props[std::size_t(t.props)];
    Item it;
    it.kind = Item::kStack;
    it.token = token;
    it.props = t.props;
    it.fonts = fontsFor(p);
    it.height = p.height;
    const TextFonts& f = m_out.fonts[std::size_t(it.fonts)];
    double h = p.height;
    double scale = t.divider ? kStackScale : 1.0;
    it.partHeight = h * scale;
    TextExtents up = ::measureText(f, t.text, paramsOf(p, scale));
    TextExtents lo = ::measureText(f, t.lower, paramsOf(p, scale));
    it.upperWidth = up.width;
    it.lowerWidth = lo.width;
    if (t.divider == L'#') {
      // The parts stand side by side with a gap of 0.3 of the height: for height 10 and widths 6
      // and 5, the lower part starts at 9 and the item is 14 wide.
      it.upperBase = 0.3 * h;
      it.lowerBase = 0.0;
      it.lowerX = up.width + 0.3 * h;
      it.width = it.lowerX + lo.width;
    } else if (t.divider) {
      // For height 10 the parts are 7 high and stand at 6.2 and -3.2, so the lower one reaches up
      // to 3.8 and leaves room for the dividing line at 5.
      it.upperBase = 0.62 * h;
      it.lowerBase = -0.32 * h;
      it.width = std::max(up.width, lo.width);
    } else {
      it.width = up.width;
    }
    auto ink = [&](const TextExtents& e, double x, double base) {
      if (e.hasInk) addInk(it.hasInk, it.inkMinX, it.inkMaxX, it.inkMinY, it.inkMaxY, x + e.inkMin.x, x + e.inkMax.x,
                           base + e.inkMin.y, base + e.inkMax.y);
    };
    // The narrower part is centred on the wider one. emit repeats this arithmetic for the
    // fragments, so the two must change together.
    double centreUp = t.divider == L'#' ? 0.0 : (it.width - up.width) / 2;
    double centreLo = t.divider == L'#' ? it.lowerX : (it.width - lo.width) / 2;
    ink(up, centreUp, it.upperBase);
    ink(lo, centreLo, it.lowerBase);
    return it;
  }

  // Room measured from the line's own start; paragraph values are in text heights. With wrap width
  // 100, height 2.5, left 4 and indent -2, a first line has 95 and its continuations have 90.
  // Infinity stands for no wrapping.
  double availableWidth(const Line& line) const {
    if (m_wrapWidth <= 0.0) return std::numeric_limits<double>::infinity();
    const OdMTextParagraphProps& para = m_out.parsed.paragraphs[std::size_t(line.paragraph)];
    double h = m_in.height;
    double left = (para.left + (line.firstOfParagraph ? para.indent : 0.0)) * h;
    return m_wrapWidth - left - para.right * h;
  }

  double lineEnd(const Line& line) const {
    return line.items.empty() ? 0.0 : line.items.back().x + line.items.back().width;
  }

  // Where the content of the line ends, trailing blanks and tabs left out.
  static double contentEnd(const Line& line) {
    for (auto it = line.items.rbegin(); it != line.items.rend(); ++it)
      if (it->kind == Item::kText || it->kind == Item::kStack) return it->x + it->width;
    return 0.0;
  }

  // Blanks and tabs do not count, so an overlong word after leading blanks stays on that line
  // instead of leaving a blank line behind.
  static bool hasContent(const Line& line) {
    for (const Item& it : line.items)
      if (it.kind == Item::kText || it.kind == Item::kStack) return true;
    return false;
  }

  // Only a wrapped line continues its paragraph; the others count as first lines and take the
  // indent.
  void newLine(OdMTextBreak why, int paragraph, double height) {
    bool firstOfParagraph = why != OdMTextBreak::kWrap;
    m_lines.emplace_back();
    m_lines.back().breakBefore = why;
    m_lines.back().paragraph = paragraph;
    m_lines.back().firstOfParagraph = firstOfParagraph;
    m_lines.back().emptyHeight = height;
  }

  void place(Item item) {
    Line& line = m_lines.back();
    // A paragraph's properties are those in force at its first character.
    if (line.items.empty() && line.firstOfParagraph && line.breakBefore != OdMTextBreak::kDimLine)
      line.paragraph = m_out.parsed.tokens[std::size_t(item.token)].paragraph;
    // Taken before the push, while the end of the line is still the end of the previous item.
    item.x = lineEnd(line);
    line.items.push_back(std::move(item));
  }

  // A word goes on the line when it fits or the line holds nothing yet; else it starts the next.
  void commitWord() {
    // The word is empty between two blanks in a row, or after a break.
    if (m_word.empty()) return;
    double wordWidth = 0.0;
    for (const Item& it : m_word) wordWidth += it.width;
    Line& line = m_lines.back();
    // The tolerance keeps a word that fills the width exactly from wrapping through rounding.
    // Blanks before the word count: with 100 available and the line at 80, a word of 20 stays and
    // one of 21 wraps.
    if (hasContent(line) && lineEnd(line) + wordWidth > availableWidth(line) + 1e-9 * m_in.height)
      newLine(OdMTextBreak::kWrap, m_lines.back().paragraph, m_word.front().height);
    // newLine may have moved the lines in memory, so the reference taken above must not be used
    // here; place fetches the last line itself.
    for (Item& it : m_word) place(std::move(it));
    m_word.clear();
  }

  void tab(int token) {
    Line& line = m_lines.back();
    const OdMTextToken& t = m_out.parsed.tokens[std::size_t(token)];
    const OdMTextParagraphProps& para = m_out.parsed.paragraphs[std::size_t(t.paragraph)];
    double h = m_in.height;
    // Tab stops count from the paragraph's left edge, not from where an indented line starts.
    const OdMTextParagraphProps& lp = m_out.parsed.paragraphs[std::size_t(line.paragraph)];
    double start = (lp.left + (line.firstOfParagraph ? lp.indent : 0.0)) * h;
    double x = start + lineEnd(line);
    // Negative means no stop found yet. The first stop beyond x wins, so the paragraph's stops are
    // expected in ascending order.
    double next = -1.0;
    for (double stop : para.tabs)
      if (stop * h > x + 1e-9 * h) {
        next = stop * h;
        break;
      }
    // Past the explicit stops they repeat every 4 text heights: with height 2.5 and x at 12, the
    // next is at 20. The small addend makes an x that lies on a stop move on to the following one.
    if (next < 0.0) next = (std::floor(x / (kDefaultTabStop * h) + 1e-9) + 1.0) * kDefaultTabStop * h;
    Item it;
    it.kind = Item::kTab;
    it.token = token;
    it.props = t.props;
    it.height = m_out.parsed.props[std::size_t(t.props)].height;
    it.width = next - x;
    // Written as a negation so that NaN is caught as well as a negative width.
    if (!(it.width >= 0.0) || !std::isfinite(it.width)) it.width = 0.0;
    if (hasContent(line) && next > availableWidth(line)) {
      // The paragraph number is passed by value before the lines grow; the line reference is not
      // used after this call.
      newLine(OdMTextBreak::kWrap, line.paragraph, it.height);
      it.width = kDefaultTabStop * h;
    }
    place(std::move(it));
  }

  void measureLines();
  void placeLines();
  void emit();

  const OdMTextLayoutInput& m_in;
  OdMTextLayout& m_out;
  // Runs parallel to m_fontIndex: entry i of one belongs to entry i of the other.
  std::vector<OdMTextFont> m_fontKeys;
  std::vector<int> m_fontIndex;
  std::vector<Line> m_lines;
  // Items that must stay together, not yet on a line; commitWord moves them there.
  std::vector<Item> m_word;
  // Zero means lines are never wrapped by width.
  double m_wrapWidth = 0.0;
  bool m_columns = false;
  int m_columnsUsed = 1;
  double m_boxWidth = 0.0;
  double m_totalWidth = 0.0;
  double m_top = 0.0, m_bottom = 0.0;  // of the glyphs, from the top of the first line
  // Lowest over all columns, as a negative y.
  double m_boxBottom = 0.0;
  OdGeVector3d m_x, m_y;
  OdGePoint3d m_origin;  // the top left of the box, WCS
};

void Layouter::run(std::wstring_view contents) {
  OdMTextCharProps initial;
  initial.height = m_in.height;
  initial.widthFactor = isFiniteValue(m_in.widthFactor) && m_in.widthFactor > 0 ? m_in.widthFactor : 1.0;
  initial.oblique = isFiniteValue(m_in.oblique) ? m_in.oblique : 0.0;
  m_out.parsed = odParseMText(contents, initial);
  // Must come before any measuring, because fontsFor uses index 0 as its fallback.
  m_out.fonts.push_back(m_in.styleFonts);

  // A count of 1 is treated as no columns; 0 leaves the number open, up to kMaxColumns.
  m_columns = m_in.columnType != 0 && m_in.columnCount != 1;
  m_wrapWidth = isFiniteValue(m_in.referenceWidth) && m_in.referenceWidth > 0 ? m_in.referenceWidth : 0.0;
  if (m_columns && isFiniteValue(m_in.columnWidth) && m_in.columnWidth > 0) m_wrapWidth = m_in.columnWidth;

  const auto& tokens = m_out.parsed.tokens;
  // Guarantees a line for place and commitWord to work on, and one line of output even for empty
  // contents.
  newLine(OdMTextBreak::kStart, 0, m_in.height);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const OdMTextToken& t = tokens[i];
    double h = m_out.parsed.props[std::size_t(t.props)].height;
    switch (t.kind) {
      // Text is only collected here, so neighbouring text, non-breaking blanks and stacks wrap as
      // one word even where their properties differ.
      case OdMTextTokenKind::kText: m_word.push_back(measureText(int(i), t.text, Item::kText)); break;
      case OdMTextTokenKind::kNbsp: m_word.push_back(measureText(int(i), L" ", Item::kText)); break;
      case OdMTextTokenKind::kStack: m_word.push_back(measureStack(int(i))); break;
      case OdMTextTokenKind::kSpace:
        commitWord();
        // Placed without a width test, so a blank may hang over the edge; contentEnd leaves it out
        // when the line is aligned.
        place(measureText(int(i), L" ", Item::kSpace));
        break;
      case OdMTextTokenKind::kTab:
        commitWord();
        tab(int(i));
        break;
      case OdMTextTokenKind::kParagraph:
        commitWord();
        newLine(OdMTextBreak::kParagraph, t.paragraph, h);
        break;
      case OdMTextTokenKind::kColumn:
        commitWord();
        newLine(OdMTextBreak::kColumn, t.paragraph, h);
        break;
      case OdMTextTokenKind::kDimLineBreak:
        commitWord();
        newLine(OdMTextBreak::kDimLine, m_lines.back().paragraph, h);
        break;
    }
  }
  // The last word has no blank or break after it to put it on a line.
  commitWord();
  measureLines();
  placeLines();
  emit();
  m_out.valid = true;
}

// Settles each line's height first, since the shift of lower items, and so the ink bounds, depends
// on it.
void Layouter::measureLines() {
  for (Line& line : m_lines) {
    line.contentWidth = contentEnd(line);
    double h = 0.0;
    for (const Item& it : line.items)
      if (it.kind == Item::kText || it.kind == Item::kStack) h = std::max(h, it.height);
    // Blanks and tabs do not set a height, so a line with nothing else takes the height in force
    // where it began.
    line.height = h > 0.0 ? h : line.emptyHeight;
    for (const Item& it : line.items) {
      if (!it.hasInk) continue;
      double dy = alignShift(m_out.parsed.props[std::size_t(it.props)], it.height, line.height);
      addInk(line.hasInk, line.inkMinX, line.inkMaxX, line.inkMinY, line.inkMaxY, it.x + it.inkMinX, it.x + it.inkMaxX,
             dy + it.inkMinY, dy + it.inkMaxY);
    }
  }
}

// Goes through the lines twice: first down the page for columns and baselines, then across,
// because alignment needs the box width, which may come from the widest line.
void Layouter::placeLines() {
  double factor = isFiniteValue(m_in.lineSpacingFactor) && m_in.lineSpacingFactor > 0 ? std::clamp(m_in.lineSpacingFactor, 0.25, 4.0) : 1.0;
  // Exact spacing uses the text's nominal height alone; otherwise the taller of two neighbouring
  // lines counts. Lines of height 2 and 3 at factor 1 lie 5 apart, but with exact spacing and a
  // nominal 2.4 they lie 4 apart.
  bool exact = m_in.lineSpacingStyle == 2;
  int maxColumns = m_columns ? (m_in.columnCount > 0 ? std::min(m_in.columnCount, kMaxColumns) : kMaxColumns) : 1;

  // Vertical: baselines from the top of each column.
  int column = 0;
  const Line* previous = nullptr;
  std::vector<double> columnBottoms(1, 0.0), columnTops(1, 0.0);
  for (Line& line : m_lines) {
    bool newColumn = false;
    // Without a previous line in the column nothing can break, so each column holds at least one
    // line. The last column allowed takes all remaining lines, and a column break there is just a
    // new line.
    if (previous && m_columns && column + 1 < maxColumns) {
      if (line.breakBefore == OdMTextBreak::kColumn) {
        newColumn = true;
      } else {
        double limit = std::size_t(column) < m_in.columnHeights.size() ? m_in.columnHeights[std::size_t(column)]
                                                                      : m_in.definedHeight;
        double gap = factor * kLineSpacing * (exact ? m_in.height : std::max(previous->height, line.height));
        // The baseline decides, not the descenders: from -8 with a gap of 5 and a limit of 12, the
        // line would reach 13 and starts a new column. A limit of zero never breaks.
        if (isFiniteValue(limit) && limit > 0 && -(previous->baseline - gap) > limit) newColumn = true;
      }
    }
    if (newColumn) {
      ++column;
      // Makes the line below count from the top of the new column.
      previous = nullptr;
      columnBottoms.push_back(0.0);
      columnTops.push_back(0.0);
    }
    line.column = column;
    if (!previous) {
      line.baseline = -line.height;
      // Only ink that rises above the line's height counts: ink to 3 on a line of height 2.5 gives
      // 0.5.
      columnTops.back() = line.hasInk ? std::max(0.0, line.inkMaxY - line.height) : 0.0;
    } else {
      double gap = factor * kLineSpacing * (exact ? m_in.height : std::max(previous->height, line.height));
      line.baseline = previous->baseline - gap;
    }
    double bottom = line.baseline + (line.hasInk ? std::min(0.0, line.inkMinY) : 0.0);
    // Each line overwrites this, so the column's last line decides its bottom.
    columnBottoms.back() = bottom;
    // The box that attachment places reaches from the first line's height to the font's descent
    // below the last baseline, whatever the glyphs: text does not move with its letters.
    const TextFonts& f = m_out.fonts[line.items.empty() ? 0 : std::size_t(line.items.front().fonts)];
    m_boxBottom = std::min(m_boxBottom, line.baseline - textBelow(f) * line.height);
    previous = &line;
  }
  m_columnsUsed = column + 1;
  m_top = 0.0;
  for (double t : columnTops) m_top = std::max(m_top, t);
  m_bottom = 0.0;
  for (double b : columnBottoms) m_bottom = std::min(m_bottom, b);

  // Horizontal: lines within their column's box by the paragraph's or the attachment's alignment.
  int attachment = m_in.attachment >= 1 && m_in.attachment <= 9 ? m_in.attachment : 1;
  // Attachments run row by row, three to a row: 5 gives column 1 (centre), 9 gives column 2
  // (right).
  int attachColumn = (attachment - 1) % 3;  // 0 left, 1 centre, 2 right
  double h = m_in.height;
  m_boxWidth = m_wrapWidth;
  // Without a wrap width the box is as wide as the widest line with its paragraph margins.
  if (m_boxWidth <= 0.0) {
    for (const Line& line : m_lines) {
      const OdMTextParagraphProps& para = m_out.parsed.paragraphs[std::size_t(line.paragraph)];
      double left = (para.left + (line.firstOfParagraph ? para.indent : 0.0)) * h;
      m_boxWidth = std::max(m_boxWidth, left + line.contentWidth + para.right * h);
    }
  }
  double gutter = m_columns && isFiniteValue(m_in.columnGutter) && m_in.columnGutter > 0 ? m_in.columnGutter : 0.0;
  for (Line& line : m_lines) {
    const OdMTextParagraphProps& para = m_out.parsed.paragraphs[std::size_t(line.paragraph)];
    double left = (para.left + (line.firstOfParagraph ? para.indent : 0.0)) * h;
    double right = para.right * h;
    // Paragraph values 1 and from 4 up mean left, 2 right and 3 centre; others follow the
    // attachment. The result uses the attachment's numbering, where 1 is centre and 2 right.
    int align = para.alignment == 1 || para.alignment >= 4 ? 0 : para.alignment == 2 ? 2 : para.alignment == 3 ? 1 : attachColumn;
    // Negative when an unbreakable word is wider than the box; a right-aligned line then starts
    // left of the box.
    double room = m_boxWidth - left - right - line.contentWidth;
    double x = left + (align == 1 ? room / 2 : align == 2 ? room : 0.0);
    // With box width 50 and gutter 5, lines of the third column move right by 110.
    line.x = x + line.column * (m_boxWidth + gutter);
  }
  m_totalWidth = m_columnsUsed * m_boxWidth + (m_columnsUsed - 1) * gutter;
  m_top = std::max(m_top, 0.0);
}

// Builds the text's axes in world space, shifts the box by its attachment, then writes lines,
// fragments and strokes in reading order.
void Layouter::emit() {
  // The text's frame in WCS.
  OdGeVector3d n = m_in.normal;
  if (!isFiniteValue(n.x) || !isFiniteValue(n.y) || !isFiniteValue(n.z) || n.length() < 1e-12) n = OdGeVector3d(0, 0, 1);
  n = n.normal();
  OdGeVector3d x = m_in.xDirection;
  if (!isFiniteValue(x.x) || !isFiniteValue(x.y) || !isFiniteValue(x.z)) x = OdGeVector3d();
  x = x - n * (x.x * n.x + x.y * n.y + x.z * n.z);
  // The rotation is used only when the given direction is zero, not finite or parallel to the
  // normal.
  if (x.length() < 1e-12) {
    OdGeVector3d ax = odGeArbitraryXAxis(n);
    OdGeVector3d ay = n.crossProduct(ax);
    double r = isFiniteValue(m_in.rotation) ? m_in.rotation : 0.0;
    x = ax * std::cos(r) + ay * std::sin(r);
  }
  m_x = x.normal();
  m_y = n.crossProduct(m_x);

  int attachment = m_in.attachment >= 1 && m_in.attachment <= 9 ? m_in.attachment : 1;
  int attachColumn = (attachment - 1) % 3, attachRow = (attachment - 1) / 3;
  double boxHeight = -m_boxBottom;
  // The location is the attachment point: a box 160 wide with a centred attachment starts 80 to
  // its left.
  double shiftX = attachColumn == 1 ? -m_totalWidth / 2 : attachColumn == 2 ? -m_totalWidth : 0.0;
  // y of the top of the box relative to the location.
  double shiftY = attachRow == 1 ? boxHeight / 2 : attachRow == 2 ? boxHeight : 0.0;
  // Converts box coordinates to world coordinates; positions in the output go through it.
  auto at = [&](double lx, double ly) { return m_in.location + m_x * (lx + shiftX) + m_y * (ly + shiftY); };

  bool inkAny = false;
  double inkMinX = 0, inkMaxX = 0, dummyY0 = 0, dummyY1 = 0;
  for (std::size_t li = 0; li < m_lines.size(); ++li) {
    Line& line = m_lines[li];
    OdMTextLine outLine;
    outLine.breakBefore = line.breakBefore;
    outLine.column = line.column;
    outLine.baseline = line.baseline;
    outLine.width = line.contentWidth;
    outLine.height = line.height;
    if (line.hasInk)
      addInk(inkAny, inkMinX, inkMaxX, dummyY0, dummyY1, line.x + line.inkMinX, line.x + line.inkMaxX, 0, 0);

    int tabs = 0;
    // Points into the fragments vector, so it must be reset or reassigned whenever another
    // fragment is pushed. It starts null on each line, which keeps fragments from running across
    // lines.
    OdMTextFragment* open = nullptr;
    auto fragmentAt = [&](const Item& it, double lx, double ly, double height, std::wstring text) {
      const OdMTextCharProps& p = m_out.parsed.props[std::size_t(it.props)];
      OdMTextFragment f;
      f.text = std::move(text);
      f.position = at(line.x + lx, ly);
      f.height = height;
      f.widthFactor = p.widthFactor;
      f.oblique = p.oblique;
      f.direction = m_x * (height * p.widthFactor);
      f.upVector = m_y * height;
      f.props = it.props;
      f.fonts = it.fonts;
      f.line = int(li);
      // Pending tabs go to the first fragment after them; those left at the end of the line become
      // trailingTabs.
      f.tabsBefore = tabs;
      tabs = 0;
      m_out.fragments.push_back(std::move(f));
      return &m_out.fragments.back();
    };
    for (const Item& it : line.items) {
      const OdMTextCharProps& p = m_out.parsed.props[std::size_t(it.props)];
      double dy = alignShift(p, it.height, line.height);
      switch (it.kind) {
        case Item::kTab:
          ++tabs;
          open = nullptr;
          break;
        case Item::kText:
        case Item::kSpace:
          // Neighbouring items with equal properties and fonts are joined: "ab", a blank and "cd"
          // become one fragment "ab cd" with their widths added.
          if (open && open->props == it.props && open->fonts == it.fonts && tabs == 0) {
            open->text += it.text;
            open->width += it.width;
          } else {
            // A blank alone before a tab or at a line's start still counts in the text.
            open = fragmentAt(it, it.x, line.baseline + dy, it.height, it.text);
            open->width = it.width;
          }
          break;
        case Item::kStack: {
          open = nullptr;
          const OdMTextToken& t = m_out.parsed.tokens[std::size_t(it.token)];
          double ux = t.divider == L'#' ? 0.0 : (it.width - it.upperWidth) / 2;
          double lx = t.divider == L'#' ? it.lowerX : (it.width - it.lowerWidth) / 2;
          OdMTextFragment* up = fragmentAt(it, it.x + ux, line.baseline + dy + it.upperBase, it.partHeight, t.text);
          // The upper part is completed before the lower one is added, since that push may move
          // the fragments and leave this pointer dangling.
          up->width = it.upperWidth;
          up->stackPart = 1;
          up->stackDivider = t.divider;
          if (t.divider) {
            OdMTextFragment* lo = fragmentAt(it, it.x + lx, line.baseline + dy + it.lowerBase, it.partHeight, t.lower);
            lo->width = it.lowerWidth;
            lo->stackPart = 2;
          }
          double base = line.baseline + dy;
          if (t.divider == L'/') {
            // The dividing line lies at half the run's height across the full width of the stack.
            m_out.strokes.push_back({at(line.x + it.x, base + 0.5 * it.height), at(line.x + it.x + it.width, base + 0.5 * it.height), it.props});
          } else if (t.divider == L'#') {
            // The slanted line runs through the gap between the parts: for height 10 and an upper
            // width of 6, from (6.5, -1) to (8.5, 10).
            m_out.strokes.push_back({at(line.x + it.x + it.upperWidth + 0.05 * it.height, base - 0.1 * it.height),
                                     at(line.x + it.x + it.lowerX - 0.05 * it.height, base + it.height), it.props});
          }
          break;
        }
      }
    }
    outLine.trailingTabs = tabs;
    m_out.lines.push_back(outLine);
  }

  // Under-, over- and strike-through lines along each decorated fragment, trailing blanks left out.
  for (const OdMTextFragment& f : m_out.fragments) {
    const OdMTextCharProps& p = m_out.parsed.props[std::size_t(f.props)];
    // Stack parts get no such lines.
    if (!(p.underline || p.overline || p.strike) || f.stackPart != 0) continue;
    std::size_t end = f.text.find_last_not_of(L' ');
    // A fragment of blanks alone is not decorated.
    if (end == std::wstring::npos) continue;
    double trailing = f.text.size() - 1 - end;
    double w = f.width;
    if (trailing > 0) {
      TextParams tp;
      tp.height = f.height;
      tp.widthFactor = f.widthFactor;
      // Tracking is applied as in measureText, so the subtracted blanks match the width they
      // added: two blanks of advance 1.5 at tracking 1 take off 3.
      w -= trailing * charAdvance(m_out.fonts[std::size_t(f.fonts)], U' ', tp) * p.tracking;
    }
    OdGeVector3d along = m_x * std::max(w, 0.0);
    auto stroke = [&](double up) {
      OdGePoint3d s = f.position + m_y * (up * f.height);
      m_out.strokes.push_back({s, s + along, f.props});
    };
    // For height 10 the lines lie 2 below the baseline, 12 above it and 5 above it.
    if (p.underline) stroke(-0.2);
    if (p.overline) stroke(1.2);
    if (p.strike) stroke(0.5);
  }

  // Width of the visible glyphs; a text without ink, such as blanks alone, reports the box
  // instead.
  m_out.actualWidth = inkAny ? inkMaxX - inkMinX : m_totalWidth;
  m_out.actualHeight = m_top - m_bottom;
  double boxLeft = 0.0, boxRight = m_totalWidth;
  // Corner order here and in drawnPoints: top left, top right, bottom left, bottom right.
  m_out.boundingPoints[0] = at(boxLeft, 0.0);
  m_out.boundingPoints[1] = at(boxRight, 0.0);
  m_out.boundingPoints[2] = at(boxLeft, m_boxBottom);
  m_out.boundingPoints[3] = at(boxRight, m_boxBottom);
  for (const Line& line : m_lines) {
    if (!(line.contentWidth > 0) || !isFiniteValue(line.x) || !isFiniteValue(line.contentWidth)) continue;
    // Widens the box for lines that stick out of it, such as an overlong word; it never shrinks
    // below the box.
    boxLeft = std::min(boxLeft, line.x);
    boxRight = std::max(boxRight, line.x + line.contentWidth);
  }
  m_out.drawnPoints[0] = at(boxLeft, 0.0);
  m_out.drawnPoints[1] = at(boxRight, 0.0);
  m_out.drawnPoints[2] = at(boxLeft, m_boxBottom);
  m_out.drawnPoints[3] = at(boxRight, m_boxBottom);
}

}  // namespace

// Returns the default layout when the height is not positive or a coordinate is not finite. The
// height must be positive because tab stops divide by it.
OdMTextLayout odLayoutMText(std::wstring_view contents, const OdMTextLayoutInput& in) {
  OdMTextLayout out;
  bool sane = isFiniteValue(in.height) && in.height > 0 && isFiniteValue(in.location.x) && isFiniteValue(in.location.y) && isFiniteValue(in.location.z);
  if (!sane) return out;
  Layouter(in, out).run(contents);
  return out;
}

// Rebuilds plain text from a finished layout. Wrapped lines and dimension-line breaks add no
// newline, and words stay apart because the blank before a wrap is still in its fragment.
std::wstring odMTextFragmentsPlainText(const OdMTextLayout& layout) {
  std::wstring out;
  // Only moves forward, which relies on emit having stored the fragments in line order.
  std::size_t next = 0;
  std::size_t count = layout.lines.size();
  // A break ends the paragraph before it: a last line with nothing on it adds no line.
  if (count > 1 && layout.lines[count - 1].trailingTabs == 0 &&
      (layout.fragments.empty() || layout.fragments.back().line != int(count - 1)))
    --count;
  for (std::size_t li = 0; li < count; ++li) {
    const OdMTextLine& line = layout.lines[li];
    if (line.breakBefore == OdMTextBreak::kParagraph || line.breakBefore == OdMTextBreak::kColumn) out += L'\n';
    for (; next < layout.fragments.size() && layout.fragments[next].line == int(li); ++next) {
      const OdMTextFragment& f = layout.fragments[next];
      // Each tab is written as four blanks.
      out.append(std::size_t(f.tabsBefore) * 4, L' ');
      out += f.text;
      // Puts the divider between the two parts, so fragments "1" and "2" read as "1/2".
      if (f.stackPart == 1 && f.stackDivider) out += f.stackDivider;
    }
    out.append(std::size_t(line.trailingTabs) * 4, L' ');
  }
  return out;
}
