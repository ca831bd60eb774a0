// MText of the corpus against an independent reader (ezdxf): the text the fragments show, and
// the actual width and height that the writing program stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "OdMTextLayout.h"
#include "TextTestSupport.h"

namespace {

const std::vector<std::string> kFiles = {
    "../shared/corpus/dxf/ezdxf_mtext_complex_inline_codes.dxf",
    "../shared/corpus/dxf/ezdxf_caret_encoding.dxf",
    "../shared/corpus/dxf/ezdxf_colors.dxf",
    "../shared/corpus/dxf/ezdxf_uncommon.dxf",
    "../shared/corpus/dxf/ezdxf_visibility.dxf",
    "../shared/corpus/dxf/ezdxf_hatches_2.dxf",
    "../shared/corpus/dxf/ezdxf_acad_table_with_blk_ref.dxf",
    "../shared/corpus/dxf/ezdxf_dimension_in_nested_blocks.dxf",
    "../shared/corpus/dxf/ezdxf_transform_hatch_pattern.dxf",
    "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf",
    "../shared/corpus/dxf/acadsharp_sample_AC1018_binary.dxf",
    "../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf",
    "../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf",
    "../shared/corpus/dxf/libredwg_example_2018_binary.dxf",
};

// ezdxf decodes \U+XXXX only while reading files older than 2007; later files keep the escape
// in the contents and every CAD program shows the character.
std::wstring decodeUnicodeEscapes(const std::wstring& s) {
  // Copies the text and replaces each complete escape with its character. In "\U+00B0C" the four
  // digits 00B0 become the degree sign, i moves on by 6 and the loop adds 1, so the scan resumes
  // at the C, which stays ordinary text. An escape cut short by the end of the text is copied as
  // it stands.
  std::wstring out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 3, L"\\U+") == 0 && i + 7 <= s.size()) {
      std::wstring hex = s.substr(i + 3, 4);
      // Checking all four characters first keeps std::stoi from throwing on a non-digit or
      // stopping early at one.
      if (hex.find_first_not_of(L"0123456789abcdefABCDEF") == std::wstring::npos) {
        out += wchar_t(std::stoi(hex, nullptr, 16));
        i += 6;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// A lone "-" in a row stands for a missing number and becomes NaN, which the size test later uses
// to skip the entry.
double num(const std::string& s) { return s == "-" ? NAN : std::stod(s); }

struct Entry {
  // One MText as the reference script reports it. contents is the raw string handed to the layout,
  // plain the text expected from it; rectW and rectH stay NaN where the drawing stores no size.
  std::string file, handle, font;
  double styleWidth = 1, height = 1, width = 0, rectW = NAN, rectH = NAN, spacing = 1;
  int attachment = 1, spacingStyle = 1;
  OdGeVector3d dir;
  std::wstring contents, plain;
};

struct Reference {
  // Stays nonzero until a run has reported its own status, so both tests stop before they read
  // entries.
  int status = -1;  // the reference script's exit status
  std::vector<Entry> entries;
};

Reference corpusMText() {
  Reference out;
  const texttest::ReferenceRun run = texttest::runReference("mtext_reference.py", kFiles);
  out.status = run.status;
  for (const auto& r : run.rows) {
    // Rows with another number of fields are dropped, since the indices below reach up to 15.
    if (r.size() != 16) continue;
    // A NUL (a file's "^@") ends the text in every string it passes through on its way here.
    if (texttest::fromHex(r[14]).find('\0') != std::string::npos) continue;
    Entry e;
    e.file = r[0];
    e.handle = r[1];
    e.font = texttest::fromHex(r[2]);
    e.styleWidth = num(r[3]);
    e.height = num(r[4]);
    e.width = num(r[5]);
    e.attachment = std::stoi(r[6]);
    e.rectW = num(r[7]);
    e.rectH = num(r[8]);
    e.spacing = num(r[9]);
    e.spacingStyle = std::stoi(r[10]);
    e.dir = OdGeVector3d(num(r[11]), num(r[12]), num(r[13]));
    e.contents = OdString::fromUtf8(texttest::fromHex(r[14])).wstr();
    // Only the expected text is decoded here. contents keeps its escapes, so the layout has to
    // resolve them itself.
    e.plain = decodeUnicodeEscapes(OdString::fromUtf8(texttest::fromHex(r[15])).wstr());
    out.entries.push_back(std::move(e));
  }
  return out;
}

const Reference& reference() {
  // The script runs once, on first use, and both tests share the result.
  static const Reference all = corpusMText();
  return all;
}

OdMTextLayoutInput inputFor(const Entry& e, const TextFonts& fonts) {
  OdMTextLayoutInput in;
  in.height = e.height;
  in.referenceWidth = e.width;
  in.attachment = e.attachment;
  in.lineSpacingFactor = e.spacing;
  in.lineSpacingStyle = e.spacingStyle;
  in.widthFactor = e.styleWidth;
  in.xDirection = e.dir;
  in.styleFonts = fonts;
  // Inline font switches are resolved by the same lookup as the style's font.
  in.fontFor = [](const OdMTextFont& f) { return texttest::fontsFor(OdString(f.name).toUtf8()); };
  return in;
}

// Codes that must never reach a fragment: a backslash followed by a code letter, or braces.
bool leaksCode(const std::wstring& text) {
  // Case matters in this set: L and l are both codes. A final backslash has no letter after it and
  // is not reported, while any brace is, even one the text meant to show.
  static const std::wstring kCodes = L"PNXSLlOoKkfFHWTQACcpU~";
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == L'\\' && kCodes.find(text[i + 1]) != std::wstring::npos) return true;
  return text.find_first_of(L"{}") != std::wstring::npos;
}

}  // namespace

