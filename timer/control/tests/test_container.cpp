/*
 * Hosts one timer control per TestContainer over COM. The constructor starts COM and opens a
 * visible host window. Create then makes the control by program id, makes this object its client
 * site, loads or resets its properties and advises a Sink on the control's event interface.
 * Properties and methods are reached by name: each call looks up the dispatch id again, and Put
 * and Call clear the variants they are given. Fired events are appended to the container's list
 * until Destroy unadvises, unsites and releases the control and detaches the sink. The container
 * answers the ambient user mode from a flag that SetUserMode changes and announces.
 * MemoryPropertyBag keeps named variants in a map keyed by code page 932 text.
 */
#include "timer/control/tests/test_container.h"

#include "platform/base/mbcs.h"
#include "platform/base/modules.h"
#include "timer/control/bqxtimer_ids.h"

namespace bqxtimer::testing {

namespace {

// Names and program ids reach COM as UTF-16.
std::u16string Wide(const char* text) { return wv::ole::Utf16(text); }

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND CreateHostWindow() {
  // The window class is registered once per process; each later container only creates a window of
  // it.
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &HostWindowProc;
    wc.lpszClassName = "BqxTimerTestHost";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    registered = true;
  }
  // A top-level, visible 480 by 320 window at (40, 40); it is the site's window and the owner for
  // what the control shows.
  HWND hwnd = CreateWindowEx(0, "BqxTimerTestHost", "Timer host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 480, 320,
                             nullptr, nullptr, nullptr, nullptr);
  return hwnd;
}

}  // namespace

// ---- Property bag ----

MemoryPropertyBag::~MemoryPropertyBag() {
  // Each stored VARIANT owns its contents (a BSTR, for instance), so it is freed here.
  for (auto& v : values_) VariantClear(&v.second);
}

// There is no reference counting: AddRef and Release return constants and the caller owns the bag.
HRESULT MemoryPropertyBag::QueryInterface(REFIID iid, void** object) {
  if (iid != IID_IUnknown && iid != IID_IPropertyBag) return E_NOINTERFACE;
  *object = static_cast<IPropertyBag*>(this);
  return S_OK;
}

HRESULT MemoryPropertyBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
  // Keys are stored as code page 932 text, so Has, Text and Set use the same narrow names; a name
  // never written gives E_INVALIDARG.
  const std::string key = wv::mbcs::Utf16ToCp932(reinterpret_cast<const char16_t*>(name));
  auto it = values_.find(key);
  if (it == values_.end()) return E_INVALIDARG;
  // VariantCopy gives the caller its own copy, leaving the stored value intact.
  return VariantCopy(value, &it->second);
}

HRESULT MemoryPropertyBag::Write(LPCOLESTR name, VARIANT* value) {
  const std::string key = wv::mbcs::Utf16ToCp932(reinterpret_cast<const char16_t*>(name));
  VARIANT copy;
  VariantInit(&copy);
  // The caller keeps its variant, so a copy is stored; Set takes ownership of that copy.
  VariantCopy(&copy, value);
  Set(key, copy);
  return S_OK;
}

void MemoryPropertyBag::Set(const std::string& name, VARIANT value) {
  auto it = values_.find(name);
  // The replaced value is cleared first so its BSTR is freed. The map then owns `value`, and the
  // caller must not clear it.
  if (it != values_.end()) VariantClear(&it->second);
  values_[name] = value;
}

std::string MemoryPropertyBag::Text(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return {};
  VARIANT text;
  VariantInit(&text);
  // Converts a copy, so a stored VT_I4 10000 reads "10000" and the stored value keeps its type.
  VariantChangeType(&text, &it->second, 0, VT_BSTR);
  std::string result = wv::ole::Cp932FromBstr(text.bstrVal);
  VariantClear(&text);
  return result;
}

// ---- Event sink ----

