// The control module: its start, its class factories, the server entries and
// self-registration into the settings store.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/base/cstring.h"
#include "platform/base/files.h"
#include "platform/base/registry.h"
#include "platform/ole/afxctl.h"

namespace {

// These counters feed DllCanUnloadNow. liveObjects counts controls and class factories alike.
COleControlModule* theModule = nullptr;
bool moduleStarted = false;
std::atomic<long> liveObjects{0};
std::atomic<long> serverLocks{0};
const wv::ole::TypeLibRegistration* theTypeLib = nullptr;

// One ClassFactory is made for each DllGetClassObject call and wraps a registered
// COleObjectFactory, which must outlive it. It starts with one reference, which DllGetClassObject
// gives up after its QueryInterface.
class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(const COleObjectFactory& factory) : factory_(factory) { wv::ole::ObjectCreated(); }
  ~ClassFactory() { wv::ole::ObjectDestroyed(); }
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // Aggregation is refused. The caller's reference comes from QueryInterface, and the local
  // pointer is released on success and on failure alike.
  HRESULT CreateInstance(LPUNKNOWN outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    IUnknown* created = factory_.CreateObject();
    if (created == nullptr) return E_OUTOFMEMORY;
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
  }
  // LockServer keeps the module loaded through DllCanUnloadNow even while no objects are alive.
  HRESULT LockServer(BOOL lock) override {
    serverLocks += lock ? 1 : -1;
    return S_OK;
  }

 private:
  const COleObjectFactory& factory_;
  ULONG refs_ = 1;
};

// ---- Settings-store writing ----

bool SetKeyValue(const std::string& path, const char* valueName, const std::string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The size includes the terminating NUL, as REG_SZ data requires.
  const LSTATUS status = RegSetValueEx(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool CreateKey(const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// A missing key counts as success, so unregistering an already removed class does not fail.
bool DeleteTree(const std::string& path) {
  const LSTATUS status = RegDeleteTree(HKEY_CLASSES_ROOT, path.c_str());
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
    RegDeleteKey(HKEY_CLASSES_ROOT, path.c_str());
    return true;
  }
  return false;
}

std::string LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return static_cast<LPCSTR>(text);
}

std::string VersionText(WORD major, WORD minor) { return std::to_string(major) + "." + std::to_string(minor); }

// Each && chain stops at the first failed write. Control-only and type-library keys are added only
// after the basic CLSID and ProgID keys succeed.
bool RegisterClassKeys(const COleObjectFactory& factory) {
  const auto& r = factory.Registration();
  const std::string clsid = wv::com::GuidText(factory.GetClassID());
  const std::string key = "CLSID\\" + clsid;
  const std::string typeName = LoadText(r.typeNameId);
  const std::string server = AfxModuleRegistrationPath();
  bool ok = SetKeyValue(key, nullptr, typeName) && SetKeyValue(key + "\\InprocServer32", nullptr, server) &&
            SetKeyValue(key + "\\InprocServer32", "ThreadingModel", "Apartment") &&
            SetKeyValue(key + "\\ProgID", nullptr, factory.ProgId()) &&
            SetKeyValue(factory.ProgId(), nullptr, typeName) &&
            SetKeyValue(std::string(factory.ProgId()) + "\\CLSID", nullptr, clsid);
  if (ok && r.control) {
    ok = CreateKey(key + "\\Control") && CreateKey(key + "\\Insertable") &&
         CreateKey(std::string(factory.ProgId()) + "\\Insertable") &&
         SetKeyValue(key + "\\ToolboxBitmap32", nullptr, server + ", " + std::to_string(r.toolBitmapId)) &&
         SetKeyValue(key + "\\MiscStatus", nullptr, "0") &&
         SetKeyValue(key + "\\MiscStatus\\1", nullptr, std::to_string(r.miscStatus)) &&
         SetKeyValue(key + "\\Verb\\0", nullptr, "&Properties...,0,2");
  }
  if (ok && r.typeLib) {
    ok = SetKeyValue(key + "\\TypeLib", nullptr, wv::com::GuidText(*r.typeLib)) &&
         SetKeyValue(key + "\\Version", nullptr, VersionText(r.typeLibMajor, r.typeLibMinor));
  }
  return ok;
}

bool UnregisterClassKeys(const COleObjectFactory& factory) {
  return DeleteTree("CLSID\\" + wv::com::GuidText(factory.GetClassID())) && DeleteTree(factory.ProgId());
}

}  // namespace

// ---- Module ----

COleControlModule::COleControlModule() { theModule = this; }
COleControlModule::~COleControlModule() {
  if (theModule == this) theModule = nullptr;
}

// InitInstance runs once, on the first DllGetClassObject, and only if a module object was
// constructed.
void COleControlModule::EnsureStarted() {
  if (moduleStarted || theModule == nullptr) return;
  moduleStarted = true;
  theModule->InitInstance();
}

bool COleControlModule::Started() { return moduleStarted; }

namespace wv::ole {
void ObjectCreated() { ++liveObjects; }
void ObjectDestroyed() { --liveObjects; }
long LiveObjects() { return liveObjects.load(); }
}  // namespace wv::ole

