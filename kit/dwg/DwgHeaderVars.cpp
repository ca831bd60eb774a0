/*
 * Converts the header variables section to named values and root handles and back, driven by one
 * table, kRows. Both directions walk the table in order and skip rows outside the file's version,
 * so a row's position, version range and encoding together define the layout. Reading fills
 * DwgHeaderVars with one value per named row, plus those unpacked from the flag word and the
 * MEASUREMENT value kept in the template section. Writing looks each value up by name, falls back
 * to new-drawing defaults and spreads the output over data, handle and text writers. A change to a
 * row or to one switch needs its counterpart in the other switch, or everything after that point
 * shifts.
 */
#include "DwgHeaderVars.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Dwg2007Container.h"
#include "DwgText.h"
#include "DwgBitWriter.h"
#include "DwgObjects.h"

namespace {

// How a row is stored and where its value ends up. Most codes stand for one encoded value. Root
// goes to a member of DwgRootHandles and not to the value list, HandSeed is a handle that stays in
// the data stream, Flags2000 is one word holding eight variables, and PlotStyleType may be
// followed by a handle. A new code needs a case in both the reader and the writer.
enum class Code : uint8_t {
  B, BS, BL, BD, RC, TV, H, CMC, P2RD, P3BD, Time, HandSeed, Flags2000, PlotStyleType, Root, BLL,
};

using V = DwgVersion;
using RootField = uint64_t DwgRootHandles::*;

// A variable whose encoding changed has one row for each version range, and the ranges must not
// overlap or it would be read twice. $DIMTAD, for example, is an RC up to R14 and a BS from R2000
// on, at a different place in the order.
struct Row {
  V from;  // first version that stores the value
  V to;    // last version that stores it
  Code code;
  // A row without a name must still be read and written, since it takes up room between its
  // neighbours.
  const char* name;  // nullptr: stored but not kept
  // Must be set for Code::Root, because both directions dereference it without a test; other codes
  // leave it null.
  RootField root = nullptr;
};

constexpr V kAll0 = V::R13;
// The upper end of every open range. A version ordered after R2018 would match none of these rows
// until this constant is raised.
constexpr V kAll1 = V::R2018;

// The order of the format's header variables section. Values of one version range only
// (R13-R14 before they moved to the registry; R2000+ additions) carry that range.
const Row kRows[] = {
    {V::R2013, kAll1, Code::BLL, "$REQUIREDVERSIONS"},
    {kAll0, kAll1, Code::BD, nullptr}, {kAll0, kAll1, Code::BD, nullptr},
    {kAll0, kAll1, Code::BD, nullptr}, {kAll0, kAll1, Code::BD, nullptr},
    {kAll0, kAll1, Code::TV, nullptr}, {kAll0, kAll1, Code::TV, nullptr},
    {kAll0, kAll1, Code::TV, nullptr}, {kAll0, kAll1, Code::TV, nullptr},
    {kAll0, kAll1, Code::BL, nullptr}, {kAll0, kAll1, Code::BL, nullptr},
    {V::R13, V::R14, Code::BS, nullptr},
    {V::R13, V::R2000, Code::Root, nullptr, &DwgRootHandles::currentViewportEntity},
    {kAll0, kAll1, Code::B, "$DIMASO"},
    {kAll0, kAll1, Code::B, "$DIMSHO"},
    {V::R13, V::R14, Code::B, "$DIMSAV"},
    {kAll0, kAll1, Code::B, "$PLINEGEN"},
    {kAll0, kAll1, Code::B, "$ORTHOMODE"},
    {kAll0, kAll1, Code::B, "$REGENMODE"},
    {kAll0, kAll1, Code::B, "$FILLMODE"},
    {kAll0, kAll1, Code::B, "$QTEXTMODE"},
    {kAll0, kAll1, Code::B, "$PSLTSCALE"},
    {kAll0, kAll1, Code::B, "$LIMCHECK"},
    {V::R13, V::R14, Code::B, "$BLIPMODE"},
    {V::R2004, kAll1, Code::B, nullptr},
    {kAll0, kAll1, Code::B, "$USRTIMER"},
    {kAll0, kAll1, Code::B, "$SKPOLY"},
    {kAll0, kAll1, Code::B, "$ANGDIR"},
    {kAll0, kAll1, Code::B, "$SPLFRAME"},
    {V::R13, V::R14, Code::B, "$ATTREQ"},
    {V::R13, V::R14, Code::B, "$ATTDIA"},
    {kAll0, kAll1, Code::B, "$MIRRTEXT"},
    {kAll0, kAll1, Code::B, "$WORLDVIEW"},
    {V::R13, V::R14, Code::B, "$WIREFRAME"},
    {kAll0, kAll1, Code::B, "$TILEMODE"},
    {kAll0, kAll1, Code::B, "$PLIMCHECK"},
    {kAll0, kAll1, Code::B, "$VISRETAIN"},
    {V::R13, V::R14, Code::B, "$DELOBJ"},
    {kAll0, kAll1, Code::B, "$DISPSILH"},
    {kAll0, kAll1, Code::B, "$PELLIPSE"},
    {kAll0, kAll1, Code::BS, "$PROXYGRAPHICS"},
    {V::R13, V::R14, Code::BS, "$DRAGMODE"},
    {kAll0, kAll1, Code::BS, "$TREEDEPTH"},
    {kAll0, kAll1, Code::BS, "$LUNITS"},
    {kAll0, kAll1, Code::BS, "$LUPREC"},
    {kAll0, kAll1, Code::BS, "$AUNITS"},
    {kAll0, kAll1, Code::BS, "$AUPREC"},
    {V::R13, V::R14, Code::BS, "$OSMODE"},
    {kAll0, kAll1, Code::BS, "$ATTMODE"},
    {V::R13, V::R14, Code::BS, "$COORDS"},
    {kAll0, kAll1, Code::BS, "$PDMODE"},
    {V::R13, V::R14, Code::BS, "$PICKSTYLE"},
    {V::R2004, kAll1, Code::BL, nullptr}, {V::R2004, kAll1, Code::BL, nullptr},
    {V::R2004, kAll1, Code::BL, nullptr},
    {kAll0, kAll1, Code::BS, "$USERI1"},
    {kAll0, kAll1, Code::BS, "$USERI2"},
    {kAll0, kAll1, Code::BS, "$USERI3"},
    {kAll0, kAll1, Code::BS, "$USERI4"},
    {kAll0, kAll1, Code::BS, "$USERI5"},
    {kAll0, kAll1, Code::BS, "$SPLINESEGS"},
    {kAll0, kAll1, Code::BS, "$SURFU"},
    {kAll0, kAll1, Code::BS, "$SURFV"},
    {kAll0, kAll1, Code::BS, "$SURFTYPE"},
    {kAll0, kAll1, Code::BS, "$SURFTAB1"},
    {kAll0, kAll1, Code::BS, "$SURFTAB2"},
    {kAll0, kAll1, Code::BS, "$SPLINETYPE"},
    {kAll0, kAll1, Code::BS, "$SHADEDGE"},
    {kAll0, kAll1, Code::BS, "$SHADEDIF"},
    {kAll0, kAll1, Code::BS, "$UNITMODE"},
    {kAll0, kAll1, Code::BS, "$MAXACTVP"},
    {kAll0, kAll1, Code::BS, "$ISOLINES"},
    {kAll0, kAll1, Code::BS, "$CMLJUST"},
    {kAll0, kAll1, Code::BS, "$TEXTQLTY"},
    {kAll0, kAll1, Code::BD, "$LTSCALE"},
    {kAll0, kAll1, Code::BD, "$TEXTSIZE"},
    {kAll0, kAll1, Code::BD, "$TRACEWID"},
    {kAll0, kAll1, Code::BD, "$SKETCHINC"},
    {kAll0, kAll1, Code::BD, "$FILLETRAD"},
    {kAll0, kAll1, Code::BD, "$THICKNESS"},
    {kAll0, kAll1, Code::BD, "$ANGBASE"},
    {kAll0, kAll1, Code::BD, "$PDSIZE"},
    {kAll0, kAll1, Code::BD, "$PLINEWID"},
    {kAll0, kAll1, Code::BD, "$USERR1"},
    {kAll0, kAll1, Code::BD, "$USERR2"},
    {kAll0, kAll1, Code::BD, "$USERR3"},
    {kAll0, kAll1, Code::BD, "$USERR4"},
    {kAll0, kAll1, Code::BD, "$USERR5"},
    {kAll0, kAll1, Code::BD, "$CHAMFERA"},
    {kAll0, kAll1, Code::BD, "$CHAMFERB"},
    {kAll0, kAll1, Code::BD, "$CHAMFERC"},
    {kAll0, kAll1, Code::BD, "$CHAMFERD"},
    {kAll0, kAll1, Code::BD, "$FACETRES"},
    {kAll0, kAll1, Code::BD, "$CMLSCALE"},
    {kAll0, kAll1, Code::BD, "$CELTSCALE"},
    {V::R13, V::R2004, Code::TV, "$MENU"},
    {kAll0, kAll1, Code::Time, "$TDCREATE"},
    {kAll0, kAll1, Code::Time, "$TDUPDATE"},
    {V::R2004, kAll1, Code::BL, nullptr}, {V::R2004, kAll1, Code::BL, nullptr},
    {V::R2004, kAll1, Code::BL, nullptr},
    {kAll0, kAll1, Code::Time, "$TDINDWG"},
    {kAll0, kAll1, Code::Time, "$TDUSRTIMER"},
    {kAll0, kAll1, Code::CMC, "$CECOLOR"},
    {kAll0, kAll1, Code::HandSeed, "$HANDSEED"},
    {kAll0, kAll1, Code::H, "$CLAYER"},
    {kAll0, kAll1, Code::H, "$TEXTSTYLE"},
    {kAll0, kAll1, Code::H, "$CELTYPE"},
    {V::R2007, kAll1, Code::H, "$CMATERIAL"},
    {kAll0, kAll1, Code::H, "$DIMSTYLE"},
    {kAll0, kAll1, Code::H, "$CMLSTYLE"},
    {V::R2000, kAll1, Code::BD, "$PSVPSCALE"},
    {kAll0, kAll1, Code::P3BD, "$PINSBASE"},
    {kAll0, kAll1, Code::P3BD, "$PEXTMIN"},
    {kAll0, kAll1, Code::P3BD, "$PEXTMAX"},
    {kAll0, kAll1, Code::P2RD, "$PLIMMIN"},
    {kAll0, kAll1, Code::P2RD, "$PLIMMAX"},
    {kAll0, kAll1, Code::BD, "$PELEVATION"},
    {kAll0, kAll1, Code::P3BD, "$PUCSORG"},
    {kAll0, kAll1, Code::P3BD, "$PUCSXDIR"},
    {kAll0, kAll1, Code::P3BD, "$PUCSYDIR"},
    {kAll0, kAll1, Code::H, "$PUCSNAME"},
    {V::R2000, kAll1, Code::H, "$PUCSORTHOREF"},
    {V::R2000, kAll1, Code::BS, "$PUCSORTHOVIEW"},
    {V::R2000, kAll1, Code::H, "$PUCSBASE"},
    {V::R2000, kAll1, Code::P3BD, "$PUCSORGTOP"},
    {V::R2000, kAll1, Code::P3BD, "$PUCSORGBOTTOM"},
    {V::R2000, kAll1, Code::P3BD, "$PUCSORGLEFT"},
    {V::R2000, kAll1, Code::P3BD, "$PUCSORGRIGHT"},
    {V::R2000, kAll1, Code::P3BD, "$PUCSORGFRONT"},
    {V::R2000, kAll1, Code::P3BD, "$PUCSORGBACK"},
    {kAll0, kAll1, Code::P3BD, "$INSBASE"},
    {kAll0, kAll1, Code::P3BD, "$EXTMIN"},
    {kAll0, kAll1, Code::P3BD, "$EXTMAX"},
    {kAll0, kAll1, Code::P2RD, "$LIMMIN"},
    {kAll0, kAll1, Code::P2RD, "$LIMMAX"},
    {kAll0, kAll1, Code::BD, "$ELEVATION"},
    {kAll0, kAll1, Code::P3BD, "$UCSORG"},
    {kAll0, kAll1, Code::P3BD, "$UCSXDIR"},
    {kAll0, kAll1, Code::P3BD, "$UCSYDIR"},
    {kAll0, kAll1, Code::H, "$UCSNAME"},
    {V::R2000, kAll1, Code::H, "$UCSORTHOREF"},
    {V::R2000, kAll1, Code::BS, "$UCSORTHOVIEW"},
    {V::R2000, kAll1, Code::H, "$UCSBASE"},
    {V::R2000, kAll1, Code::P3BD, "$UCSORGTOP"},
    {V::R2000, kAll1, Code::P3BD, "$UCSORGBOTTOM"},
    {V::R2000, kAll1, Code::P3BD, "$UCSORGLEFT"},
    {V::R2000, kAll1, Code::P3BD, "$UCSORGRIGHT"},
    {V::R2000, kAll1, Code::P3BD, "$UCSORGFRONT"},
    {V::R2000, kAll1, Code::P3BD, "$UCSORGBACK"},
    {V::R2000, kAll1, Code::TV, "$DIMPOST"},
    {V::R2000, kAll1, Code::TV, "$DIMAPOST"},
    {V::R13, V::R14, Code::B, "$DIMTOL"},
    {V::R13, V::R14, Code::B, "$DIMLIM"},
    {V::R13, V::R14, Code::B, "$DIMTIH"},
    {V::R13, V::R14, Code::B, "$DIMTOH"},
    {V::R13, V::R14, Code::B, "$DIMSE1"},
    {V::R13, V::R14, Code::B, "$DIMSE2"},
    {V::R13, V::R14, Code::B, "$DIMALT"},
    {V::R13, V::R14, Code::B, "$DIMTOFL"},
    {V::R13, V::R14, Code::B, "$DIMSAH"},
    {V::R13, V::R14, Code::B, "$DIMTIX"},
    {V::R13, V::R14, Code::B, "$DIMSOXD"},
    {V::R13, V::R14, Code::RC, "$DIMALTD"},
    {V::R13, V::R14, Code::RC, "$DIMZIN"},
    {V::R13, V::R14, Code::B, "$DIMSD1"},
    {V::R13, V::R14, Code::B, "$DIMSD2"},
    {V::R13, V::R14, Code::RC, "$DIMTOLJ"},
    {V::R13, V::R14, Code::RC, "$DIMJUST"},
    {V::R13, V::R14, Code::RC, "$DIMFIT"},
    {V::R13, V::R14, Code::B, "$DIMUPT"},
    {V::R13, V::R14, Code::RC, "$DIMTZIN"},
    {V::R13, V::R14, Code::RC, "$DIMALTZ"},
    {V::R13, V::R14, Code::RC, "$DIMALTTZ"},
    {V::R13, V::R14, Code::RC, "$DIMTAD"},
    {V::R13, V::R14, Code::BS, "$DIMUNIT"},
    {V::R13, V::R14, Code::BS, "$DIMAUNIT"},
    {V::R13, V::R14, Code::BS, "$DIMDEC"},
    {V::R13, V::R14, Code::BS, "$DIMTDEC"},
    {V::R13, V::R14, Code::BS, "$DIMALTU"},
    {V::R13, V::R14, Code::BS, "$DIMALTTD"},
    {V::R13, V::R14, Code::H, "$DIMTXSTY"},
    {kAll0, kAll1, Code::BD, "$DIMSCALE"},
    {kAll0, kAll1, Code::BD, "$DIMASZ"},
    {kAll0, kAll1, Code::BD, "$DIMEXO"},
    {kAll0, kAll1, Code::BD, "$DIMDLI"},
    {kAll0, kAll1, Code::BD, "$DIMEXE"},
    {kAll0, kAll1, Code::BD, "$DIMRND"},
    {kAll0, kAll1, Code::BD, "$DIMDLE"},
    {kAll0, kAll1, Code::BD, "$DIMTP"},
    {kAll0, kAll1, Code::BD, "$DIMTM"},
    {V::R2007, kAll1, Code::BD, "$DIMFXL"},
    {V::R2007, kAll1, Code::BD, "$DIMJOGANG"},
    {V::R2007, kAll1, Code::BS, "$DIMTFILL"},
    {V::R2007, kAll1, Code::CMC, "$DIMTFILLCLR"},
    {V::R2000, kAll1, Code::B, "$DIMTOL"},
    {V::R2000, kAll1, Code::B, "$DIMLIM"},
    {V::R2000, kAll1, Code::B, "$DIMTIH"},
    {V::R2000, kAll1, Code::B, "$DIMTOH"},
    {V::R2000, kAll1, Code::B, "$DIMSE1"},
    {V::R2000, kAll1, Code::B, "$DIMSE2"},
    {V::R2000, kAll1, Code::BS, "$DIMTAD"},
    {V::R2000, kAll1, Code::BS, "$DIMZIN"},
    {V::R2000, kAll1, Code::BS, "$DIMAZIN"},
    {V::R2007, kAll1, Code::BS, "$DIMARCSYM"},
    {kAll0, kAll1, Code::BD, "$DIMTXT"},
    {kAll0, kAll1, Code::BD, "$DIMCEN"},
    {kAll0, kAll1, Code::BD, "$DIMTSZ"},
    {kAll0, kAll1, Code::BD, "$DIMALTF"},
    {kAll0, kAll1, Code::BD, "$DIMLFAC"},
    {kAll0, kAll1, Code::BD, "$DIMTVP"},
    {kAll0, kAll1, Code::BD, "$DIMTFAC"},
    {kAll0, kAll1, Code::BD, "$DIMGAP"},
    {V::R13, V::R14, Code::TV, "$DIMPOST"},
    {V::R13, V::R14, Code::TV, "$DIMAPOST"},
    {V::R13, V::R14, Code::TV, "$DIMBLK"},
    {V::R13, V::R14, Code::TV, "$DIMBLK1"},
    {V::R13, V::R14, Code::TV, "$DIMBLK2"},
    {V::R2000, kAll1, Code::BD, "$DIMALTRND"},
    {V::R2000, kAll1, Code::B, "$DIMALT"},
    {V::R2000, kAll1, Code::BS, "$DIMALTD"},
    {V::R2000, kAll1, Code::B, "$DIMTOFL"},
    {V::R2000, kAll1, Code::B, "$DIMSAH"},
    {V::R2000, kAll1, Code::B, "$DIMTIX"},
    {V::R2000, kAll1, Code::B, "$DIMSOXD"},
    {kAll0, kAll1, Code::CMC, "$DIMCLRD"},
    {kAll0, kAll1, Code::CMC, "$DIMCLRE"},
    {kAll0, kAll1, Code::CMC, "$DIMCLRT"},
    {V::R2000, kAll1, Code::BS, "$DIMADEC"},
    {V::R2000, kAll1, Code::BS, "$DIMDEC"},
    {V::R2000, kAll1, Code::BS, "$DIMTDEC"},
    {V::R2000, kAll1, Code::BS, "$DIMALTU"},
    {V::R2000, kAll1, Code::BS, "$DIMALTTD"},
    {V::R2000, kAll1, Code::BS, "$DIMAUNIT"},
    {V::R2000, kAll1, Code::BS, "$DIMFRAC"},
    {V::R2000, kAll1, Code::BS, "$DIMLUNIT"},
    {V::R2000, kAll1, Code::BS, "$DIMDSEP"},
    {V::R2000, kAll1, Code::BS, "$DIMTMOVE"},
    {V::R2000, kAll1, Code::BS, "$DIMJUST"},
    {V::R2000, kAll1, Code::B, "$DIMSD1"},
    {V::R2000, kAll1, Code::B, "$DIMSD2"},
    {V::R2000, kAll1, Code::BS, "$DIMTOLJ"},
    {V::R2000, kAll1, Code::BS, "$DIMTZIN"},
    {V::R2000, kAll1, Code::BS, "$DIMALTZ"},
    {V::R2000, kAll1, Code::BS, "$DIMALTTZ"},
    {V::R2000, kAll1, Code::B, "$DIMUPT"},
    {V::R2000, kAll1, Code::BS, "$DIMATFIT"},
    {V::R2007, kAll1, Code::B, "$DIMFXLON"},
    {V::R2010, kAll1, Code::B, "$DIMTXTDIRECTION"},
    {V::R2010, kAll1, Code::BD, "$DIMALTMZF"},
    {V::R2010, kAll1, Code::TV, "$DIMALTMZS"},
    {V::R2010, kAll1, Code::BD, "$DIMMZF"},
    {V::R2010, kAll1, Code::TV, "$DIMMZS"},
    {V::R2000, kAll1, Code::H, "$DIMTXSTY"},
    {V::R2000, kAll1, Code::H, "$DIMLDRBLK"},
    {V::R2000, kAll1, Code::H, "$DIMBLK"},
    {V::R2000, kAll1, Code::H, "$DIMBLK1"},
    {V::R2000, kAll1, Code::H, "$DIMBLK2"},
    {V::R2007, kAll1, Code::H, "$DIMLTYPE"},
    {V::R2007, kAll1, Code::H, "$DIMLTEX1"},
    {V::R2007, kAll1, Code::H, "$DIMLTEX2"},
    {V::R2000, kAll1, Code::BS, "$DIMLWD"},
    {V::R2000, kAll1, Code::BS, "$DIMLWE"},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::blockControl},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::layerControl},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::styleControl},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::linetypeControl},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::viewControl},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::ucsControl},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::vportControl},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::appidControl},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::dimstyleControl},
    {V::R13, V::R2000, Code::Root, nullptr, &DwgRootHandles::vpEntHdrControl},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::groupDict},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::mlinestyleDict},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::namedObjectsDict},
    {V::R2000, kAll1, Code::BS, "$TSTACKALIGN"},
    {V::R2000, kAll1, Code::BS, "$TSTACKSIZE"},
    {V::R2000, kAll1, Code::TV, "$HYPERLINKBASE"},
    {V::R2000, kAll1, Code::TV, "$STYLESHEET"},
    {V::R2000, kAll1, Code::Root, nullptr, &DwgRootHandles::layoutsDict},
    {V::R2000, kAll1, Code::Root, nullptr, &DwgRootHandles::plotSettingsDict},
    {V::R2000, kAll1, Code::Root, nullptr, &DwgRootHandles::plotStylesDict},
    {V::R2004, kAll1, Code::Root, nullptr, &DwgRootHandles::materialsDict},
    {V::R2004, kAll1, Code::Root, nullptr, &DwgRootHandles::colorsDict},
    {V::R2007, kAll1, Code::Root, nullptr, &DwgRootHandles::visualStyleDict},
    {V::R2013, kAll1, Code::H, nullptr},
    {V::R2000, kAll1, Code::Flags2000, nullptr},
    {V::R2000, kAll1, Code::BS, "$INSUNITS"},
    {V::R2000, kAll1, Code::PlotStyleType, "$CEPSNTYPE"},
    {V::R2000, kAll1, Code::TV, "$FINGERPRINTGUID"},
    {V::R2000, kAll1, Code::TV, "$VERSIONGUID"},
    {V::R2004, kAll1, Code::RC, "$SORTENTS"},
    {V::R2004, kAll1, Code::RC, "$INDEXCTL"},
    {V::R2004, kAll1, Code::RC, "$HIDETEXT"},
    {V::R2004, kAll1, Code::RC, "$XCLIPFRAME"},
    {V::R2004, kAll1, Code::RC, "$DIMASSOC"},
    {V::R2004, kAll1, Code::RC, "$HALOGAP"},
    {V::R2004, kAll1, Code::BS, "$OBSCOLOR"},
    {V::R2004, kAll1, Code::BS, "$INTERSECTIONCOLOR"},
    {V::R2004, kAll1, Code::RC, "$OBSLTYPE"},
    {V::R2004, kAll1, Code::RC, "$INTERSECTIONDISPLAY"},
    {V::R2004, kAll1, Code::TV, "$PROJECTNAME"},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::paperSpaceBlock},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::modelSpaceBlock},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::ltypeByLayer},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::ltypeByBlock},
    {kAll0, kAll1, Code::Root, nullptr, &DwgRootHandles::ltypeContinuous},
    // Camera, lofting, geographic and shadow settings (R2007+).
    {V::R2007, kAll1, Code::B, "$CAMERADISPLAY"},
    {V::R2007, kAll1, Code::BL, nullptr}, {V::R2007, kAll1, Code::BL, nullptr},
    {V::R2007, kAll1, Code::BD, nullptr},
    {V::R2007, kAll1, Code::BD, "$STEPSPERSEC"},
    {V::R2007, kAll1, Code::BD, "$STEPSIZE"},
    {V::R2007, kAll1, Code::BD, "$3DDWFPREC"},
    {V::R2007, kAll1, Code::BD, "$LENSLENGTH"},
    {V::R2007, kAll1, Code::BD, "$CAMERAHEIGHT"},
    {V::R2007, kAll1, Code::RC, "$SOLIDHIST"},
    {V::R2007, kAll1, Code::RC, "$SHOWHIST"},
    {V::R2007, kAll1, Code::BD, "$PSOLWIDTH"},
    {V::R2007, kAll1, Code::BD, "$PSOLHEIGHT"},
    {V::R2007, kAll1, Code::BD, "$LOFTANG1"},
    {V::R2007, kAll1, Code::BD, "$LOFTANG2"},
    {V::R2007, kAll1, Code::BD, "$LOFTMAG1"},
    {V::R2007, kAll1, Code::BD, "$LOFTMAG2"},
    {V::R2007, kAll1, Code::BS, "$LOFTPARAM"},
    {V::R2007, kAll1, Code::RC, "$LOFTNORMALS"},
    {V::R2007, kAll1, Code::BD, "$LATITUDE"},
    {V::R2007, kAll1, Code::BD, "$LONGITUDE"},
    {V::R2007, kAll1, Code::BD, "$NORTHDIRECTION"},
    {V::R2007, kAll1, Code::BL, "$TIMEZONE"},
    {V::R2007, kAll1, Code::RC, "$LIGHTGLYPHDISPLAY"},
    {V::R2007, kAll1, Code::RC, "$TILEMODELIGHTSYNCH"},
    {V::R2007, kAll1, Code::RC, "$DWFFRAME"},
    {V::R2007, kAll1, Code::RC, "$DGNFRAME"},
    {V::R2007, kAll1, Code::B, nullptr},
    {V::R2007, kAll1, Code::CMC, "$INTERFERECOLOR"},
    {V::R2007, kAll1, Code::H, "$INTERFEREOBJVS"},
    {V::R2007, kAll1, Code::H, "$INTERFEREVPVS"},
    {V::R2007, kAll1, Code::H, "$DRAGVS"},
    {V::R2007, kAll1, Code::RC, "$CSHADOW"},
    {V::R2007, kAll1, Code::BD, nullptr},
};

