/*
 * Finds the files a drawing refers to by trying candidate paths in a fixed order through a search
 * callback, which returns an empty string when nothing is found. HostSearchLists and
 * DgnSearchLists hold the reference and font directories; their set methods replace a list, their
 * add methods append to it, and their init methods extend it with the base directories and with
 * paths built from its first entry. searchHostFile and searchDgnFile then walk the lists in order
 * and return the first hit. The lists therefore have to be complete, with the preferred
 * directories first, before a search starts.
 */
#include "HostSearch.h"

#include <iostream>

#include "Log.h"
#include "SearchPaths.h"
#include "StringUtils.h"
#include "Unicode.h"

namespace {

// Case-sensitive, and true for a match anywhere in the text, not just at its end.
bool contains(const OdString& text, const wchar_t* part) { return text.find(part) >= 0; }

// Only the text is lowered, so the part must be given in lower case.
bool containsNoCase(const OdString& text, const wchar_t* part) {
  OdString lower = text;
  lower.makeLower();
  return lower.find(part) >= 0;
}

bool listHolds(const OdArray<OdString>& list, const OdString& item) {
  for (const OdString& entry : list) {
    if (entry == item) return true;
  }
  return false;
}

// Both services keep their font directories the same way: with a trailing separator, once each.
void addFontDirectory(OdArray<OdString>& fontPaths, int& fontPathCount, const OdString& directory) {
  // An empty text has no last character to test below, and would turn into "/".
  if (directory.isEmpty()) return;
  OdString entry = directory;
  if (entry.getAt(entry.getLength() - 1) != L'/') entry += L'/';
  // Compared after the separator is added, so "/fonts" and "/fonts/" count as one directory.
  if (listHolds(fontPaths, entry)) return;
  traceValue("Add to fontPath", entry);
  fontPaths.append(entry);
  // The count must grow with the array: the search loops stop at the smaller of the two, so an
  // entry that is not counted would not be searched.
  ++fontPathCount;
}

// The byte string read back the way the kit reads file names: escapes decoded, UTF-8.
OdString asUtf8Name(const OdString& name) { return OdString(toUtf8String(name)); }

// Takes its arguments by value because joinPath builds the path in its first argument; the stored
// list entry stays unchanged.
OdString joined(OdString directory, OdString name) {
  joinPath(directory, name);
  return directory;
}

// The part after the last separator, or the whole name when it has none; names that begin
// with a dot keep their relative path.
OdString filePartOf(const OdString& name) {
  // "../refs/a.dgn" stays whole, so that it is resolved against each search directory;
  // "refs/a.dgn" is reduced to "a.dgn".
  if (name.getAt(0) == L'.') return name;
  int last = lastPathSeparator(name);
  if (last < 0) last = name.reverseFind(L'/');
  return last >= 0 ? name.mid(last + 1) : name;
}

// The extension may stand anywhere in the name, so "plan.dwg.bak" counts as a drawing too.
bool isDrawingOrImageName(const OdString& name) {
  for (const wchar_t* extension : {L".dwg", L".dxf", L".dgn", L".jpg", L".jpeg", L".png", L".tif", L".gif", L".bmp"}) {
    if (containsNoCase(name, extension)) return true;
  }
  return false;
}

// Each directory is exhausted before the next one is tried. For "site" in "/p/" the order is
// "/p/site", the same path with escapes decoded, then "/p/site.dwg", "/p/site.dxf" and
// "/p/site.dgn". A "site.dgn" in an earlier directory thus wins over a "site.dwg" in a later one.
OdString searchXrefDirectories(const OdString& filePart, const HostSearchLists& lists,
                               const StandardSearch& standardSearch) {
  bool hasDrawingExtension = contains(filePart, L".dwg") || contains(filePart, L".dxf") || contains(filePart, L".dgn");
  for (int i = 0; i < lists.xrefPathCount && i < int(lists.xrefPaths.size()); ++i) {
    OdString candidate = joined(lists.xrefPaths[i], filePart);
    traceValue("Checking newPath", candidate);
    OdString found = standardSearch(candidate);
    if (found.isEmpty()) {
      traceValue("Checking nPath as UTF8", toUtf8String(candidate));
      found = standardSearch(asUtf8Name(candidate));
    }
    if (found.isEmpty() && !hasDrawingExtension) {
      for (const wchar_t* extension : {L".dwg", L".dxf", L".dgn"}) {
        found = standardSearch(asUtf8Name(candidate + extension));
        if (!found.isEmpty()) break;
      }
    }
    if (!found.isEmpty()) {
      traceValue("Found XRef", found);
      return found;
    }
  }
  return OdString();
}

// For "txt" in "/f/" the order is "/f/txt", "/f/txt.shx", "/f/txt.ttf", and then the next
// directory, so a shape font wins over a TrueType font of the same name in one directory.
OdString searchFontDirectories(const OdString& filePart, const OdArray<OdString>& fontPaths, int fontPathCount,
                               const StandardSearch& standardSearch) {
  traceValue("Font Path Count", fontPathCount);
  bool hasFontExtension = contains(filePart, L".shx") || contains(filePart, L".ttf");
  for (int i = 0; i < fontPathCount && i < int(fontPaths.size()); ++i) {
    traceValue("Check Font Path Item #", i + 1);
    traceValue("   Path", fontPaths[i]);
    OdString candidate = joined(fontPaths[i], filePart);
    traceValue("Checking", candidate);
    OdString found = standardSearch(candidate);
    if (!found.isEmpty()) {
      traceValue("Found Font", found);
      return found;
    }
    // A name that already carries a font extension is tried only as it stands, which avoids
    // candidates such as "txt.shx.ttf".
    if (hasFontExtension) continue;
    found = standardSearch(candidate + L".shx");
    if (!found.isEmpty()) {
      traceValue("Found Font", found);
      return found;
    }
    found = standardSearch(candidate + L".ttf");
    if (!found.isEmpty()) {
      traceValue("Found TTF Font", found);
      return found;
    }
  }
  return OdString();
}

void debugLine(const std::string& text) {
  if (isDebugMode()) std::cout << text << "\n";
}

}  // namespace

