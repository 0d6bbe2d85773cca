/*
 * Tests the emulated Windows file layer. Each test runs in a fresh ScopedPlatformRoot in which
 * SetUp first creates C:\Work. The tests cover text-mode line-end and Ctrl-Z translation, binary
 * reads, writes and seeks, the CFileException causes of failed opens, FindFirstFile and CFileFind,
 * and copy, delete, attribute and folder calls. They also cover a write that fails on a full disk,
 * simulated with FileSizeLimit, and the Windows folder queries. ReadLinux reads the backing Linux
 * file untranslated, so the tests can check the bytes that really land on disk.
 */
#include "platform/base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/testing/file_size_limit.h"
#include "platform/base/testing/temp_root.h"

namespace {

std::string ReadLinux(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class FilesTest : public ::testing::Test {
 protected:
  // root_ is constructed before SetUp runs, so C:\Work is made inside the fresh root. A failure
  // here stops the test.
  void SetUp() override { ASSERT_TRUE(CreateDirectory("C:\\Work", nullptr)); }
  // Dereferences the optional unchecked, so the path must map to a Linux path.
  std::string Linux(const char* windowsPath) { return *wv::ToLinuxPath(windowsPath); }
  wv::testing::ScopedPlatformRoot root_;
};

TEST_F(FilesTest, TextModeTurnsLineEndsAndKeepsBytePositions) {
  {
    CStdioFile f("C:\\Work\\export.txt", CFile::modeCreate | CFile::modeWrite);
    f.WriteString("ab\n");
    // "ab\n" goes to disk as "ab\r\n", four bytes.
    EXPECT_EQ(f.GetPosition(), 4u);  // a byte position on disk, CR included
    f.WriteString("cd\r\n");         // what the exports write: CR CR LF on disk
    f.WriteString("波形\rend");
    f.Close();
  }
  EXPECT_EQ(ReadLinux(Linux("C:\\Work\\export.txt")), "ab\r\ncd\r\r\n波形\rend");

  CStdioFile f("C:\\Work\\export.txt", CFile::modeRead);
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(f.GetPosition(), 4u);
  ASSERT_TRUE(f.ReadString(line));
  // Only the final CR LF of "cd\r\r\n" becomes the line end, so the extra CR stays in the line.
  EXPECT_EQ(line, "cd\r");
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "波形\rend");
  EXPECT_FALSE(f.ReadString(line));
  // At end of file ReadString returns false and also empties the line.
  EXPECT_TRUE(line.IsEmpty());

  f.Seek(4, CFile::begin);
  char buffer[4];
  EXPECT_STREQ(f.ReadString(buffer, sizeof(buffer)), "cd\r");  // cut at the buffer's size
  // The buffer form keeps the translated '\n' that the CString form strips.
  EXPECT_STREQ(f.ReadString(buffer, sizeof(buffer)), "\n");
  f.SeekToBegin();
  char raw[5] = {};
  EXPECT_EQ(f.Read(raw, 4), 4u);  // Read translates too
  // Four delivered bytes cover five on disk, "ab\r\nc".
  EXPECT_STREQ(raw, "ab\nc");
}

TEST_F(FilesTest, TextModeHandlesBufferEdgesAndCtrlZ) {
  // 65535 'a's put the CR at the last byte of the first 64 KiB and the LF at the first byte after
  // it.
  std::string big(64 * 1024 - 1, 'a');
  big +=
      "\r\nz\x1A"
      "after";
  {
    // CFile writes the bytes untranslated, so the Ctrl-Z and the CR LF land on disk as given.
    CFile f("C:\\Work\\big.txt", CFile::modeCreate | CFile::modeWrite);
    f.Write(big.data(), static_cast<UINT>(big.size()));
  }
  CStdioFile f("C:\\Work\\big.txt", CFile::modeRead | CFile::typeText);
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line.GetLength(), 64 * 1024 - 1);  // CR LF split across the read buffer
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "z");  // Ctrl-Z ends the text
  // The text after Ctrl-Z is never returned.
  EXPECT_FALSE(f.ReadString(line));

  // A lone CR at the very end of a file stays a CR.
  {
    CFile cr("C:\\Work\\cr.txt", CFile::modeCreate | CFile::modeWrite);
    cr.Write("x\r", 2);
  }
  CStdioFile crText("C:\\Work\\cr.txt", CFile::modeRead);
  ASSERT_TRUE(crText.ReadString(line));
  EXPECT_EQ(line, "x\r");
  EXPECT_FALSE(crText.ReadString(line));

  // typeBinary turns off line-end translation and the Ctrl-Z end, so Seek(-6, end) lands on the
  // Ctrl-Z and it reads back with the rest.
  CStdioFile binary("C:\\Work\\big.txt", CFile::modeRead | CFile::typeBinary);
  binary.Seek(-6, CFile::end);
  ASSERT_TRUE(binary.ReadString(line));
  EXPECT_EQ(line,
            "\x1A"
            "after");
}

