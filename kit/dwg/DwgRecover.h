// Recovery of damaged DWG files (R13 to 2018).
//
// The normal reader stops at damage it cannot go past. Recovery reads the same structures but
// distrusts each of them: sections whose locators or frames are broken are looked for by their
// sentinels or taken as far as they go; a damaged or cut-short page of the paged containers
// gives what it decompresses to before the damage, and a lost page map (R2004 style) or section
// map (R2007) is made up for by the pages' own headers or by what the pages hold; every object
// the object map names is checked (size, CRC, its own handle) before it is decoded, and when
// the map is lost or names objects that fail the check, the object data is scanned for objects
// whose size and CRC agree, for a limited time. A lost class section is rebuilt from the objects
// of each class, tables and dictionaries the drawing lost are rebuilt, orphaned records are put
// back into their tables, entities whose block is lost go to model space, and the database is
// completed with its defaults. Every repair is reported to the audit information.
#pragma once

#include <cstddef>
#include <cstdint>

class OdDbDatabase;
class OdDbAuditInfo;
class OdStreamBuf;
struct OdDbReadOptions;
struct DwgFile;
struct DwgHeaderVars;
struct DwgReadReport;

// Reads a damaged DWG held in memory into an empty database, repairing what it can. Throws
// OdError when the file is not a DWG the reader reads, when its container cannot be read at
// all (no page map, no object data), or when not one object of the drawing could be read.
// The search for objects in damaged data stops after `timeLimitSeconds` (negative: the
// MaxRecoverySeconds limit in force); what is not found by then is left out and reported.
void dwgRecoverDatabase(OdDbDatabase& db, const uint8_t* data, size_t size, OdDbAuditInfo* audit,
                        DwgReadReport* report = nullptr, double timeLimitSeconds = -1);

// The codec's recover entry (OdDbFileCodec::recover): the stream's bytes through
// dwgRecoverDatabase, repairs reported to options.auditInfo.
void dwgRecoverCodec(OdDbDatabase& db, OdStreamBuf& input, const OdDbReadOptions& options);

// The loader of DwgReader.cpp calls these back while it fills the database from a file that
// recovery prepared.
struct DwgLoadHooks {
  virtual ~DwgLoadHooks() = default;
  // The header variables are read: roots a damaged header lost or garbled are set right here,
  // before any object is decoded (objects resolve model space and line types through them).
  virtual void headerRead(DwgHeaderVars& hv) = 0;
  // Every object is in and linked and the well-known ids are set; the defaults are not filled
  // in yet. Lost tables are made here and orphaned records put back.
  virtual void beforeComplete(OdDbDatabase& db) = 0;
};

// The loader of the normal reader, run on a file that recovery read and checked: `file` holds
// the sections and an object map of objects whose envelopes read. `hooks` may be null.
void dwgLoadDatabase(OdDbDatabase& db, DwgFile& file, OdDbAuditInfo* audit, DwgReadReport* report,
                     DwgLoadHooks* hooks);
