/*
 * Writes the console meter's start line, prefix first, unless output is disabled.
 */
#include "ExHostAppServices.h"

#include <iostream>

void OdDbHostAppProgressMeter::start(const OdString& displayString) {
  if (m_disableOutput) return;
  std::cout << m_prefix.toUtf8() << "------- Started " << displayString.toUtf8() << "\n";
}
