/*
 * Turns font names into font files, styles into loaded fonts, and text into strokes or a measured
 * box. A name goes first to the drawing's host and then to the registered font service, which here
 * reduces it to a family and lets fontconfig match it. Answers and loaded fonts stay in
 * process-wide statics, so each search is paid for once while its answer is kept. Stroking and
 * measuring take their fonts from the same function, so a box is computed with the fonts that are
 * drawn. The init function installs the stroker and the service, and the font finder calls it
 * itself before asking the registry.
 */
#include "OdGiFontServices.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cwchar>
#include <map>
#include <mutex>
#include <tuple>

#include "OdDbDatabase.h"
#include "OdDbFontServices.h"
#include "OdDbHostAppServices.h"
#include "OdGiGeometrySimplifier.h"
#include "OdShxFont.h"
#include "OdTextLayout.h"
#include "OdTrueTypeFont.h"

namespace {

OdString lowerOf(const OdString& s) {
  OdString l = s;
  l.makeLower();
  return l;
}

// The first argument must already be lower case, since only the suffix is compared as given. The
// length test comes first so that a name shorter than the suffix is simply no match.
bool endsWith(const OdString& lower, const wchar_t* suffix) {
  OdString suf(suffix);
  return lower.getLength() >= suf.getLength() && lower.right(suf.getLength()) == suf;
}

bool isTrueTypeName(const OdString& name) {
  OdString l = lowerOf(name);
  return endsWith(l, L".ttf") || endsWith(l, L".ttc") || endsWith(l, L".otf");
}

// The family fontconfig should look for: a typeface as it is, a file name without folder and
// extension, with the Windows file names of the common faces spelled out.
std::string familyFor(const OdString& name, bool& bold, bool& italic) {
  // For example "C:\Fonts\ArialBD.TTF" loses its folder, then its extension, is lowered to
  // "arialbd" and comes back as "Arial" with bold set.
  std::wstring s = name.wstr();
  std::size_t slash = s.find_last_of(L"/\\");
  if (slash != std::wstring::npos) s.erase(0, slash + 1);
  bool isFile = false;
  std::size_t dot = s.rfind(L'.');
  // Only a dot with exactly three characters after it starts an extension, so a typeface with a
  // dot elsewhere, such as "No.5 Sans", stays whole.
  if (dot != std::wstring::npos && s.size() - dot == 4) {
    s.erase(dot);
    isFile = true;
  }
  // The table is consulted for file names only; a typeface called "Times" is handed on unchanged.
  if (isFile) {
    std::wstring l;
    for (wchar_t c : s) l += wchar_t(std::towlower(c));
    struct Known { const wchar_t* file; const char* family; bool bold, italic; };
    static const Known known[] = {
        {L"arial", "Arial", false, false},   {L"arialbd", "Arial", true, false},
        {L"ariali", "Arial", false, true},   {L"arialbi", "Arial", true, true},
        {L"times", "Times New Roman", false, false}, {L"timesbd", "Times New Roman", true, false},
        {L"timesi", "Times New Roman", false, true}, {L"timesbi", "Times New Roman", true, true},
        {L"cour", "Courier New", false, false}, {L"courbd", "Courier New", true, false},
        {L"couri", "Courier New", false, true}, {L"courbi", "Courier New", true, true},
        {L"verdana", "Verdana", false, false}, {L"tahoma", "Tahoma", false, false},
        {L"calibri", "Calibri", false, false}, {L"cambria", "Cambria", false, false}};
    for (const Known& k : known)
      if (l == k.file) {
        // A style is only ever added: a flag the caller passed in as true stays true.
        bold = bold || k.bold;
        italic = italic || k.italic;
        return k.family;
      }
  }
  // A file name not in the table gives its stem as the family, with the case kept:
  // "DejaVuSans.ttf" becomes "DejaVuSans".
  return OdString(s).toUtf8();
}

// Families that fontconfig's metric-compatible substitutes stand in for.
bool acceptableFamily(const std::string& requested, const std::string& found) {
  auto low = [](std::string s) {
    // The cast matters for UTF-8 bytes above 127, which are negative where char is signed and not
    // valid arguments of tolower.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::string r = low(requested), f = low(found);
  if (r == f) return true;
  // The pairs work in one direction, requested name first: asking for Arial accepts Liberation
  // Sans, but asking for Liberation Sans does not accept Arial.
  static const std::pair<const char*, const char*> standIns[] = {
      {"arial", "liberation sans"}, {"helvetica", "liberation sans"}, {"times new roman", "liberation serif"},
      {"times", "liberation serif"}, {"courier new", "liberation mono"}, {"courier", "liberation mono"},
      {"calibri", "carlito"}, {"cambria", "caladea"}};
  for (const auto& [a, b] : standIns)
    if (r == a && f == b) return true;
  return false;
}

// One lock for the fontconfig calls made here, which may come from several threads. As a function
// static it is constructed on first use, whichever thread gets there first.
std::mutex& fcMutex() {
  static std::mutex m;
  return m;
}

// The file fontconfig matches to a family (with its style); empty when the match is another
// family than the one asked for (unless sans-serif is asked for: any face is one).
OdString fontconfigFile(const std::string& family, bool bold, bool italic, bool anyFamily) {
  std::lock_guard<std::mutex> lock(fcMutex());
  // FcInit may be called again and again; once the configuration is loaded it just reports
  // success.
  if (!FcInit()) return OdString();
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return OdString();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions have to come before FcFontMatch: the first applies the configuration's
  // rules and aliases, the second fills in properties the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  OdString path;
  if (match) {
    // Both strings belong to the match and die with it, so the path is copied into an OdString
    // before FcPatternDestroy.
    FcChar8* file = nullptr;
    FcChar8* found = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
        FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch && found) {
      // Fontconfig offers its nearest face even when the family is not installed, so having a
      // match proves nothing until the family names are compared.
      if (anyFamily || acceptableFamily(family, reinterpret_cast<const char*>(found)))
        path = OdString(std::string(reinterpret_cast<const char*>(file)));
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return path;
}

// The kit's own font services: TrueType families and files through fontconfig. Shape fonts
// are found only where the host's search looks.
class FontconfigFontServices : public OdDbFontServices {
public:
  OdString getFontFilePath(const OdString& fontName, OdDbHostAppServices*) override {
    if (fontName.isEmpty()) return OdString();
    OdString l = lowerOf(fontName);
    // An extension is a dot in the fourth place from the end with at least one character before
    // it: "a.ttf" has length 5 and the dot at index 1.
    bool hasExtension = l.getLength() > 4 && l.getAt(l.getLength() - 4) == L'.';
    // Drawings, images and shape files are none of this service's business.
    if (hasExtension && !isTrueTypeName(fontName)) return OdString();
    bool bold = false, italic = false;
    std::string family = familyFor(fontName, bold, italic);
    // Nothing is left of a name such as ".ttf" or one that ends in a slash.
    if (family.empty()) return OdString();
    return fontconfigFile(family, bold, italic, false);
  }
};

// A null database, or one without services, gets one shared default host. The result is not owned
// by the caller.
OdDbHostAppServices* servicesOf(OdDbDatabase* db) {
  if (db && db->appServices()) return db->appServices();
  static OdStaticRxObject<OdDbHostAppServices> plain;
  return &plain;
}

OdDbHostAppServices::FindFileHint hostHint(OdFontFileHint hint) {
  switch (hint) {
    case OdFontFileHint::kCompiledShapeFile: return OdDbHostAppServices::kCompiledShapeFile;
    case OdFontFileHint::kTrueTypeFontFile: return OdDbHostAppServices::kTrueTypeFontFile;
    default: return OdDbHostAppServices::kFontFile;
  }
}

// Strokes text and shapes with the style's fonts: shape-font glyphs as open polylines, TrueType
// outlines as closed contours to be filled.
class KitTextStroker : public OdGiTextStroker {
public:
  void strokeText(OdGiGeometrySimplifier& out, const OdGePoint3d& position, const OdGeVector3d& direction,
                  const OdGeVector3d& upVector, const wchar_t* msg, std::int32_t numChars, bool raw,
                  const OdGiTextStyle* style) override {
    if (!msg) return;
    // A negative count means the text runs to its terminating null; any other count is used as it
    // is, so the buffer must hold that many characters.
    std::wstring text(msg, numChars < 0 ? std::wcslen(msg) : std::size_t(numChars));
    // Text that is not raw is converted to its display form before layout, so glyphs and advances
    // are those of the converted string.
    if (!raw) text = odTextDisplayString(text);
    OdGiTextStyle plain;
    const OdGiTextStyle& s = style ? *style : plain;
    TextFonts fonts = odGiTextFontsFor(s);
    OdGeVector3d ux, uy;
    TextParams p;
    // Also fills in the height and width factor of the layout. Without a usable frame nothing is
    // drawn.
    if (!frame(direction, upVector, ux, uy, p.height, p.widthFactor)) return;
    p.obliqueAngle = std::isfinite(s.obliquingAngle()) ? s.obliquingAngle() : 0.0;
    p.vertical = s.isVertical();
    // The leading :: picks the free layout function; without it the name would find this member
    // instead.
    for (const TextStroke& stroke : ::strokeText(fonts, text, p)) emit(out, position, ux, uy, stroke.points, stroke.closed);
  }

  void strokeShape(OdGiGeometrySimplifier& out, const OdGePoint3d& position, const OdGeVector3d& direction,
                   const OdGeVector3d& upVector, int shapeNumber, const OdGiTextStyle* style) override {
    if (!style) return;
    // Shapes are addressed by number in a compiled shape font, so a style whose loaded font is of
    // another kind, or missing, draws nothing.
    auto shx = std::dynamic_pointer_cast<const OdShxFont>(style->loadedFont());
    if (!shx || shapeNumber < 0) return;
    const OdFontGlyph* g = shx->shape(std::uint32_t(shapeNumber));
    if (!g) return;
    OdGeVector3d ux, uy;
    double height = 1.0, widthFactor = 1.0;
    if (!frame(direction, upVector, ux, uy, height, widthFactor)) return;
    // Scales from font units to drawing units. With 20 units per text height, height 10 and width
    // factor 2, sy is 0.5 and sx is 1, so the point (4, 6) lands at (4, 3). A font that states no
    // positive unit count is taken at 1, which avoids a division by zero.
    double units = shx->metrics().unitsPerTextHeight > 0 ? shx->metrics().unitsPerTextHeight : 1.0;
    double sy = height / units, sx = sy * widthFactor;
    for (const auto& poly : g->polylines) {
      std::vector<OdGePoint2d> pts;
      pts.reserve(poly.size());
      for (const OdGePoint2d& q : poly) pts.emplace_back(q.x * sx, q.y * sy);
      emit(out, position, ux, uy, pts, false);
    }
  }

private:
  // Splits the two vectors into unit axes and sizes: direction (3,0,0) with up (0,2,0) gives
  // height 2, ux (1,0,0) and width factor 1.5. On false the outputs may be partly written and must
  // not be used.
  static bool frame(const OdGeVector3d& direction, const OdGeVector3d& upVector, OdGeVector3d& ux, OdGeVector3d& uy,
                    double& height, double& widthFactor) {
    height = upVector.length();
    double w = direction.length();
    // Written as a negation so that a NaN height is refused along with zero.
    if (!(height > 0) || !std::isfinite(height) || !std::isfinite(w)) return false;
    uy = upVector / height;
    if (w > 0) {
      ux = direction / w;
      widthFactor = w / height;
    } else {
      // With no baseline given, the up vector is turned a quarter clockwise in the XY plane: up
      // (0,1,0) gives (1,0,0). An up vector along Z leaves nothing to turn and is refused.
      ux = OdGeVector3d(uy.y, -uy.x, 0.0);
      if (ux.isZeroLength()) return false;
      ux = ux.normal();
      widthFactor = 1.0;
    }
    return true;
  }

  // Places 2D layout points in space along the two axes. The closed flag decides the primitive:
  // polygons for outlines to be filled, polylines for strokes.
  static void emit(OdGiGeometrySimplifier& out, const OdGePoint3d& origin, const OdGeVector3d& ux,
                   const OdGeVector3d& uy, const std::vector<OdGePoint2d>& pts, bool closed) {
    if (pts.empty()) return;
    OdGePoint3dArray w;
    w.reserve(pts.size());
    for (const OdGePoint2d& q : pts) w.append(origin + ux * q.x + uy * q.y);
    if (closed) out.polygonOut(std::int32_t(w.size()), w.asArrayPtr());
    else out.polylineOut(std::int32_t(w.size()), w.asArrayPtr());
  }
};

}  // namespace

void odGiInitFontServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Static because only its address is handed over, and that must stay valid after this function
    // returns.
    static KitTextStroker stroker;
    // A stroker or service that is already in place is kept, so a host has to register its own
    // before the first call here.
    if (!OdGiGeometrySimplifier::textStroker()) OdGiGeometrySimplifier::setTextStroker(&stroker);
    if (odrxServiceRegistry()->getAt(kOdDbFontServicesName).isNull())
      odrxServiceRegistry()->putAt(kOdDbFontServicesName, OdRxObjectPtr(new FontconfigFontServices()));
  });
}

