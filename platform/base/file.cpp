// CFile, CStdioFile and CFileException.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/base/files.h"
#include "platform/base/internal.h"
#include "platform/base/mbcs.h"
#include "platform/base/systime.h"

namespace {

// Size of each read-ahead chunk, and the level at which buffered text-mode writes are flushed.
constexpr std::size_t kBufferSize = 64 * 1024;
// Error code used for EINVAL, ESPIPE and a Seek origin above `end`; OsErrorToException turns it
// into badSeek.
constexpr LONG kErrorNegativeSeek = 131;

// A write past the process's file-size limit fails with EFBIG, told as ERROR_DISK_FULL, as a
// write to a full disk fails on Windows: the program sees the failure and says so, rather than
// being ended by the limit's signal in the middle of a file. Set once, as the library loads.
[[maybe_unused]] const bool fileSizeLimitSignalIgnored = [] {
  std::signal(SIGXFSZ, SIG_IGN);
  return true;
}();

// True when the folder holding the last path component exists as a directory. A path with no
// slash, or with only a leading one, counts as having a parent; for "/a/b/c.txt" this stats
// "/a/b".
bool ParentExists(const std::string& linuxPath) {
  const std::size_t slash = linuxPath.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;
  struct stat st;
  return stat(linuxPath.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

namespace wv::internal {

// The Windows error for a failed call on a path: a missing file in a missing folder is a bad
// path, as Windows tells them apart.
LONG PathErrno(int errnoValue, const std::string& linuxPath) {
  // Opening "/x/gone/f.txt" while /x/gone is absent gives ENOENT and then ERROR_PATH_NOT_FOUND; a
  // missing file in an existing folder falls through to ERROR_FILE_NOT_FOUND.
  if (errnoValue == ENOENT && !ParentExists(linuxPath)) return ERROR_PATH_NOT_FOUND;
  return CFileException::ErrnoToOsError(errnoValue);
}

// FILETIME counts 100-ns ticks from 1601, so the seconds are shifted by the 11644473600 seconds
// between the two epochs, scaled by 10^7, and nanoseconds/100 are added. tv_sec 0 gives
// 116444736000000000, which is then split into its low and high 32-bit halves.
FILETIME TimespecToFileTime(const timespec& ts) {
  const std::uint64_t v = (static_cast<std::uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull +
                          static_cast<std::uint64_t>(ts.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}

// Read-only means the owner write bit is clear; hidden means a dot name other than "." or "..";
// every non-directory also gets archive.
DWORD AttributesFromStat(const struct stat& st, std::string_view name) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  if (!S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_ARCHIVE;
  return a;
}

}  // namespace wv::internal

// ---- CFileException ----
CFileException::CFileException(int cause, LONG osError, LPCSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

// Codes not listed, including ERROR_DIR_NOT_EMPTY and ERROR_NOT_ENOUGH_MEMORY (which
// ErrnoToOsError can return), become genericException.
int CFileException::OsErrorToException(LONG osError) {
  switch (static_cast<DWORD>(osError)) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case static_cast<DWORD>(kErrorNegativeSeek): return badSeek;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
  }
}

// Zero maps to success and any unlisted errno to ERROR_INVALID_FUNCTION. EFBIG shares
// ERROR_DISK_FULL with ENOSPC, matching the ignored SIGXFSZ above.
LONG CFileException::ErrnoToOsError(int e) {
  switch (e) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EIO: return ERROR_GEN_FAILURE;
    case EINVAL:
    case ESPIPE: return kErrorNegativeSeek;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_FUNCTION;
  }
}

// Two steps, e.g. ENOSPC becomes ERROR_DISK_FULL and then diskFull.
int CFileException::ErrnoToException(int errnoValue) { return OsErrorToException(ErrnoToOsError(errnoValue)); }

void CFileException::ThrowOsError(LONG osError, LPCSTR fileName) {
  // Thrown as a heap pointer, so the handler owns it and must call Delete.
  throw new CFileException(OsErrorToException(osError), osError, fileName);
}

void CFileException::ThrowErrno(int errnoValue, LPCSTR fileName) { ThrowOsError(ErrnoToOsError(errnoValue), fileName); }

void AfxThrowFileException(int cause, LONG osError, LPCSTR fileName) {
  throw new CFileException(cause, osError, fileName);
}

// helpContext is always zeroed. FALSE is returned only for a null buffer or zero size; otherwise
// the cause's sentence is formatted with the file name and TRUE is returned.
BOOL CFileException::GetErrorMessage(LPSTR buffer, UINT bufferMax, PUINT helpContext) const {
  if (helpContext) *helpContext = 0;
  if (buffer == nullptr || bufferMax == 0) return FALSE;
  static const char* const english[] = {
      "No error occurred.",
      "An unspecified error occurred while accessing %s.",
      "%s was not found.",
      "%s contains an incorrect path.",
      "%s could not be opened because there are too many open files.",
      "Access to %s was denied.",
      "An incorrect file handle was associated with %s.",
      "%s could not be removed because it is the current directory.",
      "%s could not be created because the directory is full.",
      "Seek failed on %s.",
      "A hardware I/O error was reported while accessing %s.",
      "A sharing violation occurred while accessing %s.",
      "A locking violation occurred while accessing %s.",
      "Disk full while accessing %s.",
      "An attempt was made to access %s past its end.",
  };
  // Both tables are indexed by cause and must list the causes in the same order, from none through
  // endOfFile.
  static const char* const japanese[] = {
      "エラーは発生していません。",
      "%s へのアクセス中にエラーが発生しました。",
      "%s が見つかりません。",
      "%s のパスが正しくありません。",
      "開いているファイルが多すぎるため %s を開けません。",
      "%s へのアクセスが拒否されました。",
      "%s のファイル ハンドルが正しくありません。",
      "%s は現在のディレクトリなので削除できません。",
      "ディレクトリがいっぱいのため %s を作成できません。",
      "%s のシークに失敗しました。",
      "%s へのアクセス中にハードウェア I/O エラーが発生しました。",
      "%s へのアクセス中に共有違反が発生しました。",
      "%s へのアクセス中にロック違反が発生しました。",
      "%s へのアクセス中にディスクがいっぱいになりました。",
      "%s の終わりを越えてアクセスしようとしました。",
  };
  // A cause outside the tables' range uses the generic sentence instead of indexing past the end.
  const int cause = (m_cause >= 0 && m_cause <= endOfFile) ? m_cause : genericException;
  // The UI language 1041 selects the Japanese table; every other language gets English.
  const bool ja = GetUserDefaultUILanguage() == 1041;
  // With no file name recorded, a plain word for "the file" fills the %s.
  const char* name = m_strFileName.IsEmpty() ? (ja ? "ファイル" : "the file") : m_strFileName.GetString();
  const std::string text = wv::fmt::Format(ja ? japanese[cause] : english[cause], name);
  wv::mbcs::CopyToField(buffer, bufferMax, text);
  return TRUE;
}

// ---- CFile ----
const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull) {}

CFile::CFile(LPCSTR fileName, UINT openFlags) : m_hFile(hFileNull) {
  CFileException error;
  // On failure a heap copy of the filled-in error is thrown, which the caller must Delete.
  if (!Open(fileName, openFlags, &error)) throw new CFileException(error);
}

// Pending text-mode writes are flushed first. Any failure is swallowed, since a destructor must
// not throw, and Abort then closes the descriptor.
CFile::~CFile() {
  if (fd_ >= 0) {
    try {
      FlushWriteBuffer();
    } catch (CException* e) {
      e->Delete();
    }
    Abort();
  }
}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
  // Reopening an open object goes through Abort, so its unflushed writes are discarded, not
  // written.
  if (fd_ >= 0) Abort();
  // Records cause, error code and name in the optional error object and in the thread's last
  // error, then yields FALSE.
  auto fail = [&](LONG osError) {
    if (error) {
      error->m_cause = CFileException::OsErrorToException(osError);
      error->m_lOsError = osError;
      error->m_strFileName = fileName;
    }
    SetLastError(static_cast<DWORD>(osError));
    return FALSE;
  };
  if (fileName == nullptr || *fileName == '\0') return fail(ERROR_PATH_NOT_FOUND);
  const auto linuxPath = wv::ToLinuxPath(fileName);
  if (!linuxPath) return fail(ERROR_PATH_NOT_FOUND);

  int flags = O_CLOEXEC;
  // The low two bits choose the access. modeRead and modeWrite open one way; any other value,
  // including both bits set, opens read-write.
  switch (openFlags & 3) {
    case modeRead:
      flags |= O_RDONLY;
      canRead_ = true;
      canWrite_ = false;
      break;
    case modeWrite:
      flags |= O_WRONLY;
      canRead_ = false;
      canWrite_ = true;
      break;
    default:
      flags |= O_RDWR;
      canRead_ = canWrite_ = true;
      break;
  }
  // modeCreate creates the file and empties it unless modeNoTruncate is also given; without
  // modeCreate a missing file fails. New files get 0666 minus the umask.
  if (openFlags & modeCreate) flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
  const int fd = ::open(linuxPath->c_str(), flags, 0666);
  if (fd < 0) return fail(wv::internal::PathErrno(errno, *linuxPath));
  struct stat st;
  // A read-only open() succeeds on a directory, so fstat rejects it here with access denied, as
  // Windows does.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail(ERROR_ACCESS_DENIED);
  }
  fd_ = fd;
  // The handle is the descriptor plus one: descriptor 0 gives handle 1, so an open file's handle
  // is never zero.
  m_hFile = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(fd) + 1);
  const auto full = wv::FullWindowsPath(fileName);
  // path_ holds the full Windows form when one can be built, else the name as given; GetFilePath
  // and every exception this object throws use it.
  path_ = full ? CString(*full) : CString(fileName);
  // The base Open always starts in binary mode; CStdioFile::Open sets text mode afterwards.
  textMode_ = false;
  readBuffer_.clear();
  readPos_ = 0;
  writeBuffer_.clear();
  atTextEnd_ = false;
  return TRUE;
}