TEST_F(FilesTest, BinaryFileOperations) {
  CFile f;
  // Opened with a lowercase drive and folder. GetFilePath gives back the drive in uppercase and
  // the rest as written.
  ASSERT_TRUE(f.Open("c:\\work\\DATA.WAD", CFile::modeCreate | CFile::modeReadWrite));
  const char block[] = "0123456789";
  f.Write(block, 10);
  EXPECT_EQ(f.GetLength(), 10u);
  EXPECT_EQ(f.Seek(-3, CFile::end), 7u);
  char three[3];
  EXPECT_EQ(f.Read(three, 3), 3u);
  EXPECT_EQ(std::string(three, 3), "789");
  // Reading at the end returns 0 bytes rather than throwing.
  EXPECT_EQ(f.Read(three, 3), 0u);
  f.SetLength(4);
  EXPECT_EQ(f.GetLength(), 4u);
  EXPECT_EQ(f.GetFileName(), "DATA.WAD");
  EXPECT_EQ(f.GetFileTitle(), "DATA");
  EXPECT_EQ(f.GetFilePath(), "C:\\work\\DATA.WAD");
  CFileStatus status;
  EXPECT_TRUE(f.GetStatus(status));
  EXPECT_EQ(status.m_size, 4u);
  // Seek before the start throws a heap-allocated CFileException*, which Delete frees. It is
  // rethrown as an int so EXPECT_THROW has a type to match.
  EXPECT_THROW(
      {
        try {
          f.Seek(-100, CFile::begin);
        } catch (CFileException* e) {
          EXPECT_EQ(e->m_cause, CFileException::badSeek);
          e->Delete();
          throw 1;
        }
      },
      int);
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  // The lookup ignores case, and m_szFullName echoes the name as passed.
  EXPECT_TRUE(CFile::GetStatus("C:\\Work\\data.wad", status));
  EXPECT_STREQ(status.m_szFullName, "C:\\Work\\data.wad");
}

struct CauseCase {
  const char* path;
  UINT flags;
  int cause;
};

TEST_F(FilesTest, OpenFailuresCarryTheWindowsCause) {
  { CFile ro("C:\\Work\\readonly.txt", CFile::modeCreate | CFile::modeWrite); }
  ASSERT_TRUE(SetFileAttributes("C:\\Work\\readonly.txt", FILE_ATTRIBUTE_READONLY));
  // Root ignores the read-only bit, so for root that open is expected to succeed.
  const bool root = geteuid() == 0;  // root ignores file permissions
  const CauseCase cases[] = {
      {"C:\\Work\\missing.txt", CFile::modeRead, CFileException::fileNotFound},
      {"C:\\NoSuchFolder\\x.txt", CFile::modeRead, CFileException::badPath},
      {"C:\\NoSuchFolder\\x.txt", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
      {"C:\\Work", CFile::modeRead, CFileException::accessDenied},
      {"C:\\Work\\bad|name.txt", CFile::modeRead, CFileException::badPath},
      {"", CFile::modeRead, CFileException::badPath},
      {"C:\\Work\\readonly.txt", CFile::modeWrite, root ? CFileException::none : CFileException::accessDenied},
  };
  for (const CauseCase& c : cases) {
    SCOPED_TRACE(c.path);
    CFile f;
    CFileException error;
    const BOOL opened = f.Open(c.path, c.flags, &error);
    if (c.cause == CFileException::none) {
      EXPECT_TRUE(opened);
      continue;
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(error.m_cause, c.cause);
    EXPECT_EQ(error.m_strFileName, c.path);
  }
  try {
    // The constructor form throws on failure instead of returning FALSE. The message names the
    // file.
    CStdioFile f("C:\\Work\\missing.txt", CFile::modeRead);
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e->m_lOsError, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    char message[256];
    EXPECT_TRUE(e->GetErrorMessage(message, sizeof(message)));
    EXPECT_NE(std::string(message).find("missing.txt"), std::string::npos);
    e->Delete();
  }
  EXPECT_EQ(CFileException::ErrnoToException(ENOSPC), CFileException::diskFull);
  EXPECT_EQ(CFileException::ErrnoToException(EMFILE), CFileException::tooManyOpenFiles);
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_SHARING_VIOLATION), CFileException::sharingViolation);
  EXPECT_EQ(CFileException::OsErrorToException(12345), CFileException::genericException);
  SetFileAttributes("C:\\Work\\readonly.txt", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FilesTest, WrongDirectionAndClosedFilesThrow) {
  CFile f("C:\\Work\\w.bin", CFile::modeCreate | CFile::modeWrite);
  char c;
  try {
    // A write-only file refuses reads with accessDenied, and a closed file refuses writes with
    // invalidFile.
    f.Read(&c, 1);
    ADD_FAILURE();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::accessDenied);
    e->Delete();
  }
  f.Close();
  try {
    f.Write("x", 1);
    ADD_FAILURE();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::invalidFile);
    e->Delete();
  }
}

