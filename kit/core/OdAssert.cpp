/*
 * Passes failed assertions to the installed handler, loaded once per failure; without one, nothing
 * happens.
 */
#include "OdAssert.h"

#include <atomic>

namespace {
std::atomic<OdAssertFunc> g_assertFunc{nullptr};
}

void odSetAssertFunc(OdAssertFunc func) { g_assertFunc.store(func); }

void odAssertFailed(const char* expression, const char* fileName, int line)
{
  if (OdAssertFunc func = g_assertFunc.load())
    func(expression, fileName, line);
}
