// The text style a text primitive carries: the font files and the style's sizes and flags.
// loadStyleRec finds and loads the fonts (OdGiFontServices.h); until then, or when a file is
// found nowhere, getFont() is null.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "OdCodePage.h"
#include "OdString.h"

class OdDbDatabase;
class OdFont;
class OdShxFont;

// The metrics of a loaded font that text layout and the writers read.
class OdGiFont {
public:
  virtual ~OdGiFont() = default;
  virtual double getAbove() const = 0;   // above the baseline, font units
  virtual double getBelow() const = 0;
  virtual double getHeight() const = 0;  // above + below
  // Zero for shape (SHX) fonts; the internal leading for TrueType.
  virtual double getInternalLeading() const = 0;
  virtual bool isShxFont() const = 0;
};

// The TrueType description of a style: typeface and the file it maps to.
class OdTtfDescriptor {
public:
  OdTtfDescriptor() = default;
  OdTtfDescriptor(const OdString& typeface, bool bold, bool italic, int charset, int pitchAndFamily)
      : m_typeface(typeface), m_bold(bold), m_italic(italic), m_charset(charset), m_pitchAndFamily(pitchAndFamily) {}
  const OdString& typeface() const { return m_typeface; }
  const OdString& fileName() const { return m_fileName; }
  bool isBold() const { return m_bold; }
  bool isItalic() const { return m_italic; }
  int charSet() const { return m_charset; }
  int pitchAndFamily() const { return m_pitchAndFamily; }
  void setTypeFace(const OdString& t) { m_typeface = t; }
  void setFileName(const OdString& f) { m_fileName = f; }
  void setBold(bool b) { m_bold = b; }
  void setItalic(bool i) { m_italic = i; }
  void setCharSet(int c) { m_charset = c; }
  void setPitchAndFamily(int p) { m_pitchAndFamily = p; }
  void getTtfDescriptor(OdString& typeface, bool& bold, bool& italic, int& charset, int& pitch) const {
    typeface = m_typeface; bold = m_bold; italic = m_italic; charset = m_charset; pitch = m_pitchAndFamily;
  }

private:
  OdString m_typeface;
  OdString m_fileName;
  bool m_bold = false;
  bool m_italic = false;
  int m_charset = 0;
  int m_pitchAndFamily = 0;
};

class OdGiTextStyle {
public:
  OdGiTextStyle() = default;

  // Replaces the kit's font search (host services, then the registered font services) for
  // every style; an empty function restores it.
  using FontFileResolver = std::function<OdString(const OdString& fileName, OdDbDatabase* db, bool bigFont)>;
  static void setFontFileResolver(FontFileResolver resolver);

  const OdString& styleName() const { return m_styleName; }
  void setStyleName(const OdString& n) { m_styleName = n; }
  const OdTtfDescriptor& ttfDecriptor() const { return m_ttf; }
  OdTtfDescriptor& ttfDecriptor() { return m_ttf; }
  // The font file is the TrueType descriptor's file name: one name whichever way it is set.
  const OdString& fileName() const { return m_ttf.fileName(); }
  const OdString& bigFontFileName() const { return m_bigFontFileName; }
  void setFileName(const OdString& f) { m_ttf.setFileName(f); }
  void setBigFontFileName(const OdString& f) { m_bigFontFileName = f; }
  // The style's font and big-font files found for this drawing; empty when not found. A
  // TrueType style without a file is found by its typeface.
  OdString getFontFilePath(OdDbDatabase* db) const;
  OdString getBigFontFilePath(OdDbDatabase* db) const;

  // A TrueType style names a typeface or a .ttf/.ttc/.otf file; everything else is a shape font.
  bool isTtfFont() const;
  bool isShxFont() const { return !isTtfFont(); }
  bool isShape() const { return m_isShape; }
  void setShapeLoaded(bool loaded) { m_shapeLoaded = loaded; }
  bool isShapeLoaded() const { return m_shapeLoaded; }
  void setIsShape(bool s) { m_isShape = s; }

