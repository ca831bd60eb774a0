/*
 * Looks names up exactly as given, without searching folders, so relative ones resolve against the
 * process's working directory.
 */
#include "OdDgHostAppServices.h"

#include <sys/stat.h>
#include <unistd.h>

OD_RX_DEFINE(OdExDgnHostAppServices, OdRxObject, "")

OdString OdExDgnHostAppServices::findFile(const OdString& fileName, OdRxObject*, OdDbHostAppServices::FindFileHint) {
  if (fileName.isEmpty()) return OdString();
  std::string path = fileName.toUtf8();
  struct stat info {};
  // access() alone would also accept a readable directory, hence the S_ISREG test.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path.c_str(), R_OK) != 0) return OdString();
  return fileName;
}
