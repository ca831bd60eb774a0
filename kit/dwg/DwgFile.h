// The layout of a DWG file: where its sections are, its classes and its object map.
//
// Every later step works on logical sections given as byte ranges: for R13-R2000 they are
// ranges of the file itself; the R2004 container (and 2007's) produces them by decompressing
// pages, and the object map's offsets are then offsets into the objects section. Decoding of
// header variables, classes and objects does not care which container produced the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "OdCodePage.h"
#include "DwgBitReader.h"
#include "DwgVersion.h"

// A byte range of a logical section.
struct DwgSection {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t fileOffset = 0;  // where it starts in the file, for messages
  bool present() const { return data != nullptr; }
};

// One class of the class section (types 500 and up).
struct DwgClass {
  int number = 0;        // the object type that names this class
  int proxyFlags = 0;    // "version" before R2004
  std::string appName;
  std::string cppClassName;
  std::string dxfName;
  bool wasZombie = false;
  bool isEntity = false;  // item class id 0x1F2
  int instanceCount = 0;  // R2004+
};

// One entry of the object map.
struct DwgObjectLocation {
  uint64_t handle = 0;
  uint64_t offset = 0;  // into the objects section
};

// Something the reader noticed and went on from (a checksum mismatch, a damaged entry).
// These become audit entries of the database.
struct DwgNotice {
  size_t fileOffset = 0;
  std::string text;
};

struct DwgFile {
  DwgVersion version = DwgVersion::Unknown;
  int maintenanceVersion = 0;
  OdCodePageId codePage = CP_ANSI_1252;
  size_t fileSize = 0;

  DwgSection header;     // header variables, sentinels and size excluded
  DwgSection classes;    // class data, sentinels and size excluded
  DwgSection objects;    // the object data the map points into (the whole file for R13-R2000)
  DwgSection auxHeader;  // R2000+
  DwgSection measurement;  // R13-R2000 section 4: the MEASUREMENT variable
  DwgSection dataStorage;  // R2013+: the modeller data of regions and solids

  std::vector<DwgClass> classList;
  std::vector<DwgObjectLocation> objectMap;  // in file order of the map (handles ascending)
  std::vector<DwgNotice> notices;
  // R2004+: the decompressed sections the ranges above point into (moving a DwgFile keeps
  // them valid; a copy would not).
  std::vector<std::vector<uint8_t>> ownedSections;

  // Whether the second header (R13-R2000) was found where it belongs.
  bool hasSecondHeader = false;
  // From the auxiliary header (R2000+).
  int auxSaveCount = 0;

  void notice(size_t offset, std::string text) { notices.push_back({offset, std::move(text)}); }
  const DwgClass* classForType(int type) const;
};

// Reads the container and the small sections (header location, classes, object map, second
// and auxiliary headers) of a DWG held in memory. The bytes must outlive the result.
// Throws OdError: eInvalidFileVersion for drawings older than R13 (not supported for reading)
// and for versions whose container is not read yet, eBadDwgHeader for damage the reader cannot
// go past (a section outside the file, a broken object map).
DwgFile readDwgFile(const uint8_t* data, size_t size);

// Reads the class records of a class section (R13-R2004 layout).
void readDwgClasses(DwgFile& file);
// Reads the object map section into file.objectMap.
void readDwgObjectMap(DwgFile& file, const DwgSection& map);
