// The ready-made host-application and system services an application derives its own from:
// the system services as they are, and the host services with a console progress meter.
#pragma once

#include "OdDbHostAppServices.h"
#include "OdString.h"

// Progress of long operations (reading, recovering, importing). The console meter prints one
// line when an operation starts, unless its output is switched off.
class OdDbHostAppProgressMeter {
public:
  virtual ~OdDbHostAppProgressMeter() = default;
  virtual void start(const OdString& displayString = OdString());
  virtual void stop() {}
  virtual void meterProgress() {}
  virtual void setLimit(int max) { m_limit = max; }

  // Non-zero: start prints nothing.
  void disableOutput(bool disable) { m_disableOutput = disable ? 1 : 0; }
  bool outputDisabled() const { return m_disableOutput != 0; }
  // Printed in front of the start line.
  void setPrefix(const OdString& prefix) { m_prefix = prefix; }
  int limit() const { return m_limit; }

private:
  int m_disableOutput = 0;
  int m_limit = 0;
  OdString m_prefix;
};

class ExSystemServices : public OdDbSystemServices {};

class ExHostAppServices : public OdDbHostAppServices, public OdDbHostAppProgressMeter {};