class TestContainer::Sink final : public IDispatch {
 public:
  // refs_ starts at 1, the reference held through sink_; Advise takes its own.
  explicit Sink(TestContainer& owner) : owner_(owner) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    // Answering the event interface's id lets Advise accept the sink as that interface.
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_DBqxTimerEvents) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  // Only a one-argument event keeps its argument, converted to a long. A Timer event carrying 3
  // records {eventidTimer, 3}; events with no argument or more than one record 0.
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    LONG argument = 0;
    if (params && params->cArgs == 1) {
      VARIANT v;
      VariantInit(&v);
      if (SUCCEEDED(VariantChangeType(&v, &params->rgvarg[0], 0, VT_I4))) argument = v.lVal;
    }
    // After Destroy, a reference the control still holds must not write into a container that may
    // be gone.
    if (detached_) return S_OK;
    owner_.events_.push_back({member, argument});
    return S_OK;
  }
  bool detached_ = false;

 private:
  TestContainer& owner_;
  ULONG refs_ = 1;
};

// ---- Container ----

TestContainer::TestContainer() {
  // Paired with CoUninitialize in the destructor, one per container.
  CoInitialize(nullptr);
  window_ = CreateHostWindow();
}

TestContainer::~TestContainer() {
  // The control is released while its site window still exists.
  Destroy();
  if (window_) DestroyWindow(window_);
  CoUninitialize();
}

HMODULE TestContainer::LoadServer(HRESULT* registered) {
  HMODULE server = LoadLibrary("BQXTIMER.OCX");
  // When the library does not load, *registered is left as the caller set it.
  if (server == nullptr) return nullptr;
  auto entry = reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void*>(GetProcAddress(server, "DllRegisterServer")));
  // A server without DllRegisterServer reports E_FAIL.
  const HRESULT hr = entry ? entry() : E_FAIL;
  if (registered) *registered = hr;
  return server;
}

bool TestContainer::Create(const char* progId, MemoryPropertyBag* bag) {
  CLSID clsid{};
  const std::u16string wide = Wide(progId);
  if (FAILED(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(wide.c_str()), &clsid))) return false;
  if (FAILED(
          CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&control_)))) {
    return false;
  }
  IOleObject* object = nullptr;
  if (SUCCEEDED(control_->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
    // The control is sited before its properties load, so the window and ambient user mode can
    // already be reached during Load or InitNew.
    object->SetClientSite(this);
    object->Release();
  }
  IPersistPropertyBag* persist = nullptr;
  if (FAILED(control_->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&persist)))) return false;
  // A null bag resets the control to its defaults through InitNew.
  const HRESULT loaded = bag ? persist->Load(bag, nullptr) : persist->InitNew();
  persist->Release();
  IConnectionPointContainer* points = nullptr;
  IConnectionPoint* point = nullptr;
  if (FAILED(control_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) return false;
  const HRESULT found = points->FindConnectionPoint(IID_DBqxTimerEvents, &point);
  points->Release();
  if (FAILED(found)) return false;
  sink_ = new Sink(*this);
  const HRESULT advised = point->Advise(sink_, &cookie_);
  point->Release();
  // True only when both the property load and the advise succeeded.
  return SUCCEEDED(loaded) && SUCCEEDED(advised);
}

void TestContainer::Destroy() {
  // A second call, such as the destructor after an explicit Destroy, does nothing.
  if (control_ == nullptr) return;
  IConnectionPointContainer* points = nullptr;
  IConnectionPoint* point = nullptr;
  if (SUCCEEDED(control_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) {
    if (SUCCEEDED(points->FindConnectionPoint(IID_DBqxTimerEvents, &point))) {
      point->Unadvise(cookie_);
      point->Release();
    }
    points->Release();
  }
  IOleObject* object = nullptr;
  if (SUCCEEDED(control_->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
    object->SetClientSite(nullptr);
    object->Release();
  }
  control_->Release();
  control_ = nullptr;
  if (sink_) {
    sink_->detached_ = true;
    sink_->Release();
    sink_ = nullptr;
  }
}

DISPID TestContainer::IdOf(const char* name) {
  std::u16string wide = Wide(name);
  LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(wide.data())};
  DISPID id = DISPID_UNKNOWN;
  // The id stays DISPID_UNKNOWN when the name is not found.
  control_->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  return id;
}

HRESULT TestContainer::Get(const char* name, VARIANT* result) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return control_->Invoke(IdOf(name), IID_NULL, 0, DISPATCH_PROPERTYGET, &none, result, nullptr, nullptr);
}

