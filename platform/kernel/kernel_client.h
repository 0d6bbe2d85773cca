// The user-mode device calls of a program whose kernel is the shared host (kernel_sharing.h).
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/user_io.h"

namespace ks::remote {

bool Active();
std::vector<std::u16string> ListInterfaces(const GUID& interfaceClass);
std::u16string Describe(const std::u16string& symbolicLink);
KS_HANDLE Create(const std::u16string& symbolicLink, bool is32bitProcess);
BOOL Control(KS_HANDLE handle, ULONG ioControlCode, const void* inBuffer, ULONG inLength, void* outBuffer,
             ULONG outLength, ULONG* bytesReturned, KS_OVERLAPPED* overlapped);
BOOL ControlBatch(KS_HANDLE handle, KS_CONTROL_REQUEST* requests, ULONG count);
BOOL Cancel(KS_HANDLE handle);
BOOL Close(KS_HANDLE handle);

}  // namespace ks::remote
