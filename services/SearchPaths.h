// Path joining and search-list building shared by the drawing and the DGN host services.
#pragma once

#include <functional>

#include "OdString.h"

// Joins a directory and a relative name in place: "/a/b/" + "../c.dwg" gives "/a/c.dwg",
// "/a/b" + "./c.dwg" gives "/a/b/c.dwg", "/a/b/" + "/c.dwg" gives "/a/b/c.dwg". Only one
// leading "../" or "./" is resolved; the name loses what was resolved.
void joinPath(OdString& directory, OdString& name);

bool isPathSeparator(wchar_t c);
// The later of the last '/' and the last '\' (escapes not considered), or -1.
int lastSlash(const OdString& text);
// The earlier of the first '/' and the first '\', or -1.
int firstSlash(const OdString& text);

// Each ';'-separated item of a list text in order (a text without ';' is one item).
void forEachPathItem(const OdString& list, const std::function<void(const OdString&)>& use);

// The working directory as getcwd gives it lacks the trailing separator that the search lists
// rely on to tell a directory from its parent.
OdString asDirectory(const OdString& directory);

// The three base directories of the search lists, in the order they are tried.
struct BaseDirectories {
  OdString input;
  OdString working;
  OdString program;
};

// Step one of building the lists: each base directory that has a separator past its first
// character is added without its last level's separator (the adder appends it again); the
// others count as empty from then on.
void addBaseDirectories(BaseDirectories& bases, const std::function<void(const OdString&)>& add);

// A first list entry of the form "../rest" or "./rest" is resolved against each base
// directory. True when the entry needed no more (absolute, or one of those two forms).
bool resolveDotEntry(const OdString& entry, const BaseDirectories& bases,
                     const std::function<void(const OdString&)>& add);

// Any other relative entry: joined to the input and working directories, and to the program
// directory (given as programDirectory, used without its last separator).
void resolvePlainEntry(const OdString& entry, const BaseDirectories& bases, const OdString& programDirectory,
                       const std::function<void(const OdString&)>& add);