void CFile::CheckOpen() const {
  if (fd_ < 0) throw new CFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, path_);
}

void CFile::ThrowErrno(int errnoValue) const { CFileException::ThrowErrno(errnoValue, path_); }

// After buffered reads the descriptor sits at the end of the read-ahead chunk, past the caller's
// logical position, so this seeks it back. For example, with a 65536-byte chunk from offset 0 and
// readPos_ 10, the descriptor moves from 65536 to 10. Raw reads, writes and truncation need this
// first.
void CFile::DropReadBuffer() {
  if (readBuffer_.empty()) return;
  const ULONGLONG logical = bufferFileOffset_ + readPos_;
  readBuffer_.clear();
  readPos_ = 0;
  if (::lseek(fd_, static_cast<off_t>(logical), SEEK_SET) < 0) ThrowErrno(errno);
}

// write may finish only part of the data, so this loops, retrying on EINTR. On failure the written
// prefix is erased, leaving only unwritten bytes buffered, and the error is thrown.
void CFile::FlushWriteBuffer() {
  std::size_t done = 0;
  while (done < writeBuffer_.size()) {
    const ssize_t n = ::write(fd_, writeBuffer_.data() + done, writeBuffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      writeBuffer_.erase(0, done);
      ThrowErrno(e);
    }
    done += static_cast<std::size_t>(n);
  }
  writeBuffer_.clear();
}

