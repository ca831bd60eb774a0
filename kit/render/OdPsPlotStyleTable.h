// Plot style tables: colour-dependent (.ctb, one style per index colour 1..255) and named
// (.stb). The file is a text line naming the version and kind, a line naming the codec, a
// 12-byte block (a checksum, the text's size, the compressed size) and the zlib-compressed
// text of the table: "key=value" lines and "name{ ... }" groups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "OdCairoCanvas.h"
#include "OdRxObject.h"
#include "OdSmartPtr.h"
#include "OdStreamBuf.h"

struct OdPsPlotStyle {
  std::string name, localizedName, description;
  // The colour word of the file: 0xC2RRGGBB a colour of its own, anything else the object's.
  std::uint32_t color = 0xC3FFFFFFu;
  int colorPolicy = 0;
  int screen = 100;
  int linetype = 31;
  // Index into the table's line weights; 0: the object's line weight.
  int lineweight = 0;
  int fillStyle = 73, endStyle = 4, joinStyle = 5;
  bool hasOwnColor() const { return (color >> 24) == 0xC2u; }
  ODCOLORREF ownColor() const {
    return ODRGB(std::uint8_t(color >> 16), std::uint8_t(color >> 8), std::uint8_t(color));
  }
};

class OdPsPlotStyleTable : public OdRxObject, public OdCairoPenMapper {
public:
  OD_RX_DECLARE(OdPsPlotStyleTable)
  // The table in a file's bytes; null when they are not a plot style table.
  static OdSmartPtr<OdPsPlotStyleTable> read(std::string_view bytes);
  static OdSmartPtr<OdPsPlotStyleTable> read(OdStreamBuf& stream);

  // Colour-dependent (.ctb) or named (.stb).
  bool isAciTableAvailable() const { return m_aci; }
  const std::string& description() const { return m_description; }
  double scaleFactor() const { return m_scale; }
  bool applyFactor() const { return m_applyFactor; }
  const std::vector<OdPsPlotStyle>& styles() const { return m_styles; }
  // The style of an index colour 1..255 (colour-dependent tables), or null.
  const OdPsPlotStyle* styleForColor(int colorIndex) const;
  // A named style, or null.
  const OdPsPlotStyle* styleNamed(std::string_view name) const;
  // The line weights the styles index, in millimetres.
  const std::vector<double>& lineweights() const { return m_lineweights; }
  // The line weight of a style in mm, or -1 for the object's.
  double lineweightMm(const OdPsPlotStyle& style) const;

  // What the style of an index colour changes when drawing.
  OdCairoPenOverride penFor(int colorIndex) const override;

private:
  bool parse(std::string_view text);
  bool m_aci = false;
  std::string m_description;
  double m_scale = 1.0;
  bool m_applyFactor = false;
  std::vector<OdPsPlotStyle> m_styles;
  std::vector<double> m_lineweights;
};
using OdPsPlotStyleTablePtr = OdSmartPtr<OdPsPlotStyleTable>;

// Lets drawing contexts load plot style tables from streams (OdGiContextForDbDatabase::
// loadPlotStyleTable); idempotent.
void odPsRegisterPlotStyleServices();
