// CAppAuditInfo: the audit information of a drawing recovery. It keeps the kit's audit
// behaviour as it is (errors and information are recorded, nothing is printed) and knows the
// host services the recovery runs with.
#pragma once

#include "OdDbHostAppServices.h"

class CAppAuditInfo : public OdDbAuditInfo {
public:
  CAppAuditInfo();
  ~CAppAuditInfo() override;

  void setHostServices(OdDbHostAppServices* services) { m_hostServices = services; }
  OdDbHostAppServices* hostServices() const { return m_hostServices; }

private:
  OdDbHostAppServices* m_hostServices;
};
