// The control base: one COM identity over every interface, dispatch by id and by name with
// argument conversion, events through one connection point, persistence, the client site
// with its ambient properties, the control's window and its verbs.
#include <strings.h>
#include <algorithm>
#include <cstring>

#include "platform/base/mbcs.h"
#include "platform/base/systime.h"
#include "platform/ole/afxctl.h"

namespace {

// The stock Enabled property every control of this framework has.
const wv::ole::DispatchEntry kStockEnabled{
    "Enabled",
    DISPID_ENABLED,
    wv::ole::MemberKind::Property,
    VT_BOOL,
    VT_EMPTY,
    [](COleControl& c) { return wv::ole::BoolVariant(c.GetEnabled() != FALSE); },
    [](COleControl& c, const VARIANT& v) { c.SetEnabled(v.boolVal != VARIANT_FALSE); }};

// HIMETRIC units are hundredths of a millimetre, so one inch is 2540 of them; together with the
// fixed 96 pixels per inch this converts the control's pixel size to the extent that containers
// store.
constexpr int kHimetricPerInch = 2540;
constexpr int kPixelsPerInch = 96;

// Computes value*numerator/denominator in 64 bits so the product cannot overflow a LONG. Adding
// half the denominator rounds non-negative results to the nearest unit. Example: 100 px gives
// (100*2540+48)/96 = 2646 HIMETRIC, and 2646 gives (2646*96+1270)/2540 = 100 px again.
LONG Scale(LONG value, LONG numerator, LONG denominator) {
  return static_cast<LONG>((static_cast<long long>(value) * numerator + denominator / 2) / denominator);
}

// Zeroes every field first, so the caller sees only the scode. A null EXCEPINFO is allowed and
// simply gets nothing.
void ReportException(EXCEPINFO* exception, SCODE code) {
  if (exception == nullptr) return;
  std::memset(exception, 0, sizeof *exception);
  exception->scode = code;
}

}  // namespace

COleControl::COleControl(const CLSID& clsid, const IID& eventIid) : clsid_(clsid), eventIid_(eventIid) {
  wv::ole::ObjectCreated();
}

// Drops the references that Advise and SetClientSite kept, then lowers the module's live-object
// count that DllCanUnloadNow checks.
COleControl::~COleControl() {
  for (auto& sink : sinks_) sink.second->Release();
  if (site_) site_->Release();
  wv::ole::ObjectDestroyed();
}

// ---- IUnknown ----

HRESULT COleControl::QueryInterface(REFIID iid, void** object) {
  // All interfaces are bases of this one object, so each cast gives the same object's vtable for
  // that interface. Both IID_IUnknown and IID_IDispatch go through IDispatch, which keeps the
  // identity pointer the same for every caller.
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDispatch)
    *object = static_cast<IDispatch*>(this);
  else if (iid == IID_IConnectionPointContainer)
    *object = static_cast<IConnectionPointContainer*>(this);
  else if (iid == IID_IPersistPropertyBag)
    *object = static_cast<IPersistPropertyBag*>(this);
  else if (iid == IID_IOleObject)
    *object = static_cast<IOleObject*>(this);
  else if (iid == IID_IOleControl)
    *object = static_cast<IOleControl*>(this);
  else if (iid == IID_ISpecifyPropertyPages)
    *object = static_cast<ISpecifyPropertyPages*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG COleControl::AddRef() { return ++refs_; }

// The object deletes itself when the last reference goes. Nothing may touch members after a
// Release that returned 0.
ULONG COleControl::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// ---- IDispatch ----

HRESULT COleControl::GetTypeInfoCount(UINT* count) {
  // Reports no type information, so clients must bind through GetIDsOfNames and Invoke.
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT COleControl::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT COleControl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  // Every id is first set to DISPID_UNKNOWN. Names are converted to CP932 and compared
  // case-insensitively. Map entries are searched before the stock Enabled property, so a map entry
  // named "Enabled" wins. Any name after the first is an argument name; it stays unknown and makes
  // the call fail, but ids[0] is still filled in.
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  // Named arguments are not supported: only the member's name is looked up.
  const std::string name = wv::mbcs::Utf16ToCp932(reinterpret_cast<const char16_t*>(names[0]));
  const wv::ole::DispatchEntry* found = nullptr;
  for (const auto& entry : DispatchMap())
    if (strcasecmp(entry.name, name.c_str()) == 0) {
      found = &entry;
      break;
    }
  if (found == nullptr && strcasecmp(kStockEnabled.name, name.c_str()) == 0) found = &kStockEnabled;
  if (found == nullptr) return DISP_E_UNKNOWNNAME;
  ids[0] = found->id;
  if (count > 1) hr = DISP_E_UNKNOWNNAME;
  return hr;
}