// The chunk's file offset comes from lseek when nothing is buffered. Otherwise it is the end of
// the previous chunk, where that chunk's read left the descriptor. Returns false at end of file,
// with the buffer empty.
bool CFile::FillReadBuffer() {
  off_t offset;
  if (readBuffer_.empty()) {
    offset = ::lseek(fd_, 0, SEEK_CUR);
    if (offset < 0) ThrowErrno(errno);
  } else {
    offset = static_cast<off_t>(bufferFileOffset_ + readBuffer_.size());
  }
  readBuffer_.resize(kBufferSize);
  ssize_t n;
  do {
    n = ::read(fd_, readBuffer_.data(), kBufferSize);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    const int e = errno;
    readBuffer_.clear();
    readPos_ = 0;
    ThrowErrno(e);
  }
  readBuffer_.resize(static_cast<std::size_t>(n));
  readPos_ = 0;
  bufferFileOffset_ = static_cast<ULONGLONG>(offset);
  if (n == 0) {
    // Keep the fd where the logical position is (the end).
    readBuffer_.clear();
    return false;
  }
  return true;
}

int CFile::ReadByte() {
  // Returns -1 at end of file; otherwise the byte as 0..255, advancing the position.
  if (readPos_ >= readBuffer_.size() && !FillReadBuffer()) return -1;
  return static_cast<unsigned char>(readBuffer_[readPos_++]);
}