// Both ends are inclusive, and the test relies on DwgVersion being ordered by age.
bool applies(const Row& row, DwgVersion v) { return v >= row.from && v <= row.to; }

// 86400000 is the number of milliseconds in a day: day 2451545 with 43200000 ms becomes 2451545.5.
// splitJulian does the reverse when writing.
double julian(int32_t days, int32_t ms) { return double(days) + double(ms) / 86400000.0; }

}  // namespace

const DwgHeaderValue* DwgHeaderVars::find(std::string_view name) const {
  // A linear search that returns the first value of that name, or null. The pointer refers to an
  // element of values, so adding to the list can invalidate it.
  for (const DwgHeaderValue& v : values)
    if (name == v.name) return &v;
  return nullptr;
}

DwgHeaderVars readDwgHeaderVars(DwgFile& file) {
  DwgHeaderVars out;
  DwgBitReader r(file.header.data, file.header.size, file.version);
  // Handles and strings have their own streams from R2007 on; before, all is one stream. The
  // section then starts with the size in bits of the data and strings (as an object does): the
  // handles follow that, the strings end just before it.
  DwgBitReader handles(file.header.data, file.header.size, file.version);
  DwgBitReader strings(file.header.data, file.header.size, file.version);
  bool separate = file.version >= V::R2007;
  if (separate) {
    // The size is a bit count from the start of the section. Going through uint32_t keeps a large
    // value from turning negative before it is widened.
    size_t endBit = uint32_t(r.readRL());
    size_t strStart = 0, strEnd = 0;
    // Three things must hold: the handles start within the section, a string stream is found
    // before them, and that stream does not begin inside the size field just read.
    if (endBit > file.header.size * 8 || !dwgLocateStringStream(file.header.data, file.header.size, endBit, strStart, strEnd) ||
        strStart < r.position()) {
      file.notice(file.header.fileOffset, "the header variables have no string stream where their size says");
      // Leaves an empty string range at the end of the data, clamped to the section. For a section
      // of 100 bytes and a declared end of 900 bits, both limits become 800. The data in front of
      // it is still walked, so the caller gets a complete list of values together with the notice.
      strStart = strEnd = endBit > file.header.size * 8 ? file.header.size * 8 : endBit;
      r.markOverrun();
    }
    // The data reader stops where the strings begin, so damaged data cannot be continued with
    // string bits. Handles have no end set here; they run on to the end of the section.
    r.setEndBit(strStart);
    strings.seek(strStart);
    strings.setEndBit(strEnd);
    handles.seek(endBit);
  }
  // Before R2007 both names refer to r itself, so a handle or text read moves the data position
  // too. The switch can then use the same code for one stream or three, provided that the reads
  // stay in row order.
  DwgBitReader& hr = separate ? handles : r;
  DwgBitReader& tr = separate ? strings : r;
  // The extra 8 leave room for the variables that have no row of their own, such as those unpacked
  // from the flag word.
  out.values.reserve(sizeof kRows / sizeof kRows[0] + 8);
  for (const Row& row : kRows) {
    // Skipping must consume nothing: the value of a row outside its version range is not in the
    // file at all.
    if (!applies(row, file.version)) continue;
    DwgHeaderValue val;
    val.name = row.name ? row.name : "";
    switch (row.code) {
      case Code::B: val.kind = DwgVarKind::Bool; val.i = r.readB(); break;
      case Code::BS: val.kind = DwgVarKind::Int; val.i = r.readBS(); break;
      case Code::BL: val.kind = DwgVarKind::Int; val.i = r.readBL(); break;
      case Code::BLL: val.kind = DwgVarKind::Int; val.i = int64_t(r.readBLL()); break;
      case Code::RC: val.kind = DwgVarKind::Int; val.i = r.readRC(); break;
      case Code::BD: val.kind = DwgVarKind::Double; val.v[0] = r.readBD(); break;
      case Code::TV: {
        val.kind = DwgVarKind::Text;
        DwgStr s = tr.readTV();
        // An unnamed text is read to step past it, but its conversion to UTF-8 is saved because
        // the value is dropped below.
        if (row.name) val.text = dwgTextToUtf8(tr, s, file.codePage);
        break;
      }
      case Code::H: val.kind = DwgVarKind::Handle; val.handle = hr.readH().value; break;
      case Code::Root: {
        uint64_t h = hr.readH().value;
        // Stored straight through the member pointer. The continue keeps roots out of the named
        // values, where they could not be found anyway as they have no name.
        out.roots.*row.root = h;
        continue;
      }
      // Taken from r even when handles have a stream of their own. Reading it from hr would shift
      // both the data and every handle after it.
      case Code::HandSeed: val.kind = DwgVarKind::Handle; val.handle = r.readH().value; break;  // in the data
      // The text reader goes along as a second source for the colour. The index is repeated in
      // val.i so that code which asks for an integer also gets it.
      case Code::CMC: val.kind = DwgVarKind::Color; val.color = r.readCMC(&tr); val.i = val.color.index; break;
      case Code::P2RD: {
        val.kind = DwgVarKind::Point2;
        DwgPoint2 p = r.read2RD();
        val.v[0] = p.x; val.v[1] = p.y;
        break;
      }
      case Code::P3BD: {
        val.kind = DwgVarKind::Point3;
        DwgPoint3 p = r.read3BD();
        val.v[0] = p.x; val.v[1] = p.y; val.v[2] = p.z;
        break;
      }
      case Code::Time: {
        // Two longs, days and then milliseconds, become one fractional day number in v[0].
        val.kind = DwgVarKind::Date;
        int32_t d = r.readBL();
        int32_t ms = r.readBL();
        val.v[0] = julian(d, ms);
        break;
      }
      case Code::Flags2000: {
        // One word is unpacked into eight values. 0x0A3D gives line weight index 29, $ENDCAPS 1,
        // $JOINSTYLE 0, $LWDISPLAY 0, $XEDIT 1, $EXTNAMES 1, $PSTYLEMODE 0 and $OLESTARTUP 0. The
        // writer's case must use the same bits.
        uint32_t f = uint32_t(r.readBL());
        auto add = [&](const char* name, int64_t value) {
          DwgHeaderValue x;
          x.name = name;
          x.kind = DwgVarKind::Int;
          x.i = value;
          out.values.push_back(std::move(x));
        };
        add("$CELWEIGHT", dwgLineWeight(int(f & 0x1F)));
        add("$ENDCAPS", (f & 0x60) >> 5);
        add("$JOINSTYLE", (f & 0x180) >> 7);
        // This bit and the next are stored inverted: a set bit means that the variable is 0.
        add("$LWDISPLAY", (f & 0x200) ? 0 : 1);
        add("$XEDIT", (f & 0x400) ? 0 : 1);
        add("$EXTNAMES", (f & 0x800) ? 1 : 0);
        add("$PSTYLEMODE", (f & 0x2000) ? 1 : 0);
        add("$OLESTARTUP", (f & 0x4000) ? 1 : 0);
        // The eight values are already in the list, and val itself was never filled.
        continue;
      }
      case Code::PlotStyleType: {
        val.kind = DwgVarKind::Int;
        val.i = r.readBS();
        // Only type 3 is followed by a handle. It must be read exactly then, or all later handles
        // are off by one. It becomes the separate variable $CPSNID, placed right after the type.
        if (val.i == 3) {
          DwgHeaderValue h;
          h.name = "$CPSNID";
          h.kind = DwgVarKind::Handle;
          h.handle = hr.readH().value;
          out.values.push_back(std::move(val));
          out.values.push_back(std::move(h));
          // val has been moved from, so it must not reach the push at the end of the loop.
          continue;
        }
        break;
      }
    }
    // Unnamed values are dropped here, after their bits have been consumed.
    if (row.name) out.values.push_back(std::move(val));
  }
  // Checked once, after the whole table: running out of data does not stop the loop, so a short
  // section still yields an entry for each named row. Before R2007 the three tests look at the
  // same reader.
  if (!r.ok() || !hr.ok() || !tr.ok())
    file.notice(file.header.fileOffset, "the header variables section ends before its last variable");
  // MEASUREMENT lives outside the header section, in the template section (R13-R2000
  // locator 4): the length of a description, the description, then the value as 16 bits.
  if (file.measurement.present() && file.measurement.size >= 4) {
    const uint8_t* p = file.measurement.data;
    size_t n = size_t(p[0] | (p[1] << 8));
    // The two length bytes and two value bytes come on top of the description, hence n + 4. With n
    // = 5 the value is in bytes 7 and 8 and the section needs at least 9 bytes.
    if (n + 4 <= file.measurement.size) {
      DwgHeaderValue m;
      m.name = "$MEASUREMENT";
      m.kind = DwgVarKind::Int;
      m.i = uint16_t(p[2 + n] | (p[3 + n] << 8));
      out.values.push_back(std::move(m));
    } else {
      file.notice(file.measurement.fileOffset, "the template section is cut short");
    }
  }
  return out;
}

