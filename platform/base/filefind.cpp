// FindFirstFile/FindNextFile and CFileFind.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/base/files.h"
#include "platform/base/internal.h"
#include "platform/base/mbcs.h"
#include "platform/base/threads.h"

namespace {

using wv::mbcs::CharLength;

// Wildcard match over characters: '*' any run, '?' one character; case-insensitive (ASCII).
bool Matches(std::string_view pattern, std::string_view name) {
  // p and n step over whole characters. At a '*' the resume point is saved; on a mismatch the star
  // takes one more name character and matching retries from there. For "a*c" against "abbc", the
  // star is saved with starN 1, 'c' fails on both 'b's (each moving starN on), then matches at n
  // 3.
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    const std::size_t pl = CharLength(pattern, p);
    const std::size_t nl = CharLength(name, n);
    if (p < pattern.size() && pl == 1 && pattern[p] == '*') {
      starP = ++p;
      starN = n;
      continue;
    }
    if (p < pattern.size() &&
        ((pl == 1 && pattern[p] == '?') || wv::mbcs::EqualsNoCase(pattern.substr(p, pl), name.substr(n, nl)))) {
      p += pl;
      n += nl;
      continue;
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    starN += CharLength(name, starN);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool NameMatches(std::string pattern, std::string_view name) {
  // "*.*" matches every name, even one without a dot.
  if (pattern == "*.*" || pattern == "*") return true;
  // "name." stands for a name without an extension.
  if (pattern.size() > 1 && pattern.back() == '.' && pattern != "..") {
    pattern.pop_back();
    if (name.find('.') != std::string_view::npos && name != "." && name != "..") return false;
  }
  return Matches(pattern, name);
}

// State behind a FindFirstFile handle; `next` indexes the entry FindNextFile hands out.
class FindObject : public wv::KernelObject {
 public:
  const char* TypeName() const override { return "find"; }
  std::vector<wv::internal::FindEntry> entries;
  std::size_t next = 0;
};

void FillFindData(const wv::internal::FindEntry& e, LPWIN32_FIND_DATA data) {
  std::memset(data, 0, sizeof(*data));
  data->dwFileAttributes = wv::internal::AttributesFromStat(e.st, e.name);
  data->ftCreationTime = wv::internal::TimespecToFileTime(e.st.st_ctim);
  data->ftLastAccessTime = wv::internal::TimespecToFileTime(e.st.st_atim);
  data->ftLastWriteTime = wv::internal::TimespecToFileTime(e.st.st_mtim);
  // Directories report size zero; the 64-bit size is split into high and low halves.
  const auto size = S_ISDIR(e.st.st_mode) ? 0ull : static_cast<unsigned long long>(e.st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  wv::mbcs::CopyToField(data->cFileName, e.name);
}

}  // namespace

namespace wv::internal {

// Lists the folder's entries whose names match the pattern's last component. An empty name part
// means "*" and an empty folder part means the current folder. Failures set *error, which a null
// pointer lets the caller ignore, and return nullopt.
std::optional<std::vector<FindEntry>> FindEntries(std::string_view pattern, DWORD* error) {
  DWORD ignored = 0;
  if (error == nullptr) error = &ignored;
  const mbcs::PathParts parts = mbcs::SplitPath(pattern);
  std::string namePattern = parts.fileName.empty() ? std::string("*") : parts.fileName;
  const std::string folder = parts.directory.empty() ? std::string(".") : parts.directory;
  const auto linuxFolder = ToLinuxPath(folder);
  if (!linuxFolder) {
    *error = ERROR_PATH_NOT_FOUND;
    return std::nullopt;
  }
  DIR* dir = opendir(linuxFolder->c_str());
  if (dir == nullptr) {
    *error = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    return std::nullopt;
  }
  std::vector<FindEntry> found;
  while (dirent* d = readdir(dir)) {
    const auto name = mbcs::TryUtf8ToCp932(d->d_name);
    // Names with no CP932 form, or too long for MAX_PATH, are left out.
    if (!name || name->size() >= MAX_PATH) continue;  // no Windows name for it
    if (!NameMatches(namePattern, *name)) continue;
    FindEntry e;
    e.name = *name;
    const std::string full = *linuxFolder + "/" + d->d_name;
    // stat follows links; the lstat fallback keeps a link whose target is missing.
    if (stat(full.c_str(), &e.st) != 0 && lstat(full.c_str(), &e.st) != 0) continue;
    found.push_back(std::move(e));
  }
  closedir(dir);
  // No match gives ERROR_FILE_NOT_FOUND even when the folder exists.
  if (found.empty()) {
    *error = ERROR_FILE_NOT_FOUND;
    return std::nullopt;
  }
  // Order is ".", then "..", then names compared without case, with byte order breaking ties so
  // names differing only in case keep a fixed order.
  auto rank = [](const std::string& n) { return n == "." ? 0 : (n == ".." ? 1 : 2); };
  std::sort(found.begin(), found.end(), [&](const FindEntry& a, const FindEntry& b) {
    if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
    const int c = mbcs::CompareNoCase(a.name, b.name);
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return found;
}

}  // namespace wv::internal

HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data) {
  if (pattern == nullptr || data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  DWORD error = 0;
  auto entries = wv::internal::FindEntries(pattern, &error);
  if (!entries) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObject>();
  find->entries = std::move(*entries);
  // The list cannot be empty here, since FindEntries returns nullopt then; the first entry is
  // delivered at once.
  FillFindData(find->entries[0], data);
  find->next = 1;
  return wv::RegisterHandle(find);
}

BOOL FindNextFile(HANDLE handle, LPWIN32_FIND_DATA data) {
  auto find = wv::LookupHandleAs<FindObject>(handle);
  if (!find || data == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (find->next >= find->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  FillFindData(find->entries[find->next++], data);
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  // The type check refuses handles of other kinds before CloseHandle.
  if (!wv::LookupHandleAs<FindObject>(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(handle);
}

// ---- CFileFind ----
struct CFileFind::Impl {
  std::vector<wv::internal::FindEntry> entries;
  // Stays -1 until the first FindNextFile, so the getters return empty values after FindFile
  // alone.
  std::ptrdiff_t current = -1;
  std::string root;  // the folder part of the pattern, as given

  const wv::internal::FindEntry* Current() const {
    if (current < 0 || static_cast<std::size_t>(current) >= entries.size()) return nullptr;
    return &entries[static_cast<std::size_t>(current)];
  }
};

CFileFind::CFileFind() : impl_(new Impl) {}
CFileFind::~CFileFind() { delete impl_; }

BOOL CFileFind::FindFile(LPCSTR pattern, DWORD) {
  Close();
  const std::string p = pattern ? pattern : "*.*";
  DWORD error = 0;
  auto entries = wv::internal::FindEntries(p, &error);
  if (!entries) {
    SetLastError(error);
    return FALSE;
  }
  impl_->entries = std::move(*entries);
  impl_->root = wv::mbcs::SplitPath(p).directory;
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (impl_->entries.empty()) return FALSE;
  // Moves on unless already at the last entry, and returns TRUE only while more entries follow.
  // The call that selects the last entry returns FALSE, and that entry stays selected.
  if (static_cast<std::size_t>(impl_->current + 1) < impl_->entries.size()) ++impl_->current;
  return static_cast<std::size_t>(impl_->current + 1) < impl_->entries.size();
}

void CFileFind::Close() {
  impl_->entries.clear();
  impl_->current = -1;
  impl_->root.clear();
}

CString CFileFind::GetFileName() const {
  const auto* e = impl_->Current();
  return e ? CString(e->name) : CString();
}

CString CFileFind::GetFilePath() const {
  const auto* e = impl_->Current();
  // The root is joined directly to the name, with no separator added.
  return e ? CString(impl_->root + e->name) : CString();
}

CString CFileFind::GetFileTitle() const {
  const auto* e = impl_->Current();
  return e ? CString(wv::mbcs::FileTitle(e->name)) : CString();
}

CString CFileFind::GetRoot() const { return CString(impl_->root); }

ULONGLONG CFileFind::GetLength() const {
  const auto* e = impl_->Current();
  // Here a directory reports its st_size, whereas FillFindData gives directories zero.
  return e ? static_cast<ULONGLONG>(e->st.st_size) : 0;
}

BOOL CFileFind::IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
BOOL CFileFind::IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }

BOOL CFileFind::IsDots() const {
  const auto* e = impl_->Current();
  return e && (e->name == "." || e->name == "..");
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
  const auto* e = impl_->Current();
  // The attributes are recomputed on each call from the stored stat data and name.
  return e && (wv::internal::AttributesFromStat(e->st, e->name) & mask) != 0;
}
