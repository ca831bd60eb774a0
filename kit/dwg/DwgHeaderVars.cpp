#include "DwgHeaderVars.h"

#include <cstring>

#include "Dwg2007Container.h"
#include "DwgText.h"
#include "DwgObjects.h"

namespace {

enum class Code : uint8_t {
  B, BS, BL, BD, RC, TV, H, CMC, P2RD, P3BD, Time, HandSeed, Flags2000, PlotStyleType, Root, BLL,
};

using V = DwgVersion;
using RootField = uint64_t DwgRootHandles::*;

struct Row {
  V from;  // first version that stores the value
  V to;    // last version that stores it
  Code code;
  const char* name;  // nullptr: stored but not kept
  RootField root = nullptr;
};

constexpr V kAll0 = V::R13;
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

bool applies(const Row& row, DwgVersion v) { return v >= row.from && v <= row.to; }

double julian(int32_t days, int32_t ms) { return double(days) + double(ms) / 86400000.0; }

}  // namespace

const DwgHeaderValue* DwgHeaderVars::find(std::string_view name) const {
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
    size_t endBit = uint32_t(r.readRL());
    size_t strStart = 0, strEnd = 0;
    if (endBit > file.header.size * 8 || !dwgLocateStringStream(file.header.data, file.header.size, endBit, strStart, strEnd) ||
        strStart < r.position()) {
      file.notice(file.header.fileOffset, "the header variables have no string stream where their size says");
      strStart = strEnd = endBit > file.header.size * 8 ? file.header.size * 8 : endBit;
      r.markOverrun();
    }
    r.setEndBit(strStart);
    strings.seek(strStart);
    strings.setEndBit(strEnd);
    handles.seek(endBit);
  }
  DwgBitReader& hr = separate ? handles : r;
  DwgBitReader& tr = separate ? strings : r;
  out.values.reserve(sizeof kRows / sizeof kRows[0] + 8);
  for (const Row& row : kRows) {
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
        if (row.name) val.text = dwgTextToUtf8(tr, s, file.codePage);
        break;
      }
      case Code::H: val.kind = DwgVarKind::Handle; val.handle = hr.readH().value; break;
      case Code::Root: {
        uint64_t h = hr.readH().value;
        out.roots.*row.root = h;
        continue;
      }
      case Code::HandSeed: val.kind = DwgVarKind::Handle; val.handle = r.readH().value; break;  // in the data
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
        val.kind = DwgVarKind::Date;
        int32_t d = r.readBL();
        int32_t ms = r.readBL();
        val.v[0] = julian(d, ms);
        break;
      }
      case Code::Flags2000: {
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
        add("$LWDISPLAY", (f & 0x200) ? 0 : 1);
        add("$XEDIT", (f & 0x400) ? 0 : 1);
        add("$EXTNAMES", (f & 0x800) ? 1 : 0);
        add("$PSTYLEMODE", (f & 0x2000) ? 1 : 0);
        add("$OLESTARTUP", (f & 0x4000) ? 1 : 0);
        continue;
      }
      case Code::PlotStyleType: {
        val.kind = DwgVarKind::Int;
        val.i = r.readBS();
        if (val.i == 3) {
          DwgHeaderValue h;
          h.name = "$CPSNID";
          h.kind = DwgVarKind::Handle;
          h.handle = hr.readH().value;
          out.values.push_back(std::move(val));
          out.values.push_back(std::move(h));
          continue;
        }
        break;
      }
    }
    if (row.name) out.values.push_back(std::move(val));
  }
  if (!r.ok() || !hr.ok() || !tr.ok())
    file.notice(file.header.fileOffset, "the header variables section ends before its last variable");
  // MEASUREMENT lives outside the header section, in the template section (R13-R2000
  // locator 4): the length of a description, the description, then the value as 16 bits.
  if (file.measurement.present() && file.measurement.size >= 4) {
    const uint8_t* p = file.measurement.data;
    size_t n = size_t(p[0] | (p[1] << 8));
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
