// Enumerations of the drawing model.
#pragma once

#include <cstdint>

namespace OdDb {

enum OpenMode { kNotOpen = -1, kForRead = 0, kForWrite = 1, kForNotify = 2 };

// File versions, ordered; the DXF $ACADVER text of each is in odDbVersionName.
enum DwgVersion {
  kDHL_MC0_0 = 0, vAC25 = 1,  // AC1.50 .. AC2.6 (AC1003, AC1004, AC1006 read as these)
  vAC26 = 2, vAC09 = 3,       // AC1009: R11/R12
  vAC12 = 4,                  // AC1012: R13
  vAC14 = 5,                  // AC1014: R14
  vAC15 = 6,                  // AC1015: 2000
  vAC18 = 7,                  // AC1018: 2004
  vAC21 = 8,                  // AC1021: 2007
  vAC24 = 9,                  // AC1024: 2010
  vAC27 = 10,                 // AC1027: 2013
  vAC32 = 11,                 // AC1032: 2018
  kDHL_CURRENT = vAC32,
  kDHL_Unknown = 255
};

enum SaveType { kDwg = 0, kDxf = 1, kDxb = 2 };

enum LineWeight : std::int16_t {
  kLnWt000 = 0, kLnWt005 = 5, kLnWt009 = 9, kLnWt013 = 13, kLnWt015 = 15, kLnWt018 = 18,
  kLnWt020 = 20, kLnWt025 = 25, kLnWt030 = 30, kLnWt035 = 35, kLnWt040 = 40, kLnWt050 = 50,
  kLnWt053 = 53, kLnWt060 = 60, kLnWt070 = 70, kLnWt080 = 80, kLnWt090 = 90, kLnWt100 = 100,
  kLnWt106 = 106, kLnWt120 = 120, kLnWt140 = 140, kLnWt158 = 158, kLnWt200 = 200, kLnWt211 = 211,
  kLnWtByLayer = -1, kLnWtByBlock = -2, kLnWtByLwDefault = -3
};

enum Visibility { kVisible = 0, kInvisible = 1 };

enum XrefStatus { kXrfNotAnXref = 0, kXrfResolved = 1, kXrfUnloaded = 2, kXrfUnreferenced = 3,
                  kXrfFileNotFound = 4, kXrfUnresolved = 5 };

enum TextHorzMode { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };

enum PlotStyleNameType { kPlotStyleNameByLayer = 0, kPlotStyleNameByBlock = 1,
                         kPlotStyleNameIsDictDefault = 2, kPlotStyleNameById = 3 };

enum MeasurementValue { kEnglish = 0, kMetric = 1 };

enum DuplicateRecordCloning { kDrcNotApplicable = 0, kDrcIgnore = 1, kDrcReplace = 2,
                              kDrcXrefMangleName = 3, kDrcMangleName = 4, kDrcUnmangleName = 5 };

enum Poly2dType { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
enum Poly3dType { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };
enum Vertex2dType { k2dVertex = 0, k2dSplineCtlVertex = 1, k2dSplineFitVertex = 2, k2dCurveFitVertex = 3 };

}  // namespace OdDb

// "AC1015" and the like for a version; "AC1009" for versions older than R11.
const char* odDbVersionName(OdDb::DwgVersion v);
// The version of an $ACADVER text; kDHL_Unknown when it names none.
OdDb::DwgVersion odDbVersionFromName(const char* acadver);
