/*
 * Covers the helpers for files, paths, the environment and child processes. Most tests build a
 * small tree in a temporary directory, call a helper on it and compare its result and, where it
 * reports something, the text caught from standard output. Several helpers take both std::string
 * and OdString paths, and the tests with accented names check that both reach the same file as
 * UTF-8. Tests of relative names change the working directory through a guard object first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "FileUtils.h"
#include "TestSupport.h"

namespace {

TEST(FileExists, FilesAndDirectories) {
  TempDir dir;
  std::string file = dir.write("a.txt", "x");
  // The last argument asks for a message about what was found; with false the same question is
  // answered silently.
  std::string out = captureStdout([&] {
    EXPECT_TRUE(fileExists(dir.path(), true));
    EXPECT_TRUE(fileExists(file, true));
    EXPECT_FALSE(fileExists(dir.file("none"), true));
  });
  EXPECT_EQ(out, "FileName \"" + dir.path() + "\" is a directory\nFileName \"" + file + "\" is a file\nFileName \"" +
                     dir.file("none") + "\" does not exist\n");
  EXPECT_TRUE(isFile(file));
  EXPECT_FALSE(isFile(dir.path()));
  EXPECT_EQ(fileSize(file), 1);
  // -1 marks a missing file, since 0 is the size of an empty one.
  EXPECT_EQ(fileSize(dir.file("none")), -1);
}

TEST(FileExists, WidePathsReachTheFileSystemAsUtf8) {
  TempDir dir;
  dir.write("Caf\xC3\xA9.dwg", "x");
  EXPECT_TRUE(odFileExists(OdString(dir.path()) + OdString(L"/Caf\u00E9.dwg")));
  // The escape is seven literal characters here, and has to be decoded before the file system is
  // asked.
  EXPECT_TRUE(odFileExists(OdString(dir.path()) + OdString(L"/Caf\\U+00E9.dwg")));
}

TEST(FindFileNoCase, OneMatchIgnoringCase) {
  LogStateGuard guard;
  TempDir dir;
  dir.write("plan.dwg", "x");
  std::string found;
  EXPECT_TRUE(findFileNoCase(dir.file("Plan.DWG"), found));
  EXPECT_EQ(found, dir.file("plan.dwg"));
  // An existing path comes back unchanged.
  EXPECT_TRUE(findFileNoCase(dir.file("plan.dwg"), found));
  EXPECT_EQ(found, dir.file("plan.dwg"));
  EXPECT_FALSE(findFileNoCase(dir.file("other.dwg"), found));
  // A failed search clears the result, so the path of the earlier match does not survive in it.
  EXPECT_TRUE(found.empty());
}

TEST(FindFileNoCase, SeveralMatchesAreAmbiguous) {
  LogStateGuard guard;
  TempDir dir;
  dir.write("plan.dwg", "x");
  // Needs a file system that tells case apart. On one that doesn't, this would overwrite the first
  // file and leave a single match.
  dir.write("PLAN.dwg", "y");
  std::string found;
  // "Plan.Dwg" equals neither name exactly, so no candidate is preferred. An exact match would
  // have been returned as it is.
  std::string out = captureStdout([&] { EXPECT_FALSE(findFileNoCase(dir.file("Plan.Dwg"), found)); });
  EXPECT_EQ(out, "Multiple matching files found: " + dir.file("Plan.Dwg") + "\n");
}

TEST(FindFileNoCase, BareNameSearchesTheWorkingDirectory) {
  LogStateGuard guard;
  TempDir dir;
  dir.write("Image.PNG", "x");
  WorkingDirectory cwd(dir.path());
  std::string found;
  EXPECT_TRUE(findFileNoCase("image.png", found));
  // The name takes the spelling found on disk, and "./" marks that the working directory was
  // searched.
  EXPECT_EQ(found, "./Image.PNG");
  std::string out = captureStdout([&] { EXPECT_FALSE(findFileNoCase("/no/such/dir/x.png", found)); });
  EXPECT_EQ(out, "Unable to open directory: /no/such/dir/\n");
}

TEST(FindDirectoryNoCase, OnlyDirectoriesAndResolution) {
  LogStateGuard guard;
  TempDir dir;
  std::filesystem::create_directories(dir.file("data/images"));
  // A plain file whose name matches when case is ignored. The search at the top level must pass
  // over it and fail, while the one in data finds the directory.
  dir.write("Images", "a file with a matching name");
  std::string found;
  EXPECT_FALSE(findDirectoryNoCase(dir.path(), "IMAGES", found));
  EXPECT_TRUE(findDirectoryNoCase(dir.file("data"), "IMAGES", found));
  EXPECT_EQ(found, dir.file("data/images"));

  std::string path = dir.file("DATA/Images");
  // Each part of the path is corrected, not just the last: DATA becomes data and Images becomes
  // images.
  EXPECT_TRUE(resolveDirectoryNoCase(path));
  EXPECT_EQ(path, dir.file("data/images"));
  path = dir.file("DATA/none");
  EXPECT_FALSE(resolveDirectoryNoCase(path));
  // After a failure the path is left whole. The part that could be matched, DATA, is not rewritten
  // either.
  EXPECT_EQ(path, dir.file("DATA/none"));
  // A relative path is resolved from the working directory, not from the root.
  WorkingDirectory cwd(dir.path());
  path = "Data/IMAGES";
  EXPECT_TRUE(resolveDirectoryNoCase(path));
  // Both sides are made canonical because the resolved path may be relative; what counts is that
  // they name the same directory.
  EXPECT_EQ(std::filesystem::canonical(path), std::filesystem::canonical(dir.file("data/images")));
}

TEST(CopyFile, ReportsSuccessOnlyForACompleteCopy) {
  TempDir dir;
  std::string from = dir.write("from.bin", std::string(200000, '\x7F'));
  EXPECT_TRUE(copyFile(from, dir.file("to.bin"), true));
  EXPECT_EQ(readAll(dir.file("to.bin")), readAll(from));
  std::string empty = dir.write("empty", "");
  EXPECT_TRUE(copyFile(empty, dir.file("empty2"), false));
  EXPECT_EQ(fileSize(dir.file("empty2")), 0);
  EXPECT_FALSE(copyFile(dir.file("none"), dir.file("target"), true));
  EXPECT_FALSE(fileExists(dir.file("target"), false));
  // A target that already exists but cannot take the bytes is no success.
  if (fileExists("/dev/full", false)) {
    EXPECT_FALSE(copyFile(from, "/dev/full", true));
  }
  // A directory as source copies nothing.
  EXPECT_FALSE(copyFile(dir.path(), dir.file("dircopy"), true));
  // Onto itself: the content stays.
  EXPECT_TRUE(copyFile(from, from, true));
  EXPECT_EQ(fileSize(from), 200000);
}

TEST(MoveFile, SourceRemovedOnlyAfterACopy) {
  TempDir dir;
  std::string from = dir.write("a", "abc");
  EXPECT_TRUE(moveFile(from, dir.file("b")));
  // The source is gone only now that the move has reported success.
  EXPECT_FALSE(fileExists(from, false));
  EXPECT_EQ(readAll(dir.file("b")), "abc");
  EXPECT_TRUE(moveFile(OdString(dir.file("b")), OdString(dir.file("Caf\xC3\xA9"))));
  EXPECT_EQ(readAll(dir.file("Caf\xC3\xA9")), "abc");
}

TEST(SplitPath, DirectoryNameExtension) {
  std::string d, n, e;
  // The directory keeps its closing separator, the name runs to the last dot, and the extension
  // comes without its dot. So only "dwg" is split off "plan.old.dwg".
  EXPECT_TRUE(splitPath(std::string("C:\\dwg\\plan.old.dwg"), d, n, e));
  EXPECT_EQ(d, "C:\\dwg\\");
  EXPECT_EQ(n, "plan.old");
  EXPECT_EQ(e, "dwg");
  // Without a directory and an extension the result is false, but the name is still filled in and
  // the other two are cleared of the values from the call before.
  EXPECT_FALSE(splitPath(std::string("README"), d, n, e));
  EXPECT_EQ(n, "README");
  EXPECT_TRUE(d.empty() && e.empty());
  OdString od, on, oe;
  EXPECT_TRUE(splitPath(OdString(L"dir/Caf\\U+00E9.dwg"), od, on, oe));
  // The backslash of the escape is not taken for a separator, and the escape is passed on
  // undecoded.
  EXPECT_TRUE(od == L"dir/" && on == L"Caf\\U+00E9" && oe == L"dwg");
}

TEST(Extensions, Table) {
  EXPECT_EQ(getExtension("a/b.DXF"), ".dxf");
  EXPECT_EQ(getExtension("noext"), "");
  // The last dot counts wherever it stands, even in a directory's name, so callers should pass a
  // path whose file has an extension.
  EXPECT_EQ(getExtension("a.b/c"), ".b/c");
  // A quote left at the end of a quoted path is dropped from the extension.
  EXPECT_TRUE(getShortExtension(OdString(L"plan.dwg\"")) == L"dwg");
  EXPECT_TRUE(getShortExtension(OdString(L"archive.backup")).isEmpty());
  EXPECT_TRUE(getBaseName(OdString(L"/x/y/plan.dwg")) == L"plan");
  // Without an extension the base name is empty, not "plan". A slash at the very start is not cut
  // off either, as the next line shows.
  EXPECT_TRUE(getBaseName(OdString(L"/x/y/plan")).isEmpty());
  EXPECT_TRUE(getBaseName(OdString(L"/plan.dwg")) == L"/plan");
}

TEST(PermissionString, ModeBits) {
  TempDir dir;
  std::string file = dir.write("f", "x");
  ASSERT_EQ(::chmod(file.c_str(), 0754), 0);
  // Each octal digit gives three letters: 7 is rwx, 5 is r-x and 4 is r--.
  EXPECT_EQ(permissionString(file.c_str()), "rwxr-xr--");
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  EXPECT_EQ(permissionString(file.c_str()), "---------");
  // On failure the system's error text takes the place of the nine letters.
  EXPECT_EQ(permissionString(dir.file("none").c_str()), "No such file or directory");
}

TEST(PermissionReport, ThreeLinesWithTheCurrentUser) {
  LogStateGuard guard;
  TempDir dir;
  std::string file = dir.write("f", "x");
  ::chmod(file.c_str(), 0640);
  std::string user = currentUserName();
  EXPECT_FALSE(user.empty());
  // A name read from a command's output would end in a newline, which would break the last line of
  // the report.
  EXPECT_EQ(user.find_first_of(" \t\n"), std::string::npos);
  std::string out = captureStdout([&] { printPermissionReport(file); });
  // The first line describes the working directory, not the directory that holds the file.
  EXPECT_EQ(out, "Directory Permissions: " + permissionString(".") + "\nFile Permissions: rw-r-----\nCurrent User: " +
                     user + "\n");
}

TEST(RunCommand, ArgumentsAreNeverParsedByAShell) {
  EXPECT_EQ(runCommand({"true"}), "");
  // Shell syntax in an argument stays text.
  EXPECT_EQ(runCommand({"printf", "%s", "a; echo b | c $(x) `y`"}), "a; echo b | c $(x) `y`");
  EXPECT_EQ(runCommand({"whoami"}), currentUserName() + "\n");
  // A program that can't be started throws here, whereas runProgram below reports it as status -1.
  EXPECT_THROW(runCommand({"/no/such/program"}), std::runtime_error);
  EXPECT_THROW(runCommand({}), std::runtime_error);
}

TEST(RunProgram, TimeLimitAndStatus) {
  CommandResult ok = runProgram({"sh", "-c", "echo hi; exit 3"}, 10);
  // The status is the child's own exit code, not the raw value a wait call gives.
  EXPECT_EQ(ok.status, 3);
  EXPECT_EQ(ok.output, "hi\n");
  EXPECT_FALSE(ok.timedOut);
  CommandResult slow = runProgram({"sleep", "30"}, 1);
  EXPECT_TRUE(slow.timedOut);
  // A child stopped at the limit has no exit code, so timedOut is needed to tell it from a program
  // that could not be started.
  EXPECT_EQ(slow.status, -1);
  EXPECT_EQ(runProgram({"/no/such/program"}, 1).status, -1);
  // Output closed early does not escape the limit.
  CommandResult quiet = runProgram({"sh", "-c", "exec >&-; sleep 30"}, 1);
  EXPECT_TRUE(quiet.timedOut);
}

TEST(Environment, Variables) {
  ::setenv("QX_COMMON_TEST", "value", 1);
  std::string value = "old";
  EXPECT_TRUE(getEnvVar("QX_COMMON_TEST", value));
  EXPECT_EQ(value, "value");
  ::unsetenv("QX_COMMON_TEST");
  value = "old";
  EXPECT_FALSE(getEnvVar("QX_COMMON_TEST", value));
  // An unset variable leaves the caller's value alone, so it can hold a default beforehand. getEnv
  // gives an empty string instead, not a null pointer.
  EXPECT_EQ(value, "old");
  EXPECT_STREQ(getEnv("QX_COMMON_TEST"), "");
}

TEST(DirectoryExists, MessagesOnFailure) {
  TempDir dir;
  // Extra slashes at the end don't matter, while an empty name is no directory and does not stand
  // for the working one.
  EXPECT_TRUE(directoryExists(dir.path() + "//"));
  EXPECT_FALSE(directoryExists(""));
  std::string out = captureStdout([&] { EXPECT_FALSE(directoryExists(dir.file("none"))); });
  EXPECT_EQ(out, "Directory " + dir.file("none") + " not found.\n");
}

}  // namespace