// Goes by the extension alone. A typeface or a bare name such as "romans" gets the general font
// hint.
OdFontFileHint odGiFontHintFor(const OdString& fileName) {
  OdString l = lowerOf(fileName);
  if (endsWith(l, L".shx")) return OdFontFileHint::kCompiledShapeFile;
  if (isTrueTypeName(fileName)) return OdFontFileHint::kTrueTypeFontFile;
  return OdFontFileHint::kFontFile;
}

// Tries the host with the name as given, then the host with .shx added, then the registered font
// service; the first non-empty path wins.
OdString OdGiHostFontFinder::findFontFile(const OdString& fileName, OdFontFileHint hint) {
  if (fileName.isEmpty()) return OdString();
  OdDbHostAppServices* services = servicesOf(m_db);
  OdString found = services->findFile(fileName, m_db, hostHint(hint));
  if (!found.isEmpty()) return found;
  // A bare shape-font name ("romans") is stored without its extension.
  OdString l = lowerOf(fileName);
  bool hasExtension = l.getLength() > 4 && l.getAt(l.getLength() - 4) == L'.';
  // A caller that wants TrueType must not be handed a shape font of the same name, so the .shx
  // attempt is skipped for it.
  if (!hasExtension && hint != OdFontFileHint::kTrueTypeFontFile) {
    found = services->findFile(fileName + L".shx", m_db, OdDbHostAppServices::kCompiledShapeFile);
    if (!found.isEmpty()) return found;
  }
  // Has to run before the registry is read, or the first lookup of the process could find no
  // service there.
  odGiInitFontServices();
  OdSmartPtr<OdDbFontServices> fonts = OdDbFontServices::cast(odrxServiceRegistry()->getAt(kOdDbFontServicesName).get());
  if (fonts.isNull()) return OdString();
  OdString name = fileName;
  // The extension makes the kit's service treat the name as a file: "arialbd" becomes
  // "arialbd.ttf" and is then found in its table as bold Arial. A typeface only loses the
  // extension again.
  if (hint == OdFontFileHint::kTrueTypeFontFile && !hasExtension) name += L".ttf";
  return fonts->getFontFilePath(name, services);
}