// Does not advance, but may refill the buffer, which resets readPos_ to 0.
int CFile::PeekByte() {
  if (readPos_ >= readBuffer_.size() && !FillReadBuffer()) return -1;
  return static_cast<unsigned char>(readBuffer_[readPos_]);
}

// Stops when count bytes are produced, at end of file, or at Ctrl-Z. CR LF becomes LF and a lone
// CR is kept: the bytes "a\r\nb" with count 3 give "a\nb".
UINT CFile::ReadText(char* out, UINT count) {
  UINT produced = 0;
  while (produced < count && !atTextEnd_) {
    const int c = ReadByte();
    if (c < 0) break;
    if (c == 0x1A) {
      // Ctrl-Z ends text; leave the position on it.
      --readPos_;
      // Later text reads return nothing until Write or Seek clears this flag.
      atTextEnd_ = true;
      break;
    }
    // If the peek refilled the buffer, readPos_ is now 0 on the '\n', so the increment still skips
    // it.
    if (c == '\r' && PeekByte() == '\n') {
      ++readPos_;
      out[produced++] = '\n';
      continue;
    }
    out[produced++] = static_cast<char>(c);
  }
  return produced;
}

// Each LF gets a CR before it. The buffer is flushed whenever it reaches kBufferSize; the
// remainder waits for the next flush, seek, read or close.
void CFile::WriteText(const char* data, UINT count) {
  for (UINT i = 0; i < count; ++i) {
    if (data[i] == '\n') writeBuffer_.push_back('\r');
    writeBuffer_.push_back(data[i]);
    if (writeBuffer_.size() >= kBufferSize) FlushWriteBuffer();
  }
}

