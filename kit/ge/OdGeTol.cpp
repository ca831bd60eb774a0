/*
 * Defines the shared, changeable default tolerances, with equal point and vector limits.
 */
#include "OdGeTol.h"

OdGeTol OdGeContext::gTol(1e-10);
OdGeTol OdGeContext::gZeroTol(1e-300);