OdString odGiFindFontFile(const OdString& fileName, OdDbDatabase* db, OdFontFileHint hint) {
  if (fileName.isEmpty()) return OdString();
  using Key = std::tuple<const void*, std::wstring, std::wstring, int>;
  static std::mutex mutex;
  static std::map<Key, OdString> answers;
  // The file name is in the key next to the database's address, because a later database can be
  // created at the address of a closed one.
  Key key(db, db ? db->getFilename().wstr() : std::wstring(), fileName.wstr(), int(hint));
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = answers.find(key);
    if (it != answers.end()) return it->second;
  }
  // The search runs without the lock, so other threads can read answers meanwhile. Two threads may
  // search for the same font; the later one just overwrites the entry.
  OdString found = OdGiHostFontFinder(db).findFontFile(fileName, hint);
  std::lock_guard<std::mutex> lock(mutex);
  // Bounds the map by dropping all of it once it is past 4096 entries; the answers are then
  // searched for anew. Empty answers are kept too, so a font that was not found stays so until
  // then.
  if (answers.size() > 4096) answers.clear();
  answers[key] = found;
  return found;
}

OdFontCache& odGiFontCache() {
  static OdFontCache cache;
  return cache;
}

std::shared_ptr<const OdFont> odGiFallbackFont() {
  // Searched for once per process, and a null result is kept as well.
  static std::shared_ptr<const OdFont> font = [] {
    OdString path = fontconfigFile("sans-serif", false, false, true);
    return path.isEmpty() ? std::shared_ptr<const OdFont>() : odGiFontCache().fontAtPath(path);
  }();
  return font;
}