namespace {

// Values of a new drawing for the variables a model may lack, where they are not zero.
struct VarDefault { const char* name; double value; };
// Integers are kept as doubles too, which holds values of this size exactly; intOf converts them
// back. A name that is not listed counts as 0, so only nonzero defaults need an entry. Names must
// match those in kRows letter for letter, since a misspelt one would quietly give 0.
const VarDefault kDefaults[] = {
    {"$LTSCALE", 1.0}, {"$TEXTSIZE", 0.2}, {"$TRACEWID", 0.05}, {"$SKETCHINC", 0.1}, {"$FILLETRAD", 0.5},
    {"$PLINEWID", 0.0}, {"$CHAMFERA", 0.5}, {"$CHAMFERB", 0.5}, {"$CHAMFERC", 1.0}, {"$FACETRES", 0.5},
    {"$CMLSCALE", 1.0}, {"$CELTSCALE", 1.0}, {"$PSVPSCALE", 0.0}, {"$DIMSCALE", 1.0}, {"$DIMASZ", 0.18},
    {"$DIMEXO", 0.0625}, {"$DIMDLI", 0.38}, {"$DIMEXE", 0.18}, {"$DIMTXT", 0.18}, {"$DIMCEN", 0.09},
    {"$DIMALTF", 25.4}, {"$DIMLFAC", 1.0}, {"$DIMTFAC", 1.0}, {"$DIMGAP", 0.09}, {"$DIMFXL", 1.0},
    {"$DIMJOGANG", 0.785398163397448}, {"$DIMALTMZF", 100.0}, {"$DIMMZF", 100.0},
    {"$FILLMODE", 1}, {"$QTEXTMODE", 0}, {"$PSLTSCALE", 1}, {"$REGENMODE", 1}, {"$TILEMODE", 1},
    {"$VISRETAIN", 1}, {"$PROXYGRAPHICS", 1}, {"$TREEDEPTH", 3020}, {"$LUNITS", 2}, {"$LUPREC", 4},
    {"$AUPREC", 0}, {"$ATTMODE", 1}, {"$SPLINESEGS", 8}, {"$SURFU", 6}, {"$SURFV", 6}, {"$SURFTYPE", 6},
    {"$SURFTAB1", 6}, {"$SURFTAB2", 6}, {"$SPLINETYPE", 6}, {"$SHADEDGE", 3}, {"$SHADEDIF", 70},
    {"$MAXACTVP", 64}, {"$ISOLINES", 4}, {"$TEXTQLTY", 50}, {"$DIMTIH", 1}, {"$DIMTOH", 1},
    {"$DIMALTD", 2}, {"$DIMTOLJ", 1}, {"$DIMDEC", 4}, {"$DIMTDEC", 4}, {"$DIMALTU", 2}, {"$DIMALTTD", 2},
    {"$DIMLUNIT", 2}, {"$DIMDSEP", 46}, {"$DIMATFIT", 3}, {"$DIMLWD", -2}, {"$DIMLWE", -2},
    {"$DIMTFILL", 0}, {"$DIMASO", 1}, {"$DIMSHO", 1}, {"$TSTACKALIGN", 1}, {"$TSTACKSIZE", 70},
    {"$CEPSNTYPE", 0}, {"$UCSXDIR", 0}, {"$MIRRTEXT", 0}, {"$STEPSPERSEC", 2}, {"$STEPSIZE", 6},
    {"$3DDWFPREC", 2}, {"$LENSLENGTH", 50}, {"$PSOLWIDTH", 0.25}, {"$PSOLHEIGHT", 4},
    {"$LOFTANG1", 1.5707963267949}, {"$LOFTANG2", 1.5707963267949}, {"$LOFTPARAM", 7},
    {"$LOFTNORMALS", 1}, {"$LATITUDE", 37.795}, {"$LONGITUDE", -122.394}, {"$TIMEZONE", -8000},
    {"$LIGHTGLYPHDISPLAY", 1}, {"$DWFFRAME", 2}, {"$DGNFRAME", 0}, {"$CSHADOW", 0},
    {"$HALOGAP", 0}, {"$OBSCOLOR", 257}, {"$INTERSECTIONCOLOR", 257}, {"$INDEXCTL", 0},
    {"$SORTENTS", 127}, {"$HIDETEXT", 1}, {"$DIMASSOC", 2}, {"$CECOLOR", 256}, {"$DIMCLRD", 0},
    {"$DIMCLRE", 0}, {"$DIMCLRT", 0}, {"$INTERFERECOLOR", 1}, {"$CAMERAHEIGHT", 0},
};

double defaultOf(const char* name) {
  // strcmp must not see a null pointer, and rows without a name pass one; their nonzero defaults
  // come from unnamedDefault instead.
  if (!name) return 0.0;
  for (const VarDefault& d : kDefaults)
    if (std::strcmp(d.name, name) == 0) return d.value;
  return 0.0;
}

// The value of a new drawing for the values the format stores without a name (by their row):
// the first four reals of the section and the first of its two longs; the rest are zero.
double unnamedDefault(size_t rowIndex) {
  // The index counts all rows of kRows, including those the version skips. Row 0 is
  // $REQUIREDVERSIONS, which makes the first four reals rows 1 to 4; four texts follow, and the
  // first long is row 9. Adding or removing a row before that means changing these numbers.
  if (rowIndex == 1) return 412148564080.0;
  if (rowIndex >= 2 && rowIndex <= 4) return 1.0;
  if (rowIndex == 9) return 24;
  return 0.0;
}

void splitJulian(double julianDay, int32_t& days, int32_t& ms) {
  // Must come before the conversion to int32_t, which is undefined for NaN and for values out of
  // range.
  julianDay = dwgJulianInRange(julianDay);
  // floor, not truncation, keeps the milliseconds from being negative: -0.25 becomes day -1 and
  // 64800000 ms.
  days = int32_t(std::floor(julianDay));
  ms = int32_t(std::llround((julianDay - days) * 86400000.0));
  // Rounding can reach a full day. 10.9999999999 gives day 10 and 86400000 ms, which is carried
  // over to day 11 and 0 ms. At the largest day number there is no next day, so the time stays at
  // the last millisecond.
  if (ms >= 86400000) {
    if (days < INT32_MAX) {
      ++days;
      ms -= 86400000;
    } else {
      ms = 86400000 - 1;
    }
  }
}

}  // namespace

