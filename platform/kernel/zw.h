// Registry calls of the kernel stand-in over the platform's settings store.
//
// Kernel paths begin with "\Registry\Machine\" (the local-machine hive) or
// "\Registry\User\"; names compare case-insensitively. Handles are closed with ZwClose.
#pragma once

#include "platform/base/registry.h"  // value types and access rights
#include "platform/kernel/kernel_types.h"

enum KEY_VALUE_INFORMATION_CLASS {
  KeyValueBasicInformation = 0,
  KeyValueFullInformation = 1,
  KeyValuePartialInformation = 2
};
enum KEY_INFORMATION_CLASS { KeyBasicInformation = 0 };

struct KEY_VALUE_PARTIAL_INFORMATION {
  ULONG TitleIndex;
  ULONG Type;
  ULONG DataLength;
  UCHAR Data[1];
};
using PKEY_VALUE_PARTIAL_INFORMATION = KEY_VALUE_PARTIAL_INFORMATION*;
#define KS_KEY_VALUE_PARTIAL_HEADER 12u  // bytes before Data

struct KEY_BASIC_INFORMATION {
  LARGE_INTEGER LastWriteTime;
  ULONG TitleIndex;
  ULONG NameLength;  // bytes
  WCHAR Name[1];
};
using PKEY_BASIC_INFORMATION = KEY_BASIC_INFORMATION*;
#define KS_KEY_BASIC_HEADER 16u  // bytes before Name

NTSTATUS ZwOpenKey(PHANDLE key, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes);
NTSTATUS ZwCreateKey(PHANDLE key, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes, ULONG titleIndex,
                     PUNICODE_STRING className, ULONG createOptions, PULONG disposition);
NTSTATUS ZwDeleteKey(HANDLE key);
NTSTATUS ZwSetValueKey(HANDLE key, PUNICODE_STRING valueName, ULONG titleIndex, ULONG type, PVOID data, ULONG dataSize);
// Answers STATUS_BUFFER_TOO_SMALL (nothing written) or STATUS_BUFFER_OVERFLOW (header
// written) with the needed size in resultLength when the buffer is too short.
NTSTATUS ZwQueryValueKey(HANDLE key, PUNICODE_STRING valueName, KEY_VALUE_INFORMATION_CLASS informationClass,
                         PVOID information, ULONG length, PULONG resultLength);
NTSTATUS ZwEnumerateKey(HANDLE key, ULONG index, KEY_INFORMATION_CLASS informationClass, PVOID information,
                        ULONG length, PULONG resultLength);
