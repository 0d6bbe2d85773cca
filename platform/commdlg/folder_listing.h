// What the file dialog shows of the disk: the names in a folder that match the chosen
// patterns, the folders above it and the drives. Paths are Windows paths (CP932).
#pragma once

#include <string>
#include <vector>

namespace wv::commdlg {

// "*.csv; *.txt" -> {"*.csv", "*.txt"} (blanks around the patterns dropped).
std::vector<std::string> SplitPatterns(const std::string& patterns);
bool HasWildcards(const std::string& name);

struct FolderListing {
  std::vector<std::string> folders;  // sub-folder names, sorted ignoring case
  std::vector<std::string> files;    // names of files that match a pattern, sorted ignoring case
};
// Reads the folder through the platform's file search, so names stay CP932.
FolderListing ListFolder(const std::string& folder, const std::vector<std::string>& patterns);

// "C:\\x", "C:/x", "\\x" (the current drive) are absolute; "x" and "..\\x" are not.
bool IsAbsolutePath(const std::string& name);
bool IsExistingFolder(const std::string& path);
// "C:\\a\\b" -> "C:\\a"; "C:\\a" -> "C:\\"; a drive's root has no parent: "".
std::string ParentFolder(const std::string& folder);
// A name relative to the folder, or an absolute path, in full normalised form ("" when it
// cannot be a path).
std::string ResolveName(const std::string& folder, const std::string& name);
// The path spelled as the disk spells the names that exist ("c:\\dlg\\DATA" -> "C:\\Dlg\\data").
std::string AsOnDisk(const std::string& path);
// The drives, and the folder with every folder above it on its drive, in the order the
// location list shows them (each drive root followed by the folders down to `folder`).
std::vector<std::string> LocationChoices(const std::string& folder);

}  // namespace wv::commdlg