double dwgJulianInRange(double julianDay) {
  // NaN and infinities become 0, and finite values are clamped to what a 32-bit day number can
  // hold. Both limits are exact as doubles, so the result can always be converted after floor.
  return std::isfinite(julianDay) ? std::clamp(julianDay, double(INT32_MIN), double(INT32_MAX)) : 0.0;
}

// Writes the rows in table order: data to w, handles to hw and texts to tw. Before R2007 the three
// have to be one and the same writer, because the reader then expects a single stream in row
// order. Only the values are written. The leading bit size that the reader takes first from R2007
// on is not, nor is $MEASUREMENT, which has no row.
void writeDwgHeaderVars(DwgVersion version, const DwgHeaderVars& vars, DwgBitWriter& w, DwgBitWriter& hw,
                        DwgBitWriter& tw) {
  // Accepts null so that rows without a name can be looked up like the others; they simply find
  // nothing.
  auto find = [&](const char* name) { return name ? vars.find(name) : nullptr; };
  auto intOf = [&](const char* name) {
    const DwgHeaderValue* v = find(name);
    if (!v) return int64_t(defaultOf(name));
    // A value held as a real is truncated toward zero, so 2.9 is written as 2. Other kinds use i,
    // which for colours repeats the index.
    return v->kind == DwgVarKind::Double ? int64_t(v->v[0]) : v->i;
  };
  auto realOf = [&](const char* name) {
    const DwgHeaderValue* v = find(name);
    if (!v) return defaultOf(name);
    // The counterpart of intOf: a variable held as an integer or flag is widened, so a model may
    // hold $LTSCALE as the integer 2 and still write 2.0.
    return v->kind == DwgVarKind::Int || v->kind == DwgVarKind::Bool ? double(v->i) : v->v[0];
  };
  size_t index = 0;
  for (const Row& row : kRows) {
    // Counted before the version test, so that rowIndex is the position in kRows that
    // unnamedDefault expects and not the number of rows written.
    size_t rowIndex = index++;
    if (!applies(row, version)) continue;
    const DwgHeaderValue* v = find(row.name);
    switch (row.code) {
      case Code::B: w.writeB(row.name ? intOf(row.name) != 0 : false); break;
      case Code::BS: w.writeBS(int16_t(row.name ? intOf(row.name) : 0)); break;
      case Code::BL: w.writeBL(int32_t(row.name ? intOf(row.name) : int64_t(unnamedDefault(rowIndex)))); break;
      case Code::BLL: {
        uint64_t x = uint64_t(row.name ? intOf(row.name) : 0);
        // BLL: three bits of byte count, then the bytes, least significant first.
        unsigned n = 0;
        // n becomes the number of bytes up to the highest nonzero one. 0x1234 gives n = 2 and the
        // bytes 0x34, 0x12; 0 gives n = 0 and only the three count bits are written.
        for (uint64_t t = x; t; t >>= 8) ++n;
        w.writeBits(n, 3);
        for (unsigned i = 0; i < n; ++i) w.writeRC(uint8_t(x >> (8 * i)));
        break;
      }
      case Code::RC: w.writeRC(uint8_t(row.name ? intOf(row.name) : 0)); break;
      case Code::BD: w.writeBD(row.name ? realOf(row.name) : unnamedDefault(rowIndex)); break;
      // An empty text is written when the variable is missing, unnamed or of another kind, because
      // the row has to take its place in the stream regardless.
      case Code::TV: tw.writeTV(v && v->kind == DwgVarKind::Text ? std::string_view(v->text) : std::string_view()); break;
      // The test on the kind matters when the version changes. $DIMBLK is a text up to R14 and a
      // handle from R2000 on, so a value read from an R14 file has no handle to offer here and a
      // null handle is written.
      case Code::H: hw.writeH(5, v && v->kind == DwgVarKind::Handle ? v->handle : 0); break;
      // currentViewportEntity gets the same reference code as the named handles, 5; the other
      // roots get 3. A root that was never set is written with whatever its member holds, so the
      // count of handles stays right.
      case Code::Root: hw.writeH(row.root == &DwgRootHandles::currentViewportEntity ? 5 : 3, vars.roots.*row.root); break;
      // Goes to w and not to hw, matching the reader, which takes this handle from the data.
      case Code::HandSeed: w.writeH(0, v ? v->handle : 0); break;
      case Code::CMC: {
        // A missing colour takes its index from the defaults: $CECOLOR becomes 256, while $DIMCLRD
        // becomes 0.
        int index16 = v ? int(v->kind == DwgVarKind::Color ? v->color.index : v->i) : int(defaultOf(row.name));
        w.writeBS(int16_t(index16));
        if (version >= V::R2004) {
          // From R2004 on the index is followed by a long whose top byte tells the cases apart.
          // 256 gives 0xC0000000, 0 gives 0xC1000000, and any other index goes in the low byte, so
          // 7 gives 0xC3000007. The zero byte after it closes the colour.
          w.writeBL(int32_t(index16 == 256 ? 0xC0000000u : index16 == 0 ? 0xC1000000u : 0xC3000000u | uint32_t(index16 & 0xFF)));
          w.writeRC(0);
        }
        break;
      }
      case Code::P2RD: {
        w.writeRD(v ? v->v[0] : 0.0);
        w.writeRD(v ? v->v[1] : 0.0);
        break;
      }
      case Code::P3BD: {
        double def[3] = {0, 0, 0};
        // Building the string needs a name, so a P3BD row without one must not be added to kRows
        // unless this case is changed too.
        std::string n = row.name;
        // A missing axis direction must not be written as a zero vector. $UCSXDIR and $PUCSXDIR
        // default to (1, 0, 0), $UCSYDIR and $PUCSYDIR to (0, 1, 0); other missing points are the
        // origin.
        if (n.find("XDIR") != std::string::npos) def[0] = 1;
        if (n.find("YDIR") != std::string::npos) def[1] = 1;
        w.writeBD(v ? v->v[0] : def[0]);
        w.writeBD(v ? v->v[1] : def[1]);
        w.writeBD(v ? v->v[2] : def[2]);
        break;
      }
      case Code::Time: {
        int32_t days = 0, ms = 0;
        // A date that the model lacks is written as day 0 and 0 ms, so the two longs are there in
        // any case.
        if (v) splitJulian(v->v[0], days, ms);
        w.writeBL(days);
        w.writeBL(ms);
        break;
      }
      case Code::Flags2000: {
        // Packs the eight variables that the reader unpacks from this word. Each is masked to its
        // width before the shift, so a value out of range cannot spill into its neighbour:
        // $ENDCAPS 2 gives 0x40 and $JOINSTYLE 1 gives 0x80.
        uint32_t f = uint32_t(dwgLineWeightIndex(int(intOf("$CELWEIGHT")))) & 0x1F;
        f |= uint32_t(intOf("$ENDCAPS") & 3) << 5;
        f |= uint32_t(intOf("$JOINSTYLE") & 3) << 7;
        // For these two inverted bits find is needed as well as intOf, which returns 0 for a
        // missing variable and would set the bit. As it is, a missing $LWDISPLAY or $XEDIT leaves
        // the bit clear and reads back as 1.
        if (find("$LWDISPLAY") && intOf("$LWDISPLAY") == 0) f |= 0x200;
        if (find("$XEDIT") && intOf("$XEDIT") == 0) f |= 0x400;
        // $EXTNAMES and $PSTYLEMODE are on unless the model says 0, so a missing one sets its bit.
        // $OLESTARTUP below is off unless it is given.
        if (!find("$EXTNAMES") || intOf("$EXTNAMES") != 0) f |= 0x800;
        if (!find("$PSTYLEMODE") || intOf("$PSTYLEMODE") != 0) f |= 0x2000;
        if (intOf("$OLESTARTUP") != 0) f |= 0x4000;
        w.writeBL(int32_t(f));
        break;
      }
      case Code::PlotStyleType: {
        int64_t type = intOf("$CEPSNTYPE");
        const DwgHeaderValue* id = find("$CPSNID");
        // Type 3 promises a handle, which the reader then takes from the handle stream. Without a
        // usable $CPSNID the type falls back to 0, so that no null handle is written and the
        // handles that follow stay in step.
        if (type == 3 && !(id && id->handle)) type = 0;
        w.writeBS(int16_t(type));
        // id cannot be null here, since type is still 3 only if the test above found a nonzero
        // handle.
        if (type == 3) hw.writeH(5, id->handle);
        break;
      }
    }
  }
}