// This lookup mirrors the order of GetIDsOfNames. The stock Enabled entry answers DISPID_ENABLED
// only when the derived map has no entry with that id.
const wv::ole::DispatchEntry* COleControl::FindEntry(DISPID id) const {
  for (const auto& entry : DispatchMap())
    if (entry.id == id) return &entry;
  return id == DISPID_ENABLED ? &kStockEnabled : nullptr;
}

// Property puts need exactly one value, passed as the single named argument DISPID_PROPERTYPUT.
// Writing a read-only property raises CTL_E_SETNOTSUPPORTED through EXCEPINFO. Arguments are
// converted to the entry's type, and a failed conversion points argError at argument 0. Methods
// take no argument when argType is VT_EMPTY and exactly one otherwise. A method with no argument
// is run through its get function.
HRESULT COleControl::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* exception, UINT* argError) {
  using wv::ole::MemberKind;
  const wv::ole::DispatchEntry* entry = FindEntry(member);
  if (entry == nullptr) return DISP_E_MEMBERNOTFOUND;
  // A null params is treated as a call with no arguments.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (params == nullptr) params = &none;
  if (result) VariantInit(result);

  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (entry->kind == MemberKind::Method) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
    if (entry->kind == MemberKind::ReadOnlyProperty) {
      ReportException(exception, CTL_E_SETNOTSUPPORTED);
      return DISP_E_EXCEPTION;
    }
    VARIANT value;
    VariantInit(&value);
    if (HRESULT hr = VariantChangeType(&value, &params->rgvarg[0], 0, entry->type); FAILED(hr)) {
      if (argError) *argError = 0;
      return hr;
    }
    entry->put(*this, value);
    VariantClear(&value);
    return S_OK;
  }
  // Named arguments are accepted only by property puts.
  if (params->cNamedArgs != 0) return DISP_E_PARAMNOTFOUND;

  VARIANT answer;
  VariantInit(&answer);
  if (entry->kind == MemberKind::Method) {
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    const UINT wanted = entry->argType == VT_EMPTY ? 0 : 1;
    if (params->cArgs != wanted) return DISP_E_BADPARAMCOUNT;
    if (wanted) {
      VARIANT arg;
      VariantInit(&arg);
      if (HRESULT hr = VariantChangeType(&arg, &params->rgvarg[0], 0, entry->argType); FAILED(hr)) {
        if (argError) *argError = 0;
        return hr;
      }
      answer = entry->call(*this, arg);
      VariantClear(&arg);
    } else {
      answer = entry->get(*this);
    }
  } else {
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    answer = entry->get(*this);
  }
  // The answer's ownership moves to the caller. When no result was asked for, it is freed here
  // instead.
  if (result)
    *result = answer;
  else
    VariantClear(&answer);
  return S_OK;
}

// ---- Events ----

HRESULT COleControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  // The control is its own single connection point, and it serves only the event interface it was
  // constructed with.
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  if (iid != eventIid_) return CONNECT_E_NOCONNECTION;
  *point = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

HRESULT COleControl::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = eventIid_;
  return S_OK;
}

HRESULT COleControl::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  *container = static_cast<IConnectionPointContainer*>(this);
  AddRef();
  return S_OK;
}

// The reference obtained by QueryInterface is the one stored in sinks_. It is released by Unadvise
// or by the destructor. Cookies come from a running counter, so each one is used once.
HRESULT COleControl::Advise(IUnknown* sink, DWORD* cookie) {
  if (sink == nullptr || cookie == nullptr) return E_POINTER;
  // The sink answers the event interface; a plain IDispatch is taken as well.
  void* dispatch = nullptr;
  if (FAILED(sink->QueryInterface(eventIid_, &dispatch)) && FAILED(sink->QueryInterface(IID_IDispatch, &dispatch))) {
    return CONNECT_E_CANNOTCONNECT;
  }
  *cookie = nextCookie_++;
  sinks_.emplace_back(*cookie, static_cast<IDispatch*>(dispatch));
  return S_OK;
}

// An unknown or already used cookie returns CONNECT_E_NOCONNECTION. The entry is erased before
// Release, so a re-entrant call during Release no longer finds it.
HRESULT COleControl::Unadvise(DWORD cookie) {
  auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.first == cookie; });
  if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
  IDispatch* sink = it->second;
  sinks_.erase(it);
  sink->Release();
  return S_OK;
}

