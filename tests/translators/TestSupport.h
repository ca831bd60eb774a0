// Shared helpers of the translator tests: a writer-like translator and stdout capture.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TRANS_BASE2.h"

// The three writers keep ellipses and may add colours; the base translator does neither.
struct WriterLike : TRANS_BASE2 {
  int outputCalls = 0;
  int SupportsEllipses() override { return 1; }
  int CanAddColors() override { return 1; }
  int OutputDrawing(unsigned char) override {
    ++outputCalls;
    return 0;
  }
};

// A translator with one view, a fine tolerance and a current layer, ready for primitives.
template <class T = TRANS_BASE2>
struct Prepared : T {
  explicit Prepared(double tolerance = 0.0001) {
    this->m_tolerance = tolerance;
    this->DefineView(L"Model", kModelSpaceView);
    this->SetCurrentLayerName(L"Walls");
  }
};

inline const ColorGroupRecord& onlyGroup(const TRANS_BASE2& t) {
  return t.m_views.at(0).layers.front().colorGroups.front();
}

// Captures what the code under test writes to std::cout (and stdout through printf).
struct CaptureStdout {
  CaptureStdout() { testing::internal::CaptureStdout(); }
  std::string Finish() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }
};
