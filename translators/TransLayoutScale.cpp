// The output scale as the writers' line widths ask for it.
#include <vector>

#include "OutputTables.h"
#include "TRANS_BASE2.h"

// One output scale per space of the page being converted; filled by the page drivers.

double TRANS_BASE2::GetOutputScale(int asked) const {
  // With several spaces on a page no single scale applies; widths are then taken unscaled.
  if (asked || g_LayoutScales.size() == 1) return m_outputScale;
  return 1.0;
}
