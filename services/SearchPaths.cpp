/*
 * Cuts and joins directory texts purely as strings, without asking the file system, and passes
 * each resulting directory to the caller's add function. addBaseDirectories has to run before the
 * two resolve functions, since it blanks the bases that they then skip. A false result from
 * resolveDotEntry leaves the entry to resolvePlainEntry.
 */
#include "SearchPaths.h"

bool isPathSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

int lastSlash(const OdString& text) {
  int slash = text.reverseFind(L'/');
  int backslash = text.reverseFind(L'\\');
  return slash > backslash ? slash : backslash;
}

int firstSlash(const OdString& text) {
  int slash = text.find(L'/');
  int backslash = text.find(L'\\');
  // A missing kind gives -1, which would win the comparison for the smaller index, so it is sorted
  // out first. In lastSlash -1 simply loses.
  if (slash < 0) return backslash;
  if (backslash < 0) return slash;
  return slash < backslash ? slash : backslash;
}

void joinPath(OdString& directory, OdString& name) {
  if (name.isEmpty()) return;
  if (directory.isEmpty()) {
    directory = name;
    return;
  }
  if (!isPathSeparator(directory.getAt(directory.getLength() - 1))) directory += L'/';
  if (name.getAt(0) == L'.') {
    if (name.getAt(1) == L'.') {
      // One level up: drop the trailing separator and the last directory name.
      directory = directory.left(directory.getLength() - 1);
      int last = lastSlash(directory);
      // Without a further separator nothing is left of the directory: "a/" with "../c.dwg" gives
      // "c.dwg".
      directory = last >= 0 ? directory.left(last + 1) : OdString();
      name = name.getLength() > 3 ? name.mid(3) : OdString();
    } else {
      name = name.getLength() > 2 ? name.mid(2) : OdString();
    }
  } else if (isPathSeparator(name.getAt(0))) {
    name = name.mid(1);
  }
  directory += name;
}

void forEachPathItem(const OdString& list, const std::function<void(const OdString&)>& use) {
  int start = 0;
  for (;;) {
    int semicolon = list.find(L';', start);
    if (semicolon < 0) {
      // The text after the last ';' counts even when empty: "a;b;" yields "a", "b" and an empty
      // item, so use must cope with empty ones.
      use(list.mid(start));
      return;
    }
    use(list.mid(start, semicolon - start));
    start = semicolon + 1;
  }
}

OdString asDirectory(const OdString& directory) {
  if (directory.isEmpty() || isPathSeparator(directory.getAt(directory.getLength() - 1))) return directory;
  return directory + L'/';
}

void addBaseDirectories(BaseDirectories& bases, const std::function<void(const OdString&)>& add) {
  for (OdString* path : {&bases.input, &bases.working, &bases.program}) {
    int last = lastSlash(*path);
    // The text is cut at its last separator, so a base needs its trailing one: "/p/in/" gives
    // "/p/in", but "/p/in" would give "/p".
    if (last > 0) {
      add(path->left(last));
    } else {
      path->empty();
    }
  }
}

namespace {

// Takes both texts by value because joinPath changes its arguments, while callers reuse theirs for
// the next base.
void joinAndAdd(OdString directory, OdString name, const std::function<void(const OdString&)>& add) {
  joinPath(directory, name);
  add(directory);
}

}  // namespace

bool resolveDotEntry(const OdString& entry, const BaseDirectories& bases,
                     const std::function<void(const OdString&)>& add) {
  if (entry.getAt(0) == L'/') return true;
  int first = firstSlash(entry);
  const OdString* paths[] = {&bases.input, &bases.working, &bases.program};
  if (entry.left(2) == OdString(L"..") && first == 2) {
    OdString rest = entry.mid(3);
    for (const OdString* path : paths) {
      int last = lastSlash(*path);
      if (last <= 0) continue;
      OdString parent = path->left(last);
      int parentLast = lastSlash(parent);
      if (parentLast <= 0) continue;
      // With base "/p/q/in/", "../fonts" is joined to "/p/q/" and adds "/p/q/fonts". joinPath
      // resolves one more level, so "../../fonts" adds "/p/fonts".
      joinAndAdd(parent.left(parentLast + 1), rest, add);
    }
    return true;
  }
  if (entry.getAt(0) == L'.' && first == 1) {
    OdString rest = entry.mid(2);
    for (const OdString* path : paths) {
      int last = lastSlash(*path);
      if (last <= 0) continue;
      joinAndAdd(path->left(last + 1), rest, add);
    }
    return true;
  }
  return false;
}

void resolvePlainEntry(const OdString& entry, const BaseDirectories& bases, const OdString& programDirectory,
                       const std::function<void(const OdString&)>& add) {
  // An empty base must be skipped: joinPath would return the bare entry, and a relative directory
  // would get into the list.
  if (!bases.input.isEmpty()) joinAndAdd(bases.input, entry, add);
  if (!bases.working.isEmpty()) joinAndAdd(bases.working, entry, add);
  if (!bases.program.isEmpty()) {
    int last = lastSlash(programDirectory);
    joinAndAdd(last > 0 ? programDirectory.left(last) : programDirectory, entry, add);
  }
}
