/*
 * Leaves the host services null until setHostServices is called; hostServices returns null before
 * that.
 */
#include "AuditInfo.h"

CAppAuditInfo::CAppAuditInfo() : OdDbAuditInfo(), m_hostServices(nullptr) {}

CAppAuditInfo::~CAppAuditInfo() = default;