TextFonts odGiTextFontsFor(const OdGiTextStyle& style) {
  TextFonts fonts;
  fonts.font = style.loadedFont();
  fonts.bigFont = style.loadedBigFont();
  // Loading is tried only if the style has no font of any sort but names one. It is done on a
  // copy, since the caller's style is const and stays unloaded.
  if (!fonts.font && !fonts.bigFont && !style.getFont() &&
      (!style.fileName().isEmpty() || !style.bigFontFileName().isEmpty() || !style.ttfDecriptor().typeface().isEmpty())) {
    // A style made by hand, never loaded: find its fonts now (the answers are kept).
    OdGiTextStyle loaded = style;
    loaded.loadStyleRec(style.fontDatabase());
    fonts.font = loaded.loadedFont();
    fonts.bigFont = loaded.loadedBigFont();
  }
  OdCodePageId cp = style.getCodePage();
  // A style with no code page set is read as Windows Latin 1 (1252).
  fonts.codePage = cp == OdCodePageId(0) ? CP_ANSI_1252 : cp;
  const OdString& requested = style.fileName().isEmpty() ? style.ttfDecriptor().typeface() : style.fileName();
  // A style whose only font is a big font still needs a main font for the single-byte part.
  if (!fonts.font) fonts.font = odGiFallbackFont();
  // Comes after the fallback is chosen, so that a fallback font too is sized for the face that was
  // requested.
  if (fonts.font) fonts.unitsPerTextHeight = standInCapHeight(requested, *fonts.font);
  return fonts;
}