UINT CFile::Read(void* buffer, UINT count) {
  CheckOpen();
  if (count == 0) return 0;
  if (buffer == nullptr) throw new CInvalidArgException;
  if (!canRead_) CFileException::ThrowOsError(ERROR_ACCESS_DENIED, path_);
  // Pending text writes go out first, so a read sees them and starts at the right place.
  FlushWriteBuffer();
  char* out = static_cast<char*>(buffer);
  if (textMode_) return ReadText(out, count);
  UINT done = 0;
  // Buffered bytes first (a CStdioFile in binary mode), then straight from the file.
  while (done < count && readPos_ < readBuffer_.size()) out[done++] = readBuffer_[readPos_++];
  // Realigns the descriptor with the logical position before reading from it directly.
  if (done < count && !readBuffer_.empty()) DropReadBuffer();
  while (done < count) {
    const ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    // A zero-byte read means end of file; the short count is returned without error.
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  CheckOpen();
  if (count == 0) return;
  if (buffer == nullptr) throw new CInvalidArgException;
  if (!canWrite_) CFileException::ThrowOsError(ERROR_ACCESS_DENIED, path_);
  // Discards read-ahead so the bytes land at the logical position, not after the chunk already
  // read.
  DropReadBuffer();
  atTextEnd_ = false;
  if (textMode_) {
    WriteText(static_cast<const char*>(buffer), count);
    return;
  }
  // Binary data is appended and flushed at once, so nothing is left buffered when Write returns.
  writeBuffer_.append(static_cast<const char*>(buffer), count);
  FlushWriteBuffer();
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  CheckOpen();
  FlushWriteBuffer();
  DropReadBuffer();
  atTextEnd_ = false;
  // begin and current map directly and every other value to SEEK_END; values above `end` are then
  // refused with badSeek before any lseek.
  const int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
  if (from > end) CFileException::ThrowOsError(kErrorNegativeSeek, path_);
  const off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  // Seeking before the start fails with EINVAL, which maps through kErrorNegativeSeek to badSeek.
  if (r < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const {
  CheckOpen();
  // With read-ahead, the logical position is the chunk's offset plus readPos_. Otherwise it is the
  // descriptor's position plus pending text writes, which will land there.
  if (!readBuffer_.empty()) return bufferFileOffset_ + readPos_;
  const off_t r = ::lseek(fd_, 0, SEEK_CUR);
  if (r < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(r) + writeBuffer_.size();
}

ULONGLONG CFile::GetLength() const {
  CheckOpen();
  struct stat st;
  if (fstat(fd_, &st) != 0) ThrowErrno(errno);
  // Pending buffered writes may extend the file.
  ULONGLONG size = static_cast<ULONGLONG>(st.st_size);
  if (!writeBuffer_.empty()) {
    const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    // A 10-byte file with the descriptor at 8 and 5 pending bytes reports 13.
    if (pos >= 0) size = std::max<ULONGLONG>(size, static_cast<ULONGLONG>(pos) + writeBuffer_.size());
  }
  return size;
}

// Needs write access. Flushing and dropping read-ahead come before truncation; the position itself
// is not moved.
void CFile::SetLength(ULONGLONG length) {
  CheckOpen();
  if (!canWrite_) CFileException::ThrowOsError(ERROR_ACCESS_DENIED, path_);
  FlushWriteBuffer();
  DropReadBuffer();
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) ThrowErrno(errno);
}

void CFile::Flush() {
  // Does nothing on a closed file rather than throwing.
  if (fd_ < 0) return;
  FlushWriteBuffer();
}

// If the flush fails, the descriptor is still closed and the handle reset before the flush's
// exception is rethrown. A close() error is thrown only after the same reset, so the object counts
// as closed either way.
void CFile::Close() {
  if (fd_ < 0) return;
  int error = 0;
  try {
    FlushWriteBuffer();
  } catch (CException*) {
    ::close(fd_);
    fd_ = -1;
    m_hFile = hFileNull;
    throw;
  }
  if (::close(fd_) != 0) error = errno;
  fd_ = -1;
  m_hFile = hFileNull;
  readBuffer_.clear();
  readPos_ = 0;
  if (error) ThrowErrno(error);
}

// Never throws, and discards any pending writes.
void CFile::Abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  m_hFile = hFileNull;
  readBuffer_.clear();
  readPos_ = 0;
  writeBuffer_.clear();
}

CString CFile::GetFileName() const { return CString(wv::mbcs::SplitPath(path_.view()).fileName); }
CString CFile::GetFileTitle() const { return CString(wv::mbcs::FileTitle(path_.view())); }
CString CFile::GetFilePath() const { return path_; }

namespace {

// The attribute byte keeps only the low 8 bits of AttributesFromStat, and the full name is the
// Windows path.
BOOL FillStatus(const struct stat& st, const std::string& windowsPath, CFileStatus& status) {
  std::memset(&status, 0, sizeof(status));
  status.m_ctime = wv::internal::TimespecToFileTime(st.st_ctim);
  status.m_mtime = wv::internal::TimespecToFileTime(st.st_mtim);
  status.m_atime = wv::internal::TimespecToFileTime(st.st_atim);
  status.m_size = static_cast<ULONGLONG>(st.st_size);
  const std::string name = wv::mbcs::SplitPath(windowsPath).fileName;
  status.m_attribute = static_cast<BYTE>(wv::internal::AttributesFromStat(st, name) & 0xFF);
  wv::mbcs::CopyToField(status.m_szFullName, windowsPath);
  return TRUE;
}

}  // namespace

BOOL CFile::GetStatus(CFileStatus& status) const {
  // A closed file or failed fstat gives FALSE, not an exception.
  if (fd_ < 0) return FALSE;
  struct stat st;
  if (fstat(fd_, &st) != 0) return FALSE;
  return FillStatus(st, path_.str(), status);
}

// Needs both the Linux form and the full Windows form of the name. stat follows links, so a link
// reports its target.
BOOL CFile::GetStatus(LPCSTR fileName, CFileStatus& status) {
  if (fileName == nullptr) return FALSE;
  const auto linuxPath = wv::ToLinuxPath(fileName);
  const auto full = wv::FullWindowsPath(fileName);
  struct stat st;
  if (!linuxPath || !full || stat(linuxPath->c_str(), &st) != 0) return FALSE;
  return FillStatus(st, *full, status);
}

void CFile::Rename(LPCSTR oldName, LPCSTR newName) {
  // MoveFile's last error becomes the exception, which names the old path.
  if (!MoveFile(oldName, newName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), oldName);
}

void CFile::Remove(LPCSTR fileName) {
  if (!DeleteFile(fileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), fileName);
}

// ---- CStdioFile ----
CStdioFile::CStdioFile(LPCSTR fileName, UINT openFlags) {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) throw new CFileException(error);
}

BOOL CStdioFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
  // The text and binary flags are removed before the base open; the file is in text mode unless
  // typeBinary is given.
  if (!CFile::Open(fileName, openFlags & ~static_cast<UINT>(typeText | typeBinary), error)) return FALSE;
  textMode_ = (openFlags & typeBinary) == 0;
  return TRUE;
}

