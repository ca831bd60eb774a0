// The DWG codec of the kit, for the model's codec registry.
#pragma once

// Registers the "DWG" codec (R13, R14 and 2000 files; older and newer versions are refused with
// an OdError naming the version). Harmless when called again.
void odRegisterDwgCodec();
