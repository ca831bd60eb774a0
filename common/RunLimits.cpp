#include "RunLimits.h"

#include <cmath>
#include <cstdio>

#include "Log.h"

namespace {

void report(OdLimit which) { printMessage(limitReachedNotice(which).c_str()); }

}  // namespace

std::string limitReachedNotice(OdLimit which)
{
  const double value = odLimitValue(which);
  char text[64];
  if (value == std::floor(value) && std::fabs(value) < 1e18)
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  else
    std::snprintf(text, sizeof text, "%g", value);
  return std::string("Limit reached: ") + odLimitKey(which) + " (" + text + ")";
}

void applyRunLimits(const OdLimits& limits)
{
  odSetLimits(limits);
  odSetLimitReporter(report);
}