LONG TestContainer::GetLong(const char* name) {
  VARIANT v;
  VariantInit(&v);
  Get(name, &v);
  // Converts in place: a VARIANT_TRUE bool reads -1, which is what the enable checks compare
  // against.
  VariantChangeType(&v, &v, 0, VT_I4);
  return v.lVal;
}

std::string TestContainer::GetText(const char* name) {
  VARIANT v;
  VariantInit(&v);
  Get(name, &v);
  // A value of any other type reads as "".
  std::string text = v.vt == VT_BSTR ? wv::ole::Cp932FromBstr(v.bstrVal) : "";
  VariantClear(&v);
  return text;
}

HRESULT TestContainer::Put(const char* name, VARIANT value, EXCEPINFO* exception) {
  DISPID named = DISPID_PROPERTYPUT;
  // A property put passes its one argument named DISPID_PROPERTYPUT.
  DISPPARAMS params{&value, &named, 1, 1};
  const HRESULT hr =
      control_->Invoke(IdOf(name), IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, exception, nullptr);
  // Put owns `value`, so a BSTR the caller built is freed here.
  VariantClear(&value);
  return hr;
}

HRESULT TestContainer::Call(const char* name, std::vector<VARIANT> args, VARIANT* result) {
  // Dispatch takes its arguments last-first: Call({a, b}) passes rgvarg {b, a}.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  const HRESULT hr = control_->Invoke(IdOf(name), IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
  for (auto& a : reversed) VariantClear(&a);
  return hr;
}

LONG TestContainer::CallLong(const char* name, std::vector<VARIANT> args) {
  VARIANT v;
  VariantInit(&v);
  Call(name, std::move(args), &v);
  VariantChangeType(&v, &v, 0, VT_I4);
  return v.lVal;
}

HRESULT TestContainer::Save(MemoryPropertyBag* bag) {
  IPersistPropertyBag* persist = nullptr;
  if (FAILED(control_->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&persist)))) return E_FAIL;
  // Saves every property and clears the control's dirty state.
  const HRESULT hr = persist->Save(bag, TRUE, TRUE);
  persist->Release();
  return hr;
}

void TestContainer::SetUserMode(bool runMode) {
  // The flag is set before the notice, so a read of the ambient property from inside
  // OnAmbientPropertyChange already sees the new mode.
  userMode_ = runMode;
  IOleControl* control = nullptr;
  if (SUCCEEDED(control_->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&control)))) {
    control->OnAmbientPropertyChange(DISPID_AMBIENT_USERMODE);
    control->Release();
  }
}

// The arguments of one event id, in firing order; the timer tests read counts such as {1, 2, 3}
// from here.
std::vector<LONG> TestContainer::Arguments(DISPID event) const {
  std::vector<LONG> result;
  for (const FiredEvent& e : events_)
    if (e.id == event) result.push_back(e.argument);
  return result;
}

HRESULT TestContainer::QueryInterface(REFIID iid, void** object) {
  // No AddRef is made, since this object's counts are constants.
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IOleClientSite)
    *object = static_cast<IOleClientSite*>(this);
  else if (iid == IID_IOleWindow)
    *object = static_cast<IOleWindow*>(this);
  else if (iid == IID_IDispatch)
    *object = static_cast<IDispatch*>(this);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT TestContainer::GetWindow(HWND* window) {
  *window = window_;
  // The handle is written even when it is null; only then is the result E_FAIL.
  return window_ ? S_OK : E_FAIL;
}

HRESULT TestContainer::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}

HRESULT TestContainer::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                              UINT*) {
  // Only the ambient user mode is answered; any other member or flag gets DISP_E_MEMBERNOTFOUND.
  if (member == DISPID_AMBIENT_USERMODE && (flags & DISPATCH_PROPERTYGET) && result) {
    *result = wv::ole::BoolVariant(userMode_);
    return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

}  // namespace bqxtimer::testing