// ---- drawing host services ----------------------------------------------------------------

void HostSearchLists::addXrefItem(const OdString& directory) {
  // An empty item names no directory; storing it would make "/" (the root) a search place.
  if (directory.isEmpty()) return;
  OdString entry = directory;
  if (!isPathSeparator(entry.getAt(entry.getLength() - 1))) entry += L'/';
  if (listHolds(xrefPaths, entry)) return;
  traceValue("Add to XPath", entry);
  xrefPaths.append(entry);
  ++xrefPathCount;
}

// Clears the array and the count together, so the new list starts from nothing. Calling it after
// initXrefPath would drop the base directories.
void HostSearchLists::setMyXrefPath(const OdString& list) {
  xrefPaths.clear();
  xrefPathCount = 0;
  forEachPathItem(list, [this](const OdString& item) { addXrefItem(item); });
}

void HostSearchLists::addFontPath(const OdString& directory) {
  addFontDirectory(fontPaths, fontPathCount, directory);
}

void HostSearchLists::setFontPath(const OdString& list) {
  fontPaths.clear();
  fontPathCount = 0;
  forEachPathItem(list, [this](const OdString& item) { addFontPath(item); });
}

// Call it after setMyXrefPath: the base directories are appended behind the configured entries,
// and only the first entry of the list is combined with them. If nothing was configured, that
// first entry is itself a base directory.
void HostSearchLists::initXrefPath(const OdString& workingDirectory, const OdString& inputDirectoryArg,
                                   const OdString& programDirectory, const OdString& programDirectoryW) {
  auto add = [this](const OdString& directory) { addXrefItem(directory); };
  // getcwd gives no trailing separator; without one the working directory's parent would be
  // searched in its place.
  BaseDirectories bases{inputDirectoryArg, asDirectory(workingDirectory), programDirectory};
  addBaseDirectories(bases, add);
  if (xrefPaths.isEmpty()) return;
  // A copy, because the add calls below append to the array and may move its elements.
  OdString first = xrefPaths[0];
  // True means the entry has been dealt with, so the plain treatment below is skipped.
  if (resolveDotEntry(first, bases, add)) return;
  resolvePlainEntry(first, bases, programDirectoryW, add);
}

