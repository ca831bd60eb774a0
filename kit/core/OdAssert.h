// The kit's assertion callback: a failed check inside the kit is reported to the function the
// program registers, which decides whether to say so; the kit then goes on.
#pragma once

using OdAssertFunc = void (*)(const char* expression, const char* fileName, int line);

// Registers the callback (null: failed checks are not reported).
void odSetAssertFunc(OdAssertFunc func);
void odAssertFailed(const char* expression, const char* fileName, int line);
