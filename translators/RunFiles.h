// Files that this run created. Only such files may be deleted by the run's clean-up, so that a
// name taken from a drawing can never make the converter delete a file it did not write.
#pragma once

#include <string>

// Creates an empty file that did not exist (O_EXCL) and records it; false when the name exists
// or cannot be created.
bool createRunFile(const std::string& path);
// Creates a new file "<stem><n><extension>" for the first free n >= 1 and records it.
bool createUniqueRunFile(const std::string& stem, const std::string& extension, std::string& path);
// Records a file that this run has just created by other means (exclusively).
void registerRunFile(const std::string& path);
bool isRunFile(const std::string& path);
void forgetRunFile(const std::string& path);
// A private directory of this run (mode 0700 under $TMPDIR or /tmp), made on first use; empty
// when it cannot be made (or, with create false, when it was not made yet).
std::string runTempDirectory(bool create = true);
// Removes the private directory when it is empty.
void removeRunTempDirectoryIfEmpty();
// The absolute, normalised form of a path whose directory exists (the file itself need not).
std::string normalisedPath(const std::string& path);
// The directory part of a normalised path, with no trailing separator.
std::string directoryOf(const std::string& path);
