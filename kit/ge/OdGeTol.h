// Tolerances of geometric comparisons.
#pragma once

class OdGeTol {
public:
  OdGeTol(double t = 1e-10) : m_equalPoint(t), m_equalVector(t) {}
  OdGeTol(double equalVector, double equalPoint) : m_equalPoint(equalPoint), m_equalVector(equalVector) {}
  double equalPoint() const { return m_equalPoint; }
  double equalVector() const { return m_equalVector; }
  void setEqualPoint(double t) { m_equalPoint = t; }
  void setEqualVector(double t) { m_equalVector = t; }

private:
  double m_equalPoint;
  double m_equalVector;
};

struct OdGeContext {
  // The tolerance every comparison uses unless it is given another one.
  static OdGeTol gTol;
  static OdGeTol gZeroTol;
};

constexpr double OdaPI = 3.14159265358979323846;
constexpr double Oda2PI = 2.0 * OdaPI;
constexpr double OdaPI2 = OdaPI / 2.0;
