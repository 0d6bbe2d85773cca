// The platform root, the emulated Windows drive, CFile/CStdioFile/CFileException, CFileFind
// and the Win32 file calls.
//
// Platform root: one folder that holds the emulated Windows drive, the settings store and the
// printer spool. It is $WV_PLATFORM_ROOT when set, else $XDG_DATA_HOME/vodozedu, else
// ~/.local/share/vodozedu; tests get a private one from CTest or call wv::SetPlatformRoot.
//
//   <root>/drive_c/                  C:\   (Program Files, Windows, Windows\System32, Windows\Temp)
//   <root>/registry.txt              the settings store (registry.h)
//   <root>/spool/                    the printer spool
//
// Windows paths (CP932, '\\' or '/') map to Linux paths (UTF-8):
//   "C:\..."  -> <root>/drive_c/...    (other letters A-Y: <root>/drive_<letter>/...)
//   "Z:\..."  -> /...                  (the Linux file system, so every Linux path has a name)
//   "\..."    -> the current directory's drive; relative paths -> the current directory.
// Each component is matched case-insensitively against the names that exist; a component that
// does not exist keeps its spelling. "." and ".." are resolved by name and ".." never climbs
// above a drive's root. A Linux path (UTF-8) maps back by the same rules (wv::ToWindowsPath).
// Text mode (CStdioFile unless opened with typeBinary): LF becomes CR LF on write, CR LF becomes LF on
// read, Ctrl-Z (0x1A) ends the text on read, and positions are byte offsets in the file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/cstring.h"
#include "platform/base/exceptions.h"
#include "platform/base/wintypes.h"

namespace wv {

// The platform root (Linux path, created with its folders on first use).
std::string PlatformRoot();
// Replaces the platform root for this process (tests); "" returns to the environment's choice.
// Reloads the settings store from the new root.
void SetPlatformRoot(const std::string& linuxPath);
std::string PrinterSpoolDirectory();

// Windows path -> Linux path; nullopt for a path that cannot be mapped (bad drive, UNC path,
// CP932 that does not convert, empty).
std::optional<std::string> ToLinuxPath(std::string_view windowsPath);
// Linux path -> Windows path (CP932); nullopt when the name does not convert to CP932.
std::optional<std::string> ToWindowsPath(std::string_view linuxPath);
// Absolute, normalised Windows form of a path ("C:\\Dir\\File"), without touching the disk.
std::optional<std::string> FullWindowsPath(std::string_view windowsPath);
// The program file (Linux path) and its folder.
std::string ProgramPath();
std::string ProgramDirectory();

}  // namespace wv

// ---- File exceptions ----
class CFileException : public CException {
 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };
  explicit CFileException(int cause = none, LONG osError = -1, LPCSTR fileName = nullptr);
  BOOL GetErrorMessage(LPSTR buffer, UINT bufferMax, PUINT helpContext = nullptr) const override;

  // The cause for a Windows error code / a Linux errno.
  static int OsErrorToException(LONG osError);
  static int ErrnoToException(int errnoValue);
  // The Windows error code for a Linux errno.
  static LONG ErrnoToOsError(int errnoValue);
  [[noreturn]] static void ThrowOsError(LONG osError, LPCSTR fileName = nullptr);
  [[noreturn]] static void ThrowErrno(int errnoValue, LPCSTR fileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCSTR fileName = nullptr);

