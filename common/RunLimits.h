// The limits of a run: put in force from the settings, and each one that stops work said on
// standard output, like the program's other notices.
#pragma once

#include <string>

#include "OdLimits.h"

// Sets `limits` for the run and has each limit reached reported once, as
// "Limit reached: <key> (<value>)".
void applyRunLimits(const OdLimits& limits);

// The notice for a limit reached, as applyRunLimits prints it.
std::string limitReachedNotice(OdLimit which);
