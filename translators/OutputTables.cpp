/*
 * Defines the model-space flag, which starts at 0, meaning not set.
 */
#include "OutputTables.h"

unsigned char g_InModelSpace = 0;
