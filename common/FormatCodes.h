// The output format codes that the parameter system makes of the -F option (and the input
// kinds and treat-as codes, which share the numbering), and the space modes of a conversion.
#pragma once

constexpr int kFormatDwf = 1000;
constexpr int kFormatPdf = 1007;
constexpr int kFormatDwg = 1013;
constexpr int kFormatDxf = 1014;
constexpr int kFormatViewerSvg = 1016;
constexpr int kFormatViewerSvgz = 1017;
constexpr int kFormatSimpleSvg = 1018;
constexpr int kFormatExtents = 1019;
constexpr int kFormatDgn = 1021;
constexpr int kFormatJavaScript = 1023;
// Raster formats.
constexpr int kFormatJpeg = 2000;
constexpr int kFormatPng = 2001;
constexpr int kFormatGif = 2002;
constexpr int kFormatTiff = 2003;
constexpr int kFormatCals = 2101;
constexpr int kFormatTiffG4 = 2102;
constexpr int kFormatCcitt = 2103;

// Space modes (-SP): the last saved view, model space, paper space.
constexpr int kSpaceLastSavedView = 0;
constexpr int kSpaceModel = 1;
constexpr int kSpacePaper = 2;
