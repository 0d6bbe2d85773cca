/*
 * Records HtmlHelp calls in a process-wide list under one mutex; HtmlHelpRequests returns a copy
 * taken under that lock.
 */
#include "platform/base/htmlhelp.h"

#include <mutex>

namespace {

std::mutex requestsLock;
std::vector<wv::HtmlHelpRequest>& Requests() {
  static std::vector<wv::HtmlHelpRequest> requests;
  return requests;
}

}  // namespace

HWND HtmlHelp(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) {
  std::lock_guard lock(requestsLock);
  // A null file is stored as empty text.
  Requests().push_back({caller, file ? file : "", command, data});
  return nullptr;
}

namespace wv {

std::vector<HtmlHelpRequest> HtmlHelpRequests() {
  std::lock_guard lock(requestsLock);
  return Requests();
}

void ClearHtmlHelpRequests() {
  std::lock_guard lock(requestsLock);
  Requests().clear();
}

}  // namespace wv
