// The class framework's ActiveX control classes: the control module with its class
// factories and server entries, self-registration into the settings store, the control base
// (dispatch by id and by name, events through a connection point, persisted properties,
// ambient user mode, its window and verbs) and the property pages with their frame.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/dialog/afx_propsheet.h"
#include "platform/ole/ocidl.h"

class COleControl;
class COlePropertyPage;

// ---- Control module and class factories ----

// The application object of a control module. One per module; its InitInstance runs before
// the module's first class object is handed out, and ExitInstance when the module ends.
class COleControlModule {
 public:
  COleControlModule();
  virtual ~COleControlModule();
  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  // Starts the module once (the server entries call it).
  static void EnsureStarted();
  static bool Started();
};

namespace wv::ole {

// What self-registration writes for one class.
struct ClassRegistration {
  UINT typeNameId = 0;    // string resource of the class's type name
  bool control = false;   // an ActiveX control (Control, Insertable, tool bitmap, misc status)
  DWORD miscStatus = 0;   // OLEMISC_ bits of the content aspect
  UINT toolBitmapId = 0;  // resource id of the tool bitmap
  const GUID* typeLib = nullptr;
  WORD typeLibMajor = 0, typeLibMinor = 0;
};

// A type library's registration: its id, version, name, help file and the interfaces it
// describes (dispatch interfaces are marshalled by the standard automation marshaller).
struct TypeLibRegistration {
  GUID libId;
  WORD major, minor;
  const char* helpString;
  const char* name;
  const char* helpFile;
  struct Interface {
    const IID* iid;
    const char* name;
  };
  std::vector<Interface> interfaces;
};

}  // namespace wv::ole

class COleObjectFactory {
 public:
  using Creator = IUnknown* (*)();
  COleObjectFactory(const CLSID& clsid, const char* progId, Creator create, wv::ole::ClassRegistration registration);
  ~COleObjectFactory();
  const CLSID& GetClassID() const { return clsid_; }
  const char* ProgId() const { return progId_; }
  const wv::ole::ClassRegistration& Registration() const { return registration_; }
  IUnknown* CreateObject() const { return create_(); }

  // Every factory of the module.
  static std::vector<COleObjectFactory*>& All();
  static COleObjectFactory* Find(REFCLSID clsid);
  static BOOL UpdateRegistryAll(BOOL registering);

 private:
  CLSID clsid_;
  const char* progId_;
  Creator create_;
  wv::ole::ClassRegistration registration_;
};

// The module's type library, registered by DllRegisterServer (one per module).
void AfxOleSetTypeLib(const wv::ole::TypeLibRegistration* typeLib);
BOOL AfxOleRegisterTypeLib();
BOOL AfxOleUnregisterTypeLib(REFGUID libId, WORD major, WORD minor);

// The Windows path under which the module's file is registered (the path rules map a file
// outside the emulated drives to Z:); its bare file name when it has no Windows path.
std::string AfxModuleRegistrationPath();

// Live objects and server locks of the module (DllCanUnloadNow).
namespace wv::ole {
void ObjectCreated();
void ObjectDestroyed();
long LiveObjects();
}  // namespace wv::ole

// The entries of an in-process server: the framework implements the first two, the module
// its registration (with AfxOleRegisterTypeLib and COleObjectFactory::UpdateRegistryAll).
extern "C" {
HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object);
HRESULT STDAPICALLTYPE DllCanUnloadNow();
HRESULT STDAPICALLTYPE DllRegisterServer();
HRESULT STDAPICALLTYPE DllUnregisterServer();
}

// ---- Property exchange ----

class CPropExchange {
 public:
  // Loading with no bag resets every property to its default.
  CPropExchange(bool loading, IPropertyBag* bag) : loading_(loading), bag_(bag) {}
  BOOL IsLoading() const { return loading_ ? TRUE : FALSE; }
  DWORD GetVersion() const { return version_; }
  // Exchanges the format version first: saving writes `defaultVersion`; loading reads it
  // (data without one counts as `defaultVersion`).
  BOOL ExchangeVersion(DWORD& versionLoaded, DWORD defaultVersion, BOOL useDefault);
  // One property as a variant of `type`; loading gives `fallback` when the bag has none or it
  // does not convert.
  bool Exchange(LPCSTR name, VARTYPE type, VARIANT* value, const VARIANT& fallback);

 private:
  bool loading_;
  IPropertyBag* bag_;
  DWORD version_ = 0;
};

BOOL PX_Long(CPropExchange* px, LPCSTR name, LONG& value, LONG defaultValue);
BOOL PX_Short(CPropExchange* px, LPCSTR name, short& value, short defaultValue);
BOOL PX_Bool(CPropExchange* px, LPCSTR name, BOOL& value, BOOL defaultValue);
BOOL PX_String(CPropExchange* px, LPCSTR name, CString& value, LPCSTR defaultValue);

// ---- The control ----

namespace wv::ole {

enum class MemberKind { Property, ReadOnlyProperty, Method };

// One member of a control's dispatch interface. Getters, setters and methods receive the
// control; setters and methods get their argument already converted to `argType`.
struct DispatchEntry {
  const char* name;
  DISPID id;
  MemberKind kind;
  VARTYPE type;                                             // property type or method result
  VARTYPE argType = VT_EMPTY;                               // the one argument of a method (VT_EMPTY: none)
  VARIANT (*get)(COleControl&) = nullptr;                   // property get, or a method without argument
  void (*put)(COleControl&, const VARIANT&) = nullptr;      // property put
  VARIANT (*call)(COleControl&, const VARIANT&) = nullptr;  // method with its argument
};

}  // namespace wv::ole

