// A disk that fills up, for the tests of failed writes: while a FileSizeLimit lives no file of
// this process grows past the limit. The platform's file layer ignores SIGXFSZ, so a write past
// it fails (EFBIG, told as ERROR_DISK_FULL) as on a full disk, and the process goes on.
#pragma once

#include <sys/resource.h>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    rlimit limited = before_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
};
