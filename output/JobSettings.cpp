/*
 * Defines the job's two global settings, with pen widths starting at zero.
 */
#include "JobSettings.h"

OdString g_AttributeName;
double g_DgnPenWidths[32] = {};