bool odGiTextBox(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                 const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* style,
                 OdGePoint3d corners[4]) {
  // The up vector's length is the text height, and the ratio of the two lengths is the width
  // factor: a direction of length 3 with an up vector of length 2 gives 1.5.
  double h = upVector.length(), w = direction.length();
  if (!msg || !(h > 0) || !std::isfinite(h) || !std::isfinite(w)) return false;
  std::wstring text(msg, numChars < 0 ? std::wcslen(msg) : std::size_t(numChars));
  if (!raw) text = odTextDisplayString(text);
  OdGiTextStyle plain;
  const OdGiTextStyle& s = style ? *style : plain;
  TextFonts fonts = odGiTextFontsFor(s);
  TextParams p;
  p.height = h;
  p.widthFactor = w > 0 ? w / h : 1.0;
  p.vertical = s.isVertical();
  double width = 0.0;
  // The sum of the advances, character by character. For vertical text it is the length of the
  // column, not its width.
  for (wchar_t c : text) width += charAdvance(fonts, char32_t(c), p);
  OdGeVector3d ux = w > 0 ? direction / w : OdGeVector3d(upVector.y, -upVector.x, 0.0) / h;
  OdGeVector3d uy = upVector / h;
  double below = textBelow(fonts) * h;
  // A column one text height wide, running down from the position. With height 2 and a sum of 10
  // at the origin, its corners are (0,2), (2,2), (0,-10) and (2,-10).
  if (p.vertical) {
    corners[0] = position + uy * h;
    corners[1] = position + ux * h + uy * h;
    corners[2] = position - uy * width;
    corners[3] = position + ux * h - uy * width;
    return true;
  }
  // With height 2, a sum of 10 and a quarter of the height below the baseline, the corners are
  // (0,2), (10,2), (0,-0.5) and (10,-0.5).
  corners[0] = position + uy * h;
  corners[1] = position + ux * width + uy * h;
  corners[2] = position - uy * below;
  corners[3] = position + ux * width - uy * below;
  return true;
}
