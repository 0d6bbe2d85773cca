// Property pages bound to the properties of their objects by name, and the property frame
// that shows them with OK, Cancel and Apply.
#include <algorithm>
#include <memory>

#include "platform/base/mbcs.h"
#include "platform/base/systime.h"
#include "platform/ole/afxctl.h"

namespace {

// Looks up the dispatch id of one member name, converted from CP932 to UTF-16. Any failure, an
// unknown name included, gives DISPID_UNKNOWN, which callers treat as the member being absent.
DISPID MemberId(IDispatch* object, LPCSTR name) {
  const std::u16string wide = wv::ole::Utf16(name);
  auto* text = reinterpret_cast<LPOLESTR>(const_cast<char16_t*>(wide.c_str()));
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(object->GetIDsOfNames(IID_NULL, &text, 1, 0, &id))) return DISPID_UNKNOWN;
  return id;
}

// Tells whether b, converted to a's type, equals a; OnApply uses this to skip unchanged fields. A
// failed conversion, or a type other than I4, I2, BOOL and BSTR, counts as different, so that
// field is written. Example: a = VT_I4 -1 and b = VT_BOOL true converts b to -1 and matches.
bool SameValue(const VARIANT& a, const VARIANT& b) {
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, &b, 0, a.vt))) return false;
  bool same = false;
  switch (a.vt) {
    case VT_I4: same = a.lVal == converted.lVal; break;
    case VT_I2: same = a.iVal == converted.iVal; break;
    case VT_BOOL: same = a.boolVal == converted.boolVal; break;
    case VT_BSTR: same = wv::ole::Cp932FromBstr(a.bstrVal) == wv::ole::Cp932FromBstr(converted.bstrVal); break;
    default: break;
  }
  VariantClear(&converted);
  return same;
}

// The frame: a property sheet over the pages, placed at a point of its owner.
class PropertyFrame final : public CPropertySheet {
 public:
  // position is in screen coordinates; the sheet is moved there, unsized, once its window exists.
  PropertyFrame(LPCSTR caption, CWnd* owner, POINT position) : CPropertySheet(caption, owner), position_(position) {}
  BOOL OnInitDialog() override {
    CPropertySheet::OnInitDialog();
    ::SetWindowPos(m_hWnd, nullptr, position_.x, position_.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return FALSE;
  }

 private:
  POINT position_;
};

}  // namespace

// ---- Page ----

COlePropertyPage::COlePropertyPage(const CLSID&, UINT templateId, UINT captionId)
    : CPropertyPage(templateId, captionId) {
  wv::ole::ObjectCreated();
}

// Releases the IDispatch references taken in SetObjects and frees the remembered values.
COlePropertyPage::~COlePropertyPage() {
  for (IDispatch* o : objects_) o->Release();
  for (auto& v : lastValues_) VariantClear(&v.second);
  wv::ole::ObjectDestroyed();
}

// Answers only IUnknown and IPropertyPage, both with the same pointer. *object is nulled first, so
// a refusal leaves no stale pointer.
HRESULT COlePropertyPage::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IPropertyPage) return E_NOINTERFACE;
  *object = static_cast<IPropertyPage*>(this);
  AddRef();
  return S_OK;
}

ULONG COlePropertyPage::AddRef() { return ++refs_; }

// The last Release deletes the page, so nothing may touch it after a call that returns 0.
ULONG COlePropertyPage::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// Replaces the edited objects. Earlier references are released, and only non-null entries that
// answer IDispatch are kept, each with the reference QueryInterface gave. It returns S_OK even
// when none qualify.
HRESULT COlePropertyPage::SetObjects(ULONG count, IUnknown** objects) {
  for (IDispatch* o : objects_) o->Release();
  objects_.clear();
  for (ULONG i = 0; i < count; ++i) {
    void* dispatch = nullptr;
    if (objects[i] && SUCCEEDED(objects[i]->QueryInterface(IID_IDispatch, &dispatch))) {
      objects_.push_back(static_cast<IDispatch*>(dispatch));
    }
  }
  return S_OK;
}

HRESULT COlePropertyPage::Apply() { return OnApply() ? S_OK : E_FAIL; }

// A null help directory is passed on as an empty string; with the default OnHelp the result is
// E_FAIL.
HRESULT COlePropertyPage::Help(LPCOLESTR helpDir) {
  const std::string dir = helpDir ? wv::mbcs::Utf16ToCp932(reinterpret_cast<const char16_t*>(helpDir)) : "";
  return OnHelp(dir.c_str()) ? S_OK : E_FAIL;
}

BOOL COlePropertyPage::OnHelp(LPCSTR) { return FALSE; }

// Reads from the first object only. With several objects the others are not consulted. value must
// be initialised, since the coercion clears it first. Returns false for no objects, an unknown
// name, a failed get or a failed coercion.
bool COlePropertyPage::GetObjectProperty(LPCSTR name, VARTYPE type, VARIANT* value) {
  if (objects_.empty()) return false;
  IDispatch* object = objects_.front();
  const DISPID id = MemberId(object, name);
  if (id == DISPID_UNKNOWN) return false;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  if (FAILED(object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr))) return false;
  const bool ok = SUCCEEDED(VariantChangeType(value, &result, 0, type));
  VariantClear(&result);
  return ok;
}

// Writes to every object that has the member, looking the id up per object. Objects without the
// member are skipped, and Invoke failures are ignored.
void COlePropertyPage::SetObjectProperty(LPCSTR name, const VARIANT& value) {
  for (IDispatch* object : objects_) {
    const DISPID id = MemberId(object, name);
    if (id == DISPID_UNKNOWN) continue;
    // A property put passes its one argument as the named argument DISPID_PROPERTYPUT. arg is a
    // bitwise copy, so value stays owned by the caller.
    VARIANT arg = value;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&arg, &named, 1, 1};
    object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
  }
}