// ---- Factories ----

COleObjectFactory::COleObjectFactory(const CLSID& clsid, const char* progId, Creator create,
                                     wv::ole::ClassRegistration registration)
    : clsid_(clsid), progId_(progId), create_(create), registration_(registration) {
  All().push_back(this);
}

COleObjectFactory::~COleObjectFactory() { std::erase(All(), this); }

// A function-local static, so factories constructed as globals in any translation unit can add
// themselves whatever the initialization order.
std::vector<COleObjectFactory*>& COleObjectFactory::All() {
  static std::vector<COleObjectFactory*> factories;
  return factories;
}

// Linear search; with duplicate class ids the first factory registered wins.
COleObjectFactory* COleObjectFactory::Find(REFCLSID clsid) {
  for (COleObjectFactory* f : All())
    if (f->GetClassID() == clsid) return f;
  return nullptr;
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL registering) {
  bool ok = true;
  // The call comes before "&& ok", so every factory is still processed after an earlier failure.
  for (COleObjectFactory* f : All()) ok = (registering ? RegisterClassKeys(*f) : UnregisterClassKeys(*f)) && ok;
  return ok ? TRUE : FALSE;
}

// ---- Type library ----

void AfxOleSetTypeLib(const wv::ole::TypeLibRegistration* typeLib) { theTypeLib = typeLib; }

// Fails when AfxOleSetTypeLib was never called. HELPDIR is the registration path up to its last
// backslash, and empty if there is none. Each interface gets the automation marshaller and a link
// back to this library and version.
BOOL AfxOleRegisterTypeLib() {
  if (theTypeLib == nullptr) return FALSE;
  const auto& t = *theTypeLib;
  const std::string lib = wv::com::GuidText(t.libId);
  const std::string key = "TypeLib\\" + lib + "\\" + VersionText(t.major, t.minor);
  const std::string server = AfxModuleRegistrationPath();
  std::string helpDir;
  if (const auto slash = server.find_last_of('\\'); slash != std::string::npos) helpDir = server.substr(0, slash);
  bool ok = SetKeyValue(key, nullptr, t.helpString) && SetKeyValue(key + "\\0\\win32", nullptr, server) &&
            SetKeyValue(key + "\\FLAGS", nullptr, "0") && SetKeyValue(key + "\\HELPDIR", nullptr, helpDir);
  for (const auto& i : t.interfaces) {
    const std::string ikey = "Interface\\" + wv::com::GuidText(*i.iid);
    ok = ok && SetKeyValue(ikey, nullptr, i.name) &&
         // The standard automation marshaller of dispatch interfaces.
         SetKeyValue(ikey + "\\ProxyStubClsid32", nullptr, "{00020420-0000-0000-C000-000000000046}") &&
         SetKeyValue(ikey + "\\TypeLib", nullptr, lib) &&
         SetKeyValue(ikey + "\\TypeLib", "Version", VersionText(t.major, t.minor));
  }
  return ok ? TRUE : FALSE;
}

BOOL AfxOleUnregisterTypeLib(REFGUID libId, WORD major, WORD minor) {
  const std::string lib = wv::com::GuidText(libId);
  bool ok = DeleteTree("TypeLib\\" + lib + "\\" + VersionText(major, minor));
  // The library's key goes with its last version.
  HKEY key = nullptr;
  // If enumeration finds no subkey at index 0, no other version remains, so the library key itself
  // is removed.
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, ("TypeLib\\" + lib).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char name[64];
    const bool more = RegEnumKey(key, 0, name, sizeof name) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!more) ok = DeleteTree("TypeLib\\" + lib) && ok;
  }
  // Interface keys are removed only when the library being unregistered is the one this module
  // set.
  if (theTypeLib && theTypeLib->libId == libId) {
    for (const auto& i : theTypeLib->interfaces) ok = DeleteTree("Interface\\" + wv::com::GuidText(*i.iid)) && ok;
  }
  return ok ? TRUE : FALSE;
}

// dladdr on this function finds the shared object that contains it. Its path is returned as a
// Windows path, or just the file name if conversion fails, or empty if dladdr fails.
std::string AfxModuleRegistrationPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&AfxModuleRegistrationPath), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string linuxPath = info.dli_fname;
  if (auto windows = wv::ToWindowsPath(linuxPath)) return *windows;
  const auto slash = linuxPath.find_last_of('/');
  return slash == std::string::npos ? linuxPath : linuxPath.substr(slash + 1);
}

// ---- Server entries ----

extern "C" {

__attribute__((visibility("default"))) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                                LPVOID* object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  COleControlModule::EnsureStarted();
  COleObjectFactory* factory = COleObjectFactory::Find(clsid);
  if (factory == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
  auto* classObject = new ClassFactory(*factory);
  const HRESULT hr = classObject->QueryInterface(iid, object);
  classObject->Release();
  return hr;
}

// S_OK only when no object or class factory is alive and no LockServer lock is held.
__attribute__((visibility("default"))) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return liveObjects.load() == 0 && serverLocks.load() == 0 ? S_OK : S_FALSE;
}

}  // extern "C"