// FireEvent owns args and clears them on every path, including while events are frozen and the
// event is dropped. Sinks' Invoke results are ignored, so a failing sink does not stop the others.
void COleControl::FireEvent(DISPID id, std::vector<VARIANT> args) {
  if (freezeEvents_ > 0) {
    for (auto& a : args) VariantClear(&a);
    return;
  }
  std::reverse(args.begin(), args.end());  // the last argument comes first
  DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  // A sink may unadvise while it handles the event: call a copy of the list.
  auto sinks = sinks_;
  // The extra reference keeps each sink alive even if it is unadvised, and its stored reference
  // released, during an earlier sink's call.
  for (auto& s : sinks) s.second->AddRef();
  for (auto& s : sinks) {
    s.second->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    s.second->Release();
  }
  for (auto& a : args) VariantClear(&a);
}

// ---- Persistence ----

HRESULT COleControl::GetClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = clsid_;
  return S_OK;
}

// The loading flag picks the direction. A null bag, as from InitNew, makes every PX_ call load its
// default value.
HRESULT COleControl::Exchange(bool loading, IPropertyBag* bag) {
  CPropExchange px(loading, bag);
  DoPropExchange(&px);
  return S_OK;
}

HRESULT COleControl::InitNew() { return Exchange(true, nullptr); }

HRESULT COleControl::Load(IPropertyBag* bag, IErrorLog*) {
  if (bag == nullptr) return E_POINTER;
  return Exchange(true, bag);
}

// The dirty flag is cleared only after a successful save and only when the container asks for it.
HRESULT COleControl::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
  if (bag == nullptr) return E_POINTER;
  const HRESULT hr = Exchange(false, bag);
  if (SUCCEEDED(hr) && clearDirty) modified_ = FALSE;
  return hr;
}

void COleControl::DoPropExchange(CPropExchange* px) { ExchangeBaseProperties(px); }

// The current size is passed as its own default, so a bag without _ExtentX or _ExtentY keeps the
// existing size. On load the values are converted back to pixels and the window is resized.
void COleControl::ExchangeBaseProperties(CPropExchange* px) {
  // The extent in HIMETRIC units, as containers keep it.
  LONG extentX = Scale(cx_, kHimetricPerInch, kPixelsPerInch);
  LONG extentY = Scale(cy_, kHimetricPerInch, kPixelsPerInch);
  PX_Long(px, "_ExtentX", extentX, extentX);
  PX_Long(px, "_ExtentY", extentY, extentY);
  if (px->IsLoading()) {
    SetControlSize(Scale(extentX, kPixelsPerInch, kHimetricPerInch), Scale(extentY, kPixelsPerInch, kHimetricPerInch));
  }
}

// ---- Embedding ----

HRESULT COleControl::SetClientSite(IOleClientSite* site) {
  // The new site is AddRef'ed before the old one is released, so setting the same site again
  // cannot drop it to zero. A null site only detaches.
  if (site) site->AddRef();
  if (site_) site_->Release();
  site_ = site;
  if (site_) OnSetClientSite();
  return S_OK;
}

HRESULT COleControl::GetClientSite(IOleClientSite** site) {
  if (site == nullptr) return E_POINTER;
  *site = site_;
  if (site_) site_->AddRef();
  return S_OK;
}

// With no window yet, one is created under the container's window. An existing popup window is
// restyled as a child and reparented into the container.
void COleControl::OnSetClientSite() {
  if (m_hWnd == nullptr)
    CreateControlWindow();
  else if (HWND container = ContainerWindow()) {
    ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>((::GetWindowLong(m_hWnd, GWL_STYLE) & ~WS_POPUP) | WS_CHILD));
    ::SetParent(m_hWnd, container);
  }
  // Controls invisible at run time show only while the host designs.
  ::ShowWindow(m_hWnd, AmbientUserMode() ? SW_HIDE : SW_SHOWNA);
}

HRESULT COleControl::Close(DWORD) {
  if (m_hWnd) DestroyWindow();
  return S_OK;
}

// Verbs other than Properties, Primary and Show get OLEOBJ_S_INVALIDVERB, which is a success code.
// Primary and Show succeed without doing anything.
HRESULT COleControl::DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, LPCRECT position) {
  switch (verb) {
    case OLEIVERB_PROPERTIES: return OnProperties(position) ? S_OK : E_FAIL;
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW: return S_OK;
    default: return OLEOBJ_S_INVALIDVERB;
  }
}

HRESULT COleControl::GetUserClassID(CLSID* clsid) { return GetClassID(clsid); }

// Takes the status from the class's registration, or 0 if no factory matches. The aspect argument
// is ignored.
HRESULT COleControl::GetMiscStatus(DWORD, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  const COleObjectFactory* factory = COleObjectFactory::Find(clsid_);
  *status = factory ? factory->Registration().miscStatus : 0;
  return S_OK;
}

HRESULT COleControl::OnAmbientPropertyChange(DISPID id) {
  OnAmbientPropertyChange_(id);
  return S_OK;
}