// Asks for the name as given, then for its bare file part, and only then walks the directory
// lists. Repository mode leaves out the first step and drops every directory from the name, so a
// path stored in the drawing does not decide where the file is found.
OdString searchHostFile(const OdString& requested, int hint, bool repositoryMode, const HostSearchLists& lists,
                        const StandardSearch& standardSearch) {
  if (requested.isEmpty()) return requested;
  // A bare extension names no file, and searching for it would only try meaningless candidates.
  if (requested.iCompare(L".ttf") == 0 || requested.iCompare(L".shx") == 0) return OdString();

  OdString name = requested;
  // "txt.shx.shx" becomes "txt.shx" before any search sees it.
  name.replace(OdString(L".shx.shx"), OdString(L".shx"));

  int last = lastPathSeparator(name);
  if (last >= 0) {
    if (repositoryMode) {
      name = name.mid(last + 1);
    } else {
      // Only the directory part has its backslashes turned into slashes; the file part is put back
      // unchanged.
      OdString directory = name.left(last + 1);
      directory.replace(L'\\', L'/');
      name = directory + name.mid(last + 1);
    }
  }

  if (!repositoryMode) {
    OdString found = standardSearch(name);
    if (!found.isEmpty()) return found;
  }

  traceMessage("-------------------------------------");
  // Outside repository mode a name starting with a dot keeps its relative path, which filePartOf
  // also preserves for the directory search.
  if (!(name.getAt(0) == L'.' && !repositoryMode)) {
    int cut = lastPathSeparator(name);
    if (cut < 0) cut = name.reverseFind(L'/');
    if (cut >= 0) name = name.mid(cut + 1);
  }

  int length = name.getLength();
  // Looks for a dot four places from the end, as in "txt.shx" (length 7, dot at 3). "txt" is too
  // short, so it becomes "txt.ttf" or "txt.shx" by its hint; the length test comes first so that
  // the index cannot be negative. The hint for any font adds nothing, and searchFontDirectories
  // then tries both extensions.
  if (length < 4 || name.getAt(length - 4) != L'.') {
    if (hint == kTrueTypeFontHint) name += L".ttf";
    else if (hint == kShapeFontHint) name += L".shx";
  }

  traceValue("Checking File", name);
  traceValue("Checking File", toUtf8String(name));
  // Searches again even if the first attempt failed, because the name may since have lost its
  // directory, gained an extension, and now has its escapes decoded.
  OdString found = standardSearch(asUtf8Name(name));

  if (found.isEmpty()) {
    traceValue("File Not Found", name);
    OdString filePart = filePartOf(name);

    bool directorySearch = false;
    bool fontSearch = false;
    // A font hint outranks the extension: with it, even a name ending in ".dwg" is looked for in
    // the font directories only.
    if (hint == kAnyFontHint || hint == kShapeFontHint || hint == kTrueTypeFontHint) {
      fontSearch = true;
    } else if (isDrawingOrImageName(name)) {
      directorySearch = true;
    } else if (containsNoCase(name, L".shx") || containsNoCase(name, L".ttf")) {
      fontSearch = true;
    } else {
      traceMessage("*** No extension found");
      // Neither hint nor extension decides, so both lists are searched, references first: for
      // "site", "site.dwg" in a reference directory wins over "site.shx" in a font directory.
      directorySearch = fontSearch = true;
    }

    if (directorySearch) {
      OdString path = searchXrefDirectories(filePart, lists, standardSearch);
      if (!path.isEmpty()) return path;
    }
    if (fontSearch) {
      OdString path = searchFontDirectories(filePart, lists.fontPaths, lists.fontPathCount, standardSearch);
      if (!path.isEmpty()) return path;
    }
  }

  if (found.isEmpty()) traceValue("File Not Found", name);
  else traceValue("File Found", found);
  return found;
}

