// Starts a program file as the shell's default action does, without a shell: the program
// gets the parameter text as its one argument, untouched, so nothing in it is interpreted.
#pragma once

#include <sys/types.h>

#include <string>

// The shell's answers below 32.
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;

struct ShellStartResult {
  int code = 0;       // above 32: started; otherwise one of the SE_ERR_ codes
  pid_t process = 0;  // the started program, when it started
};

// `windowsPath` is a Windows path of the platform (CP932); an empty parameter passes no argument.
ShellStartResult ShellOpenProgram(const std::string& windowsPath, const std::string& parameter);
