// A small control container, as a 32-bit host program hosts the timer control: it loads the
// server by its Windows name, registers it, creates the control by its program id, gives it a
// site (its window and the ambient user mode), loads or resets its properties and sinks its
// events. Properties and methods are reached by name through dispatch.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ole/ocidl.h"

namespace bqxtimer::testing {

class TestContainer;

// A property bag kept in memory (what a host saves into its form).
class MemoryPropertyBag final : public IPropertyBag {
 public:
  ~MemoryPropertyBag();
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
  HRESULT Write(LPCOLESTR name, VARIANT* value) override;
  void Set(const std::string& name, VARIANT value);
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  // The value converted to text ("" when missing).
  std::string Text(const std::string& name) const;

 private:
  std::map<std::string, VARIANT> values_;
};

struct FiredEvent {
  DISPID id;
  LONG argument;
};

class TestContainer final : public IOleClientSite, public IOleWindow, public IDispatch {
 public:
  TestContainer();
  ~TestContainer();

  // LoadLibrary("BQXTIMER.OCX") and its DllRegisterServer; the server's handle.
  static HMODULE LoadServer(HRESULT* registered = nullptr);
  // Creates the control by program id, sites it, resets (bag null) or loads its properties
  // and connects the event sink. False when any step fails.
  bool Create(const char* progId, MemoryPropertyBag* bag = nullptr);
  // Closes and releases the control.
  void Destroy();
  IDispatch* Control() const { return control_; }
  HWND Window() const { return window_; }

  // ---- Dispatch by name ----
  HRESULT Get(const char* name, VARIANT* result);
  LONG GetLong(const char* name);
  std::string GetText(const char* name);
  HRESULT Put(const char* name, VARIANT value, EXCEPINFO* exception = nullptr);
  HRESULT Call(const char* name, std::vector<VARIANT> args, VARIANT* result);
  LONG CallLong(const char* name, std::vector<VARIANT> args = {});
  HRESULT Save(MemoryPropertyBag* bag);

  // ---- Host state ----
  void SetUserMode(bool runMode);
  const std::vector<FiredEvent>& Events() const { return events_; }
  std::vector<LONG> Arguments(DISPID event) const;
  void ClearEvents() { events_.clear(); }

  // ---- COM (the site, its window and the ambient properties; the sink is separate) ----
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SaveObject() override { return S_OK; }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;

 private:
  class Sink;
  DISPID IdOf(const char* name);

  HWND window_ = nullptr;
  IDispatch* control_ = nullptr;
  Sink* sink_ = nullptr;
  DWORD cookie_ = 0;
  bool userMode_ = true;
  std::vector<FiredEvent> events_;
};

}  // namespace bqxtimer::testing