// ---- DGN host services --------------------------------------------------------------------

void DgnSearchLists::addXrefItem(const OdString& directory) {
  debugLine("DGN Services: addXrefItem - " + escapeUnicode(directory, OdString(L"\\u")));
  OdString entry = directory;
  // One-character entries such as "." or "/" are stored as they are. The length test comes first
  // because an empty text has no last character to look at.
  if (entry.getLength() > 1 && !isPathSeparator(entry.getAt(entry.getLength() - 1))) entry += L'/';
  if (listHolds(xrefPaths, entry)) return;
  xrefPaths.append(entry);
  ++xrefPathCount;
}

void DgnSearchLists::setMyXrefPath(const OdString& list) {
  debugLine("DGN Services: setMyXrefPath");
  xrefPaths.clear();
  xrefPathCount = 0;
  forEachPathItem(list, [this](const OdString& item) { addXrefItem(item); });
}

void DgnSearchLists::addFontPath(const OdString& directory) {
  addFontDirectory(fontPaths, fontPathCount, directory);
}

void DgnSearchLists::setFontPath(const OdString& list) {
  fontPaths.clear();
  fontPathCount = 0;
  forEachPathItem(list, [this](const OdString& item) { addFontPath(item); });
}

// Like the drawing services' version it extends an existing list, so setMyXrefPath belongs before
// it. It differs in how a plain first entry is combined: the input and program paths are first cut
// back to their directory by baseOf.
void DgnSearchLists::initXrefPath(const OdString& workingDirectory, const OdString& inputPathArg,
                                  const OdString& programDirectory) {
  debugLine("DGN Services: initXrefPath -    " + escapeUnicode(inputPathArg, OdString(L"\\u")) + " / " +
            escapeUnicode(programDirectory, OdString(L"\\u")));
  auto add = [this](const OdString& directory) { addXrefItem(directory); };
  BaseDirectories bases{inputPathArg, asDirectory(workingDirectory), programDirectory};
  addBaseDirectories(bases, add);
  if (xrefPaths.isEmpty()) return;
  OdString first = xrefPaths[0];
  if (resolveDotEntry(first, bases, add)) return;

  // A directory given without its last separator is also searched itself.
  auto baseOf = [&add](const OdString& path) {
    int last = lastSlash(path);
    // With no slash, or one only at position 0, there is no directory to cut out, so the path is
    // returned whole and not added. For "/home/u/in.dgn" the slash at 7 gives "/home/u", which is
    // added to the list and returned.
    if (last <= 0) return path;
    OdString base = path.left(last);
    add(base);
    return base;
  };
  if (!bases.input.isEmpty()) {
    traceValue("infilePath: ", bases.input);
    add(joined(baseOf(bases.input), first));
  }
  // The working directory already went through asDirectory, so it is joined directly without
  // baseOf.
  if (!bases.working.isEmpty()) add(joined(bases.working, first));
  if (!bases.program.isEmpty()) {
    OdString base = baseOf(bases.program);
    traceValue("newPath: ", base);
    traceValue("OrigPath: ", first);
    add(joined(base, first));
  }
}