// ---- CFile ----
struct CFileStatus {
  FILETIME m_ctime;  // in MFC these are CTime; FILETIME here
  FILETIME m_mtime;
  FILETIME m_atime;
  ULONGLONG m_size;
  BYTE m_attribute;
  char m_szFullName[MAX_PATH];
};

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile();
  // Opens or throws a CFileException*.
  CFile(LPCSTR fileName, UINT openFlags);
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // FALSE on failure, with the cause in *error when given (never throws).
  virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
  // Closes; throws a CFileException* when pending data cannot be written.
  virtual void Close();
  // Closes and ignores every error.
  virtual void Abort();
  // Read returns the bytes read (fewer at the end); Write writes all or throws.
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG length);
  virtual void Flush();

  virtual CString GetFileName() const;   // "name.ext"
  virtual CString GetFileTitle() const;  // "name"
  virtual CString GetFilePath() const;   // as given to Open, made absolute
  BOOL GetStatus(CFileStatus& status) const;
  static BOOL GetStatus(LPCSTR fileName, CFileStatus& status);
  static void Rename(LPCSTR oldName, LPCSTR newName);
  static void Remove(LPCSTR fileName);

  bool IsOpen() const { return fd_ >= 0; }
  // The Linux descriptor (for layers that need it), -1 when closed.
  int LinuxDescriptor() const { return fd_; }

  static const HANDLE hFileNull;
  HANDLE m_hFile;

 protected:
  // Text-mode translation is done here for CStdioFile and for typeText.
  bool textMode_ = false;
  bool canRead_ = false;
  bool canWrite_ = false;
  int fd_ = -1;
  CString path_;
  // Read buffer: bytes of the file from bufferFileOffset_ on, consumed up to readPos_.
  std::string readBuffer_;
  std::size_t readPos_ = 0;
  ULONGLONG bufferFileOffset_ = 0;
  bool atTextEnd_ = false;  // Ctrl-Z seen in text mode
  std::string writeBuffer_;

  void CheckOpen() const;
  void DropReadBuffer();
  void FlushWriteBuffer();
  // Raw reads: fills readBuffer_; false at the end of the file.
  bool FillReadBuffer();
  int ReadByte();  // -1 at end
  int PeekByte();  // -1 at end
  UINT ReadText(char* out, UINT count);
  void WriteText(const char* data, UINT count);
  [[noreturn]] void ThrowErrno(int errnoValue) const;
};

class CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  // Opens or throws; text mode unless typeBinary is given.
  CStdioFile(LPCSTR fileName, UINT openFlags);
  BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr) override;

  // Reads up to bufferMax-1 bytes, stopping after a newline (kept); nullptr at the end.
  virtual LPSTR ReadString(LPSTR buffer, UINT bufferMax);
  // Reads a line without its newline; FALSE at the end when nothing was read.
  virtual BOOL ReadString(CString& line);
  virtual void WriteString(LPCSTR text);

 private:
  // The next byte of a line (after text translation), -1 at the end.
  int NextLineByte();
};

// ---- CFileFind ----
class CFileFind {
 public:
  CFileFind();
  virtual ~CFileFind();
  CFileFind(const CFileFind&) = delete;
  CFileFind& operator=(const CFileFind&) = delete;
  // Pattern "dir\\*.ext" (default "*.*"); TRUE when something matches. Then call FindNextFile
  // once before reading the first match, as in MFC.
  BOOL FindFile(LPCSTR pattern = nullptr, DWORD flags = 0);
  // TRUE while more matches follow the one it moves to.
  BOOL FindNextFile();
  void Close();
  CString GetFileName() const;
  CString GetFilePath() const;
  CString GetFileTitle() const;
  CString GetRoot() const;
  ULONGLONG GetLength() const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;
  BOOL IsReadOnly() const;
  BOOL MatchesMask(DWORD mask) const;

 private:
  struct Impl;
  Impl* impl_;
};

// ---- Win32 file calls ----
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
using WIN32_FIND_DATAA = WIN32_FIND_DATA;
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;
using PWIN32_FIND_DATA = WIN32_FIND_DATA*;

// Patterns use '*' and '?' and match case-insensitively; "*.*" matches every name. Names that
// have no CP932 form are skipped. "." and ".." are listed as Windows lists them.
HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data);
BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data);
BOOL FindClose(HANDLE find);

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectory(LPCSTR path);
BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL failIfExists);
BOOL MoveFile(LPCSTR existing, LPCSTR target);
BOOL DeleteFile(LPCSTR path);
// Read-only maps to the owner's write permission; other attributes are not kept.
DWORD GetFileAttributes(LPCSTR path);
BOOL SetFileAttributes(LPCSTR path, DWORD attributes);

// Buffer-filling calls return the length without the terminator, or the size needed
// (terminator included) when the buffer is too small, or 0 on failure.
UINT GetWindowsDirectory(LPSTR buffer, UINT size);  // "C:\\Windows"
UINT GetSystemDirectory(LPSTR buffer, UINT size);   // "C:\\Windows\\System32"
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);
DWORD GetCurrentDirectory(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectory(LPCSTR path);
DWORD GetTempPath(DWORD size, LPSTR buffer);  // "C:\\Windows\\Temp\\"
UINT GetTempFileName(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR tempFileName);
DWORD GetFullPathName(LPCSTR fileName, DWORD size, LPSTR buffer, LPSTR* filePart);
BOOL PathFileExists(LPCSTR path);