std::vector<std::string> Find(const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(data.cFileName);
  } while (FindNextFile(h, &data));
  // The loop must end because the listing ran out, not because of some other error.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  FindClose(h);
  return names;
}

TEST_F(FilesTest, FindFilesByPattern) {
  for (const char* name : {"C:\\Work\\A.TXT", "C:\\Work\\b.txt", "C:\\Work\\c.dat", "C:\\Work\\表.txt"}) {
    CFile f(name, CFile::modeCreate | CFile::modeWrite);
  }
  CreateDirectory("C:\\Work\\Sub", nullptr);
  EXPECT_EQ(Find("C:\\Work\\*.txt"), (std::vector<std::string>{"A.TXT", "b.txt", "表.txt"}));
  // Both the folder and the pattern match without regard to case.
  EXPECT_EQ(Find("C:\\WORK\\?.DAT"), (std::vector<std::string>{"c.dat"}));
  EXPECT_EQ(Find("C:\\Work\\*.*").size(), 7u);  // ".", ".." and five entries
  EXPECT_EQ(Find("C:\\Work\\*.*")[0], ".");
  // A name without wildcards finds the one entry and returns it in its stored case.
  EXPECT_EQ(Find("C:\\Work\\sub"), (std::vector<std::string>{"Sub"}));

  WIN32_FIND_DATA data;
  EXPECT_EQ(FindFirstFile("C:\\Work\\*.xyz", &data), INVALID_HANDLE_VALUE);
  // No match in an existing folder gives ERROR_FILE_NOT_FOUND, while a missing folder gives
  // ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFile("C:\\Nowhere\\*.*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  HANDLE h = FindFirstFile("C:\\Work\\Sub", &data);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);

  CFileFind finder;
  std::vector<std::string> files;
  BOOL more = finder.FindFile("C:\\Work\\*.*");
  while (more) {
    // FindNextFile loads the next entry even when it returns FALSE for the last one, so the body
    // still handles that entry before the loop ends.
    more = finder.FindNextFile();
    if (finder.IsDots() || finder.IsDirectory()) continue;
    files.push_back(finder.GetFilePath().str());
  }
  // Four files remain after skipping ".", ".." and Sub.
  EXPECT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0], "C:\\Work\\A.TXT");
}

