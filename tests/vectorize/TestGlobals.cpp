// The vectorizer tests run without the program entry: their program directory is a private
// temporary directory (tests/support), and their critical errors go there too.
#include <gtest/gtest.h>

#include "CriticalLog.h"
#include "ProgramDirectory.h"

namespace {
struct CriticalLogInTestDirectory : testing::Environment {
  void SetUp() override { setCriticalErrorLogDirectory(OdString((g_ProgramDirectory + "/out.svg").c_str())); }
};
testing::Environment* const g_CriticalLogEnvironment =
    testing::AddGlobalTestEnvironment(new CriticalLogInTestDirectory);
}  // namespace
