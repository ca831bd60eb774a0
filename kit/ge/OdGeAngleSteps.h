// Cosine and sine of evenly spaced angles, start + i * step, by one rotation per step instead of
// a sin/cos call per point. The rounding error grows by about one ulp a step: a few hundred steps
// (the most a curve is sampled with) stay near 1e-13 of the radius. Callers that need an exact
// last point compute it on its own.
#pragma once

#include <cmath>

class OdGeAngleSteps {
public:
  OdGeAngleSteps(double start, double step)
      : m_cos(std::cos(start)), m_sin(std::sin(start)), m_stepCos(std::cos(step)), m_stepSin(std::sin(step)) {}

  double cos() const { return m_cos; }
  double sin() const { return m_sin; }
  // On to the next angle.
  void next() {
    const double c = m_cos * m_stepCos - m_sin * m_stepSin;
    m_sin = m_sin * m_stepCos + m_cos * m_stepSin;
    m_cos = c;
  }

private:
  double m_cos, m_sin, m_stepCos, m_stepSin;
};