TEST(MTextCorpus, FragmentsShowThePlainTextOfAnIndependentReader) {
  ASSERT_EQ(reference().status, 0) << "mtext_reference.py failed";
  const auto& all = reference().entries;
  ASSERT_FALSE(all.empty());
  std::map<std::string, int> perFile;
  // Unlike the size test, this one doesn't skip entries whose font is missing, because only
  // characters are compared.
  for (const Entry& e : all) {
    TextFonts fonts = texttest::fontsFor(e.font);
    OdMTextLayout layout = odLayoutMText(e.contents, inputFor(e, fonts));
    ASSERT_TRUE(layout.valid) << e.file << " " << e.handle;
    std::string mine = OdString(odMTextFragmentsPlainText(layout)).toUtf8();
    std::string theirs = OdString(e.plain).toUtf8();
    if (mine != theirs) {
      std::size_t at = 0;
      while (at < mine.size() && at < theirs.size() && mine[at] == theirs[at]) ++at;
      // The message quotes up to 100 bytes of each text, starting 40 before the first difference:
      // a mismatch at byte 100 prints from byte 60. As from never exceeds at, substr stays within
      // both strings.
      std::size_t from = at > 40 ? at - 40 : 0;
      ADD_FAILURE() << e.file << " handle " << e.handle << ": plain texts differ at " << at << "\n  fragments: ["
                    << mine.substr(from, 100) << "]\n  ezdxf:     [" << theirs.substr(from, 100) << "]";
    }
    // Checked apart from the comparison above, so a code that both readers let through still
    // fails.
    for (const OdMTextFragment& f : layout.fragments)
      EXPECT_FALSE(leaksCode(f.text)) << e.file << " handle " << e.handle << ": " << OdString(f.text).toUtf8();
    ++perFile[e.file];
  }
  // The files hold what the test is about.
  EXPECT_GE(perFile["../shared/corpus/dxf/ezdxf_mtext_complex_inline_codes.dxf"], 8);
  // operator[] gives 0 for a file that produced no entries, so a drawing that was not read fails
  // here too.
  EXPECT_GE(perFile["../shared/corpus/dxf/ezdxf_caret_encoding.dxf"], 60);
}

TEST(MTextCorpus, ActualWidthAndHeightMatchTheStoredOnesWithinTenPercent) {
  ASSERT_EQ(reference().status, 0) << "mtext_reference.py failed";
  const auto& all = reference().entries;
  ASSERT_FALSE(all.empty());
  int checked = 0;
  double worstWidth = 0, worstHeight = 0;
  for (const Entry& e : all) {
    // Both sizes are needed, since each is a divisor and sets a tolerance below.
    if (std::isnan(e.rectW) || std::isnan(e.rectH)) continue;
    TextFonts fonts = texttest::fontsFor(e.font);
    if (!fonts.font) continue;
    OdMTextLayout layout = odLayoutMText(e.contents, inputFor(e, fonts));
    // These maxima feed only the printed summary; the expectations below decide the result. A
    // stored width of 50 accepts 45 to 55.
    worstWidth = std::max(worstWidth, std::fabs(layout.actualWidth / e.rectW - 1));
    worstHeight = std::max(worstHeight, std::fabs(layout.actualHeight / e.rectH - 1));
    EXPECT_NEAR(layout.actualWidth, e.rectW, 0.1 * e.rectW) << e.file << " handle " << e.handle;
    EXPECT_NEAR(layout.actualHeight, e.rectH, 0.1 * e.rectH) << e.file << " handle " << e.handle;
    ++checked;
  }
  // Without a minimum, the test would pass even if every entry had been skipped above.
  EXPECT_GE(checked, 40);
  std::printf("%d texts; largest differences: width %.1f%%, height %.1f%%\n", checked, 100 * worstWidth, 100 * worstHeight);
}
