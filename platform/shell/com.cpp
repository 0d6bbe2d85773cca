/*
 * Keeps per-thread initialization state and a process-wide count of live objects, and creates
 * objects. The shell link class is built directly; any other class is built through its registered
 * class object and factory. CoCreateInstance needs CoInitialize or CoInitializeEx on the calling
 * thread first.
 */
#include <atomic>
#include <cstdlib>

#include "platform/shell/objbase.h"
#include "platform/shell/shell_link_object.h"
#include "platform/shell/shlobj.h"

namespace {

// initCount counts nested initializations on one thread, and model is fixed by the first one.
struct ThreadCom {
  int initCount = 0;
  DWORD model = 0;
};
thread_local ThreadCom threadCom;
std::atomic<long> liveObjects{0};

}  // namespace

HRESULT CoInitializeEx(LPVOID /*reserved*/, DWORD model) {
  if (threadCom.initCount > 0) {
    // A different model is refused and not counted.
    if (threadCom.model != model) return RPC_E_CHANGED_MODE;
    ++threadCom.initCount;
    return S_FALSE;
  }
  threadCom.initCount = 1;
  threadCom.model = model;
  return S_OK;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  // Extra calls leave the count at zero instead of going negative.
  if (threadCom.initCount > 0) --threadCom.initCount;
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // The out pointer is already cleared, so every failure below leaves it null.
  if (threadCom.initCount == 0) return CO_E_NOTINITIALIZED;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  if (clsid == CLSID_ShellLink) return wv::shell::CreateShellLink(iid, object);
  IClassFactory* factory = nullptr;
  const HRESULT found =
      CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(found)) return found;
  const HRESULT created = factory->CreateInstance(nullptr, iid, object);
  factory->Release();
  return created;
}

// A zero size becomes 1, so a zero-byte request still gets its own block unless memory runs out.
LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size == 0 ? 1 : size); }

void CoTaskMemFree(LPVOID block) { std::free(block); }

namespace wv::com {

long LiveObjects() { return liveObjects.load(); }
void ObjectCreated() { ++liveObjects; }
void ObjectDestroyed() { --liveObjects; }

}  // namespace wv::com