TEST_F(FilesTest, CopyDeleteAttributesAndFolders) {
  {
    CStdioFile f("C:\\Work\\src.txt", CFile::modeCreate | CFile::modeWrite);
    f.WriteString("data\n");
  }
  EXPECT_TRUE(CopyFile("C:\\Work\\src.txt", "C:\\Work\\dst.txt", TRUE));
  EXPECT_FALSE(CopyFile("C:\\Work\\src.txt", "C:\\Work\\dst.txt", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // DST.txt names the same file as dst.txt, so FALSE overwrites it. The CR LF shows the text-mode
  // write from src.txt.
  EXPECT_TRUE(CopyFile("C:\\Work\\src.txt", "C:\\Work\\DST.txt", FALSE));
  EXPECT_EQ(ReadLinux(Linux("C:\\Work\\dst.txt")), "data\r\n");
  EXPECT_FALSE(CopyFile("C:\\Work\\none.txt", "C:\\Work\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  EXPECT_EQ(GetFileAttributes("C:\\Work\\dst.txt") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(GetFileAttributes("C:\\Work") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributes("C:\\Work\\none"), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(SetFileAttributes("C:\\Work\\dst.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_NE(GetFileAttributes("C:\\Work\\dst.txt") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_FALSE(DeleteFile("C:\\Work\\dst.txt"));  // Windows refuses read-only files
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  SetFileAttributes("C:\\Work\\dst.txt", FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFile("C:\\Work\\dst.txt"));
  // DeleteFile refuses a folder, and CreateDirectory does not make the missing C:\A.
  EXPECT_FALSE(DeleteFile("C:\\Work"));

  EXPECT_FALSE(CreateDirectory("C:\\Work", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectory("C:\\A\\B", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(MoveFile("C:\\Work\\src.txt", "C:\\Work\\moved.txt"));
  EXPECT_FALSE(PathFileExists("C:\\Work\\src.txt"));
  CFile::Rename("C:\\Work\\moved.txt", "C:\\Work\\renamed.txt");
  CFile::Remove("C:\\Work\\renamed.txt");
  EXPECT_FALSE(PathFileExists("C:\\Work\\renamed.txt"));
  // Succeeds only because every file in C:\Work has been deleted or moved away by now.
  EXPECT_TRUE(RemoveDirectory("C:\\Work"));
}

// A write past the process's file-size limit fails as on a full disk: the program is not ended
// by the limit's signal, and the caller is told ERROR_DISK_FULL (a copy leaves no part behind).
TEST_F(FilesTest, AWritePastTheFileSizeLimitFailsAsOnAFullDisk) {
  // The 256 KiB source is written through its Linux path before the limit takes effect.
  std::ofstream(Linux("C:\\Work\\big.bin")) << std::string(256 * 1024, 'x');
  {
    // The 64 KiB limit holds until the end of this block, so the root can still be cleaned up
    // afterwards.
    FileSizeLimit full(64 * 1024);
    EXPECT_FALSE(CopyFile("C:\\Work\\big.bin", "C:\\Work\\copy.bin", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_FALSE(PathFileExists("C:\\Work\\copy.bin"));
    CFile file("C:\\Work\\written.bin", CFile::modeCreate | CFile::modeWrite);
    const std::string block(128 * 1024, 'y');
    try {
      file.Write(block.data(), static_cast<UINT>(block.size()));
      // The write may be buffered, so Flush is included for the failure to surface at one or the
      // other.
      file.Flush();
      ADD_FAILURE() << "the write past the limit succeeded";
    } catch (CFileException* e) {
      EXPECT_EQ(e->m_cause, CFileException::diskFull);
      EXPECT_EQ(e->m_lOsError, static_cast<LONG>(ERROR_DISK_FULL));
      e->Delete();
    }
  }
}

TEST_F(FilesTest, WindowsFoldersAndBufferRules) {
  char buffer[MAX_PATH];
  EXPECT_EQ(GetWindowsDirectory(buffer, MAX_PATH), 10u);
  EXPECT_STREQ(buffer, "C:\\Windows");
  // A successful call returns the length without the terminator (19). A buffer too small returns
  // the length with it (20).
  EXPECT_EQ(GetSystemDirectory(buffer, 5), 20u);  // too small: the size needed
  EXPECT_EQ(GetSystemDirectory(buffer, MAX_PATH), 19u);
  EXPECT_TRUE(PathFileExists(buffer));  // the system folder exists in the root
  EXPECT_GT(GetTempPath(MAX_PATH, buffer), 0u);
  char temp[MAX_PATH];
  // With 0 as the unique number, GetTempFileName creates the file itself, which is why it already
  // exists.
  const UINT unique = GetTempFileName(buffer, "WVT", 0, temp);
  EXPECT_NE(unique, 0u);
  EXPECT_TRUE(PathFileExists(temp));
  DeleteFile(temp);
  LPSTR filePart = nullptr;
  // The ".." is resolved, and filePart points into buffer at the file name.
  EXPECT_GT(GetFullPathName("C:\\Work\\..\\x.txt", MAX_PATH, buffer, &filePart), 0u);
  EXPECT_STREQ(buffer, "C:\\x.txt");
  ASSERT_NE(filePart, nullptr);
  EXPECT_STREQ(filePart, "x.txt");
}

}  // namespace