// Replaces the font list by fontPathList and then appends the base directories, so directories
// added earlier with addFontPath are lost.
void DgnSearchLists::initFontPath(const OdString& workingDirectory, const OdString& inputPathArg,
                                  const OdString& programDirectory, const OdString& fontPathList) {
  setFontPath(fontPathList);
  auto add = [this](const OdString& directory) { addFontPath(directory); };
  BaseDirectories bases{inputPathArg, asDirectory(workingDirectory), programDirectory};
  addBaseDirectories(bases, add);
  if (xrefPaths.isEmpty()) return;
  // The relative step takes the first reference entry, not a font entry. The reference list must
  // therefore be filled first; while it is empty, only fontPathList and the base directories are
  // searched.
  OdString first = xrefPaths[0];
  if (resolveDotEntry(first, bases, add)) return;
  resolvePlainEntry(first, bases, programDirectory, add);
}

// The callback must not lead back into this function, or the first call below would never return.
// The name is tried exactly as requested first, and the kind of file then decides which list
// follows.
OdString searchDgnFile(const OdString& requested, const DgnSearchLists& lists, const StandardSearch& locate) {
  debugLine("DGN Services: findFile - " + toUtf8String(requested));
  if (requested.isEmpty()) return requested;
  OdString found = locate(requested);
  if (!found.isEmpty()) {
    debugLine("Found file - " + toUtf8String(found));
    return found;
  }
  // Stops here for material files, so neither directory list is tried for them.
  if (containsNoCase(requested, L".mat")) return OdString();

  OdString name = requested;
  name.replace(L'\\', L'/');
  traceMessage("-------------------------------------");
  traceValue("Find File", name);
  // "refs/a.dgn" is cut to "a.dgn", while "./refs/a.dgn" keeps its path for joining with the
  // search directories.
  if (name.getAt(0) != L'.') {
    int cut = lastPathSeparator(name);
    if (cut < 0) cut = name.reverseFind(L'/');
    if (cut >= 0) name = name.mid(cut + 1);
  }
  OdString filePart = filePartOf(name);
  traceValue("Checking File", name);

  // A resource file is looked for in the font directories alone; the return after the loop keeps a
  // miss from going on to the reference directories.
  if (contains(requested, L".rsc")) {
    traceValue("Font Path Count", lists.fontPathCount);
    for (int i = 0; i < lists.fontPathCount && i < int(lists.fontPaths.size()); ++i) {
      traceValue("Check Font Path Item #", i + 1);
      traceValue("   Path", lists.fontPaths[i]);
      OdString candidate = joined(lists.fontPaths[i], filePart);
      traceValue("Checking", candidate);
      OdString path = locate(candidate);
      if (!path.isEmpty()) {
        traceValue("Found Font", path);
        return path;
      }
    }
    return OdString();
  }

  // The shortened name gets its own try before the directories, since the first call saw the full
  // request.
  found = locate(name);
  if (found.isEmpty()) {
    traceValue("File Not Found", name);
    traceValue("XREF Count", lists.xrefPathCount);
    bool hasDgnExtension = contains(filePart, L".dgn");
    // For "site" in "/p/" the order is "/p/site", the same path as UTF-8 bytes, then
    // "/p/site.dgn", before the next directory is tried.
    for (int i = 0; i < lists.xrefPathCount && i < int(lists.xrefPaths.size()); ++i) {
      OdString candidate = joined(lists.xrefPaths[i], filePart);
      traceValue("Checking newPath", candidate);
      OdString path = locate(candidate);
      if (path.isEmpty()) {
        std::string utf8 = odStringToUtf8(candidate);
        traceValue("Checking nPath as UTF8", utf8);
        path = locate(OdString(utf8));
      }
      // A name that already contains ".dgn" is not extended, which avoids candidates such as
      // "a.dgn.dgn".
      if (path.isEmpty() && !hasDgnExtension) {
        std::string utf8 = toUtf8String(candidate + L".dgn");
        traceValue("Checking fXref as Unicode", utf8);
        path = locate(OdString(utf8));
      }
      if (!path.isEmpty()) {
        traceValue("Found XRef", path);
        return path;
      }
    }
  }
  if (found.isEmpty()) traceValue("File Not Found", name);
  else traceValue("File Found", found);
  // Empty when every attempt failed; hits from the directory lists have already returned above.
  return found;
}