class COleControl : public CWnd,
                    public IDispatch,
                    public IConnectionPointContainer,
                    public IConnectionPoint,
                    public IPersistPropertyBag,
                    public IOleObject,
                    public IOleControl,
                    public ISpecifyPropertyPages {
 public:
  COleControl(const CLSID& clsid, const IID& eventIid);
  ~COleControl() override;

  // ---- IUnknown (one for every interface) ----
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // ---- IDispatch ----
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;
  // ---- Events ----
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  // ---- Persistence ----
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT InitNew() override;
  HRESULT Load(IPropertyBag* bag, IErrorLog* log) override;
  HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAllProperties) override;
  // ---- Embedding ----
  HRESULT SetClientSite(IOleClientSite* site) override;
  HRESULT GetClientSite(IOleClientSite** site) override;
  HRESULT Close(DWORD saveOption) override;
  HRESULT DoVerb(LONG verb, MSG* message, IOleClientSite* site, LONG index, HWND parent, LPCRECT position) override;
  HRESULT GetUserClassID(CLSID* clsid) override;
  HRESULT GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT OnAmbientPropertyChange(DISPID id) override;
  HRESULT FreezeEvents(BOOL freeze) override;
  HRESULT GetPages(CAUUID* pages) override;

  // ---- For the derived control ----
  // The members of the control's dispatch interface (the stock Enabled is added by the base).
  virtual std::span<const wv::ole::DispatchEntry> DispatchMap() const = 0;
  // The class ids of the control's property pages, in order.
  virtual std::vector<CLSID> PropertyPageIds() const { return {}; }
  virtual void DoPropExchange(CPropExchange* px);
  virtual void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid);
  virtual void OnEnabledChanged();
  virtual void OnAmbientPropertyChange_(DISPID) {}
  virtual void OnSetClientSite();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void FireEvent(DISPID id, std::vector<VARIANT> args);
  BOOL GetEnabled() const { return enabled_; }
  void SetEnabled(BOOL enabled);  // the stock property's setter
  void SetModifiedFlag(BOOL modified = TRUE) { modified_ = modified; }
  BOOL IsModified() const { return modified_; }
  // The host's user mode (TRUE: run mode); TRUE when the host does not tell.
  BOOL AmbientUserMode();
  void SetInitialSize(int cx, int cy);
  BOOL SetControlSize(int cx, int cy);
  void GetControlSize(int* cx, int* cy) const;
  // Creates the control's window (a child of the container's window when the site has one).
  BOOL CreateControlWindow();
  // The top-level window of the container, nullptr without one.
  HWND GetSafeOwnerWindow();
  // Opens the property frame over the control's pages; FALSE when no owner window exists.
  BOOL OnProperties(LPCRECT position);
  IOleClientSite* ClientSite() const { return site_; }

 protected:
  // The stock enabled state (also what the derived control keeps as its enabled flag).
  BOOL enabled_ = TRUE;

 private:
  const wv::ole::DispatchEntry* FindEntry(DISPID id) const;
  HWND ContainerWindow();
  void ExchangeBaseProperties(CPropExchange* px);
  HRESULT Exchange(bool loading, IPropertyBag* bag);

  CLSID clsid_;
  IID eventIid_;
  ULONG refs_ = 1;
  BOOL modified_ = FALSE;
  IOleClientSite* site_ = nullptr;
  std::vector<std::pair<DWORD, IDispatch*>> sinks_;
  DWORD nextCookie_ = 1;
  int freezeEvents_ = 0;
  int cx_ = 0, cy_ = 0;
};

// ---- Property pages ----

class COlePropertyPage : public CPropertyPage, public IPropertyPage {
 public:
  COlePropertyPage(const CLSID& clsid, UINT templateId, UINT captionId);
  ~COlePropertyPage() override;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT Apply() override;
  HRESULT IsPageDirty() override { return IsModified() ? S_OK : S_FALSE; }
  HRESULT Help(LPCOLESTR helpDir) override;
  CPropertyPage* FrameworkPage() override { return this; }

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The page's help (the frame's help for this page).
  virtual BOOL OnHelp(LPCSTR helpDir);

  // Reading and writing a property of the objects by name (the first object answers reads).
  bool GetObjectProperty(LPCSTR name, VARTYPE type, VARIANT* value);
  void SetObjectProperty(LPCSTR name, const VARIANT& value);

  // Used by the DDP_ functions.
  struct Binding {
    std::string name;
    VARTYPE type;
    void* member;
  };
  void Bind(CDataExchange* dx, LPCSTR name, VARTYPE type, void* member);

 private:
  VARIANT MemberValue(const Binding& binding) const;
  std::vector<IDispatch*> objects_;
  std::vector<Binding> bindings_;
  std::vector<std::pair<std::string, VARIANT>> lastValues_;
  bool readingObjects_ = false;
  ULONG refs_ = 1;
};

// Binds a page field to a property of the objects: the field is filled from the property
// when the page starts and written back to it by Apply when it changed.
void DDP_Text(CDataExchange* dx, int id, LONG& member, LPCSTR property);
void DDP_Text(CDataExchange* dx, int id, short& member, LPCSTR property);
void DDP_Check(CDataExchange* dx, int id, int& member, LPCSTR property);