  double textSize() const { return m_textSize; }
  double xScale() const { return m_xScale; }
  double obliquingAngle() const { return m_obliquingAngle; }
  double trackingPercent() const { return m_trackingPercent; }
  void setTextSize(double s) { m_textSize = s; }
  void setXScale(double s) { m_xScale = s; }
  void setObliquingAngle(double a) { m_obliquingAngle = a; }
  void setTrackingPercent(double t) { m_trackingPercent = t; }

  bool isUnderlined() const { return m_underlined; }
  bool isOverlined() const { return m_overlined; }
  bool isStriked() const { return m_striked; }
  bool isBackward() const { return m_backward; }
  bool isUpsideDown() const { return m_upsideDown; }
  bool isVertical() const { return m_vertical; }
  void setUnderlined(bool v) { m_underlined = v; }
  void setOverlined(bool v) { m_overlined = v; }
  void setStriked(bool v) { m_striked = v; }
  void setBackward(bool v) { m_backward = v; }
  void setUpsideDown(bool v) { m_upsideDown = v; }
  void setVertical(bool v) { m_vertical = v; }

  OdCodePageId getCodePage() const { return m_codePage; }
  void setCodePage(OdCodePageId cp) { m_codePage = cp; }

  // The loaded font, or null. Metrics are for a text of height 1 (above: the height of the
  // capitals for SHX, the ascent for TrueType; the third metric, the internal leading, is 0 for
  // every SHX font). A font set from outside replaces the loaded one for these metrics only.
  const OdGiFont* getFont() const { return m_font; }
  void setFont(const OdGiFont* f);
  const OdGiFont* getBigFont() const { return m_bigFont; }
  void setBigFont(const OdGiFont* f);

  // Finds the font files for the drawing and loads them (once per file for the process).
  void loadStyleRec(OdDbDatabase* db);
  // The fonts loadStyleRec loaded; null when not found or not loaded yet.
  const std::shared_ptr<const OdFont>& loadedFont() const { return m_loadedFont; }
  const std::shared_ptr<const OdShxFont>& loadedBigFont() const { return m_loadedBigFont; }
  // The drawing's database the fonts were found for (null: none).
  OdDbDatabase* fontDatabase() const { return m_fontDb; }

  void set(const OdString& fileName, const OdString& bigFileName, double textSize, double xScale,
           double obliquingAngle, double trackingPercent, bool backward, bool upsideDown, bool vertical,
           bool overlined, bool underlined) {
    m_ttf.setFileName(fileName); m_bigFontFileName = bigFileName; m_textSize = textSize; m_xScale = xScale;
    m_obliquingAngle = obliquingAngle; m_trackingPercent = trackingPercent; m_backward = backward;
    m_upsideDown = upsideDown; m_vertical = vertical; m_overlined = overlined; m_underlined = underlined;
  }

private:
  OdString m_styleName;
  OdTtfDescriptor m_ttf;
  OdString m_bigFontFileName;
  OdString m_fontPath;
  OdString m_bigFontPath;
  bool m_pathsResolved = false;
  double m_textSize = 0.0;
  double m_xScale = 1.0;
  double m_obliquingAngle = 0.0;
  double m_trackingPercent = 1.0;
  bool m_underlined = false, m_overlined = false, m_striked = false;
  bool m_backward = false, m_upsideDown = false, m_vertical = false;
  bool m_isShape = false, m_shapeLoaded = false;
  OdCodePageId m_codePage = OdCodePageId(0);
  const OdGiFont* m_font = nullptr;
  const OdGiFont* m_bigFont = nullptr;
  // What loadStyleRec loaded, and the metrics objects that getFont/getBigFont hand out for them.
  std::shared_ptr<const OdFont> m_loadedFont;
  std::shared_ptr<const OdShxFont> m_loadedBigFont;
  std::shared_ptr<const OdGiFont> m_fontMetrics, m_bigFontMetrics;
  OdDbDatabase* m_fontDb = nullptr;
};
