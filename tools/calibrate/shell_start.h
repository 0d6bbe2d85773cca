// Starts a program file as the shell's default action does, without a shell: the program
// gets the parameter text as its one argument, untouched, so nothing in it is interpreted.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/shell/shellapi.h"  // the shell's answers below 32

struct ShellStartResult {
  int code = 0;       // above 32: started; otherwise one of the SE_ERR_ codes
  pid_t process = 0;  // the started program, when it started
};

// `windowsPath` is a Windows path of the platform (CP932); an empty parameter passes no argument.
ShellStartResult ShellOpenProgram(const std::string& windowsPath, const std::string& parameter);
