// The interface of the sample dumper a geometry sink may hold: its point-list output is the
// one operation with meaning; the text outputs and the indent are there for dumps and do
// nothing by default.
#pragma once

#include "OdGePoint3d.h"
#include "OdRxObject.h"
#include "OdString.h"

class OdGiDumper : public OdRxObject {
public:
  OD_RX_DECLARE(OdGiDumper)
  virtual void output(const OdString& label, const OdString& value) {}
  virtual void output(const OdString& text) {}
  virtual void outputColon(const OdString& label) {}
  virtual void Output(std::int32_t numPoints, const OdGePoint3d* points) = 0;
  virtual void pushIndent() { m_indent += 2; }
  virtual void popIndent() { m_indent = m_indent >= 2 ? m_indent - 2 : 0; }
  virtual int currIndent() const { return m_indent; }

private:
  int m_indent = 0;
};
using OdGiDumperPtr = OdSmartPtr<OdGiDumper>;
