// The whole drawing model in one include.
#pragma once

#include "OdCmColor.h"
#include "OdDb.h"
#include "OdDbDatabase.h"
#include "OdDbEntities.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdDbObject.h"
#include "OdDbObjectId.h"
#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"
#include "OdResBuf.h"
