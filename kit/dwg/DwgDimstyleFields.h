// The dimension style variables of a DIMSTYLE record, in the order the file stores them: one
// list for reading and writing.
#pragma once

#include "DwgVersion.h"

// Each call names a variable by its DXF group code and is given by the direction: B, RC, BS
// and BD the bit codes, T a text, CMC a colour (an index before R2004). zeroSuppression stands
// for DIMALTMZF, DIMALTMZS, DIMMZF and DIMMZS (R2010 on), which DXF keeps in extended data
// rather than as groups.
template <class FB, class FRC, class FBS, class FBD, class FT, class FCMC, class FZ>
void dwgDimstyleVariables(DwgVersion v, FB&& B, FRC&& RC, FBS&& BS, FBD&& BD, FT&& T, FCMC&& CMC,
                          FZ&& zeroSuppression) {
  using V = DwgVersion;
  if (v <= V::R14) {
    B(71); B(72); B(73); B(74); B(75); B(76); B(170); B(172); B(173); B(174); B(175);
    RC(171); RC(78); B(281); B(282); RC(283); RC(280); RC(287); B(288); RC(284); RC(285); RC(286); RC(77);
    BS(270); BS(275); BS(271); BS(272); BS(273); BS(274);
    BD(40); BD(41); BD(42); BD(43); BD(44); BD(45); BD(46); BD(47); BD(48);
    BD(140); BD(141); BD(142); BD(143); BD(144); BD(145); BD(146); BD(147);
    T(3); T(4); T(5); T(6); T(7);
    BS(176); BS(177); BS(178);
    return;
  }
  T(3); T(4);
  BD(40); BD(41); BD(42); BD(43); BD(44); BD(45); BD(46); BD(47); BD(48);
  if (v >= V::R2007) {
    BD(49); BD(50); BS(69); CMC(70);
  }
  B(71); B(72); B(73); B(74); B(75); B(76); BS(77); BS(78); BS(79);
  if (v >= V::R2007) BS(90);
  BD(140); BD(141); BD(142); BD(143); BD(144); BD(145); BD(146); BD(147); BD(148);
  B(170); BS(171); B(172); B(173); B(174); B(175);
  CMC(176); CMC(177); CMC(178);  // colour values from R2004 on, indexes before
  BS(179); BS(271); BS(272); BS(273); BS(274); BS(275); BS(276); BS(277); BS(278); BS(279); BS(280);
  B(281); B(282); BS(283); BS(284); BS(285); BS(286); B(288); BS(289);
  if (v >= V::R2007) B(290);
  if (v >= V::R2010) {
    B(295);
    zeroSuppression();
  }
  BS(371); BS(372);
}