// Keeps the '\n' and stores at most bufferMax-1 bytes plus the terminator, returning nullptr when
// nothing was read. With bufferMax 4 and the line "abcdef\n", this returns "abc" and the next call
// continues at "def".
LPSTR CStdioFile::ReadString(LPSTR buffer, UINT bufferMax) {
  CheckOpen();
  if (buffer == nullptr || bufferMax == 0) return nullptr;
  FlushWriteBuffer();
  UINT n = 0;
  while (n + 1 < bufferMax) {
    const int got = NextLineByte();
    if (got < 0) break;
    const char c = static_cast<char>(got);
    buffer[n++] = c;
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return n == 0 ? nullptr : buffer;
}

// The '\n' is dropped. FALSE comes back only when no byte was read, so a bare "\n" gives TRUE with
// an empty line, and a last line without a newline still gives TRUE.
BOOL CStdioFile::ReadString(CString& line) {
  CheckOpen();
  FlushWriteBuffer();
  std::string text;
  bool any = false;
  while (true) {
    const int got = NextLineByte();
    if (got < 0) break;
    const char c = static_cast<char>(got);
    any = true;
    if (c == '\n') break;
    text.push_back(c);
  }
  line = std::move(text);
  return any ? TRUE : FALSE;
}

// Read access is checked on each byte. Binary mode returns raw bytes, so a CR before an LF stays
// in the line.
int CStdioFile::NextLineByte() {
  if (!canRead_) CFileException::ThrowOsError(ERROR_ACCESS_DENIED, path_);
  if (!textMode_) return ReadByte();
  char c;
  return ReadText(&c, 1) == 1 ? static_cast<unsigned char>(c) : -1;
}

// The length comes from strlen, and the text goes through Write, so text mode's LF to CR LF
// translation applies.
void CStdioFile::WriteString(LPCSTR text) {
  if (text == nullptr) throw new CInvalidArgException;
  CFile::Write(text, static_cast<UINT>(std::strlen(text)));
}