// Calls nest as a counter: events fire again only after as many unfreezes as freezes. Extra
// unfreezes are clamped at zero.
HRESULT COleControl::FreezeEvents(BOOL freeze) {
  freezeEvents_ += freeze ? 1 : -1;
  freezeEvents_ = std::max(freezeEvents_, 0);
  return S_OK;
}

// At least one GUID is allocated, so CoTaskMemAlloc never gets a zero size, even when cElems is 0.
HRESULT COleControl::GetPages(CAUUID* pages) {
  if (pages == nullptr) return E_POINTER;
  const std::vector<CLSID> ids = PropertyPageIds();
  pages->cElems = static_cast<ULONG>(ids.size());
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * std::max<std::size_t>(ids.size(), 1)));
  if (pages->pElems == nullptr) return E_OUTOFMEMORY;
  std::copy(ids.begin(), ids.end(), pages->pElems);
  return S_OK;
}

// ---- State for the derived control ----

void COleControl::SetEnabled(BOOL enabled) {
  enabled_ = enabled;
  SetModifiedFlag();
  OnEnabledChanged();
}

void COleControl::OnEnabledChanged() {
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Falls back to TRUE (user mode) when there is no site, no ambient IDispatch, or no usable value.
BOOL COleControl::AmbientUserMode() {
  if (site_ == nullptr) return TRUE;
  IDispatch* ambient = nullptr;
  if (FAILED(site_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient)))) return TRUE;
  VARIANT value;
  VariantInit(&value);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  BOOL userMode = TRUE;
  if (SUCCEEDED(ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr,
                                nullptr)) &&
      SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BOOL))) {
    userMode = value.boolVal != VARIANT_FALSE;
  }
  VariantClear(&value);
  ambient->Release();
  return userMode;
}

// Unlike SetControlSize, this only stores the size. It neither moves a window nor is seen until
// the window is created or the extent is saved.
void COleControl::SetInitialSize(int cx, int cy) {
  cx_ = cx;
  cy_ = cy;
}

BOOL COleControl::SetControlSize(int cx, int cy) {
  cx_ = cx;
  cy_ = cy;
  if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

void COleControl::GetControlSize(int* cx, int* cy) const {
  if (cx) *cx = cx_;
  if (cy) *cy = cy_;
}

HWND COleControl::ContainerWindow() {
  if (site_ == nullptr) return nullptr;
  IOleWindow* window = nullptr;
  if (FAILED(site_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)))) return nullptr;
  HWND hwnd = nullptr;
  window->GetWindow(&hwnd);
  window->Release();
  return hwnd;
}

// The window is a child of the container's window when the site provides one, and a popup
// otherwise. It is placed at 0,0 with the stored size.
BOOL COleControl::CreateControlWindow() {
  if (m_hWnd) return TRUE;
  HWND container = ContainerWindow();
  const DWORD style = (container ? WS_CHILD : WS_POPUP) | WS_CLIPSIBLINGS;
  return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "", style, 0, 0, cx_, cy_, container, nullptr);
}

HWND COleControl::GetSafeOwnerWindow() {
  HWND container = ContainerWindow();
  return container ? ::GetAncestor(container, GA_ROOT) : nullptr;
}

// Fails when there is no container window to own the frame. The caption is the class's type name
// resource, and it stays empty if no factory matches. Without a position the frame opens at 0,0.
BOOL COleControl::OnProperties(LPCRECT position) {
  HWND owner = GetSafeOwnerWindow();
  if (owner == nullptr) return FALSE;
  const std::vector<CLSID> pages = PropertyPageIds();
  CString caption;
  if (const COleObjectFactory* factory = COleObjectFactory::Find(clsid_)) {
    caption.LoadString(factory->Registration().typeNameId);
  }
  const std::u16string wideCaption = wv::ole::Utf16(static_cast<LPCSTR>(caption));
  IUnknown* self = static_cast<IDispatch*>(this);
  const UINT x = position ? static_cast<UINT>(position->left) : 0;
  const UINT y = position ? static_cast<UINT>(position->top) : 0;
  const HRESULT hr =
      OleCreatePropertyFrame(owner, x, y, reinterpret_cast<LPCOLESTR>(wideCaption.c_str()), 1, &self,
                             static_cast<ULONG>(pages.size()), pages.data(), GetUserDefaultLCID(), 0, nullptr);
  return SUCCEEDED(hr) ? TRUE : FALSE;
}

void COleControl::OnDraw(CDC*, const CRect&, const CRect&) {}

// WM_PAINT goes to OnDraw with the whole client rectangle and the invalid rectangle. The base
// OnDraw draws nothing.
LRESULT COleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    CPaintDC dc(this);
    CRect bounds;
    GetClientRect(&bounds);
    CRect invalid(dc.m_ps.rcPaint);
    OnDraw(&dc, bounds, invalid);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