// Any binding type other than I4 and I2 is read as an int flag and becomes a BOOL, matching how
// Bind stores check boxes.
VARIANT COlePropertyPage::MemberValue(const Binding& b) const {
  switch (b.type) {
    case VT_I4: return wv::ole::LongVariant(*static_cast<LONG*>(b.member));
    case VT_I2: return wv::ole::ShortVariant(*static_cast<short*>(b.member));
    default: return wv::ole::BoolVariant(*static_cast<int*>(b.member) != 0);
  }
}

// On a save exchange Bind only records the binding, and OnApply reads the member later through
// MemberValue. On a load exchange it copies the property into member, and only during
// OnInitDialog.
void COlePropertyPage::Bind(CDataExchange* dx, LPCSTR name, VARTYPE type, void* member) {
  if (dx->m_bSaveAndValidate) {
    bindings_.push_back({name, type, member});
    return;
  }
  if (!readingObjects_) return;
  VARIANT value;
  VariantInit(&value);
  // A property that can't be read or coerced leaves member unchanged, and nothing is remembered
  // for it.
  if (!GetObjectProperty(name, type, &value)) return;
  switch (type) {
    case VT_I4: *static_cast<LONG*>(member) = value.lVal; break;
    case VT_I2: *static_cast<short*>(member) = value.iVal; break;
    default: *static_cast<int*>(member) = value.boolVal != VARIANT_FALSE ? 1 : 0; break;
  }
  // What Apply compares with: only changed fields are written back.
  lastValues_.emplace_back(name, value);
}

// readingObjects_ is true only around the base OnInitDialog, whose initial load exchange lets Bind
// fill the members.
BOOL COlePropertyPage::OnInitDialog() {
  readingObjects_ = true;
  const BOOL result = CPropertyPage::OnInitDialog();
  readingObjects_ = false;
  return result;
}

// Gathers the bindings afresh through a save exchange. It writes each member whose value differs
// from the one remembered for its name, then remembers the new value. Failed validation returns
// FALSE with nothing written.
BOOL COlePropertyPage::OnApply() {
  bindings_.clear();
  if (!UpdateData(TRUE)) return FALSE;
  for (const Binding& b : bindings_) {
    VARIANT value = MemberValue(b);
    auto last = std::find_if(lastValues_.begin(), lastValues_.end(), [&](auto& v) { return v.first == b.name; });
    if (last != lastValues_.end() && SameValue(last->second, value)) continue;
    SetObjectProperty(b.name.c_str(), value);
    if (last != lastValues_.end()) {
      VariantClear(&last->second);
      last->second = value;
    } else {
      lastValues_.emplace_back(b.name, value);
    }
  }
  SetModified(FALSE);
  return TRUE;
}

BOOL COlePropertyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Any edit, click or new choice in a field makes the page dirty (Apply becomes possible).
  const int code = HIWORD(wParam);
  // lParam is non-zero only for control notifications. The visibility test keeps EN_CHANGE sent
  // while the fields are filled from marking the page dirty.
  if (lParam != 0 && (code == EN_CHANGE || code == BN_CLICKED || code == CBN_SELCHANGE) && m_hWnd &&
      ::IsWindowVisible(m_hWnd)) {
    SetModified(TRUE);
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// These helpers require dx->m_pDlgWnd to be a COlePropertyPage; the control id is unused.
void DDP_Text(CDataExchange* dx, int, LONG& member, LPCSTR property) {
  static_cast<COlePropertyPage*>(dx->m_pDlgWnd)->Bind(dx, property, VT_I4, &member);
}

void DDP_Text(CDataExchange* dx, int, short& member, LPCSTR property) {
  static_cast<COlePropertyPage*>(dx->m_pDlgWnd)->Bind(dx, property, VT_I2, &member);
}

void DDP_Check(CDataExchange* dx, int, int& member, LPCSTR property) {
  static_cast<COlePropertyPage*>(dx->m_pDlgWnd)->Bind(dx, property, VT_BOOL, &member);
}

// ---- Frame ----

HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount, IUnknown** objects,
                               ULONG pageCount, const CLSID* pageIds, LCID, DWORD, void*) {
  // Makes one page per class id through its factory, skipping any class that can't be found or
  // created. The call fails only when no page is made, and every page gets the same objects.
  std::vector<IPropertyPage*> pages;
  for (ULONG i = 0; i < pageCount; ++i) {
    IClassFactory* factory = nullptr;
    if (FAILED(CoGetClassObject(pageIds[i], CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&factory)))) {
      continue;
    }
    IPropertyPage* page = nullptr;
    if (SUCCEEDED(factory->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&page)))) {
      page->SetObjects(objectCount, objects);
      pages.push_back(page);
    }
    factory->Release();
  }
  if (pages.empty()) {
    return E_FAIL;
  }
  std::string title = caption ? wv::mbcs::Utf16ToCp932(reinterpret_cast<const char16_t*>(caption)) : "";
  title += PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? "のプロパティ" : " Properties";
  // x and y are in the owner's client coordinates and become screen coordinates; without an owner
  // they are used as given.
  POINT at{static_cast<LONG>(x), static_cast<LONG>(y)};
  if (owner) ::ClientToScreen(owner, &at);
  {
    // The frame lives in its own block so it is destroyed before the pages are released. The last
    // Release deletes a page while the frame still refers to its framework page.
    PropertyFrame frame(title.c_str(), owner ? CWnd::FromHandle(owner) : nullptr, at);
    for (IPropertyPage* page : pages) frame.AddPage(page->FrameworkPage());
    frame.DoModal();
  }
  for (IPropertyPage* page : pages) page->Release();
  return S_OK;
}
