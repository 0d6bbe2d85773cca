// CObject with run-time class information and dynamic creation, as the document template
// needs to make the document, frame and view from their classes.
#pragma once

#include "platform/base/wintypes.h"

class CObject;

// MFC lets a few accessors (GetSafeHwnd, GetSafeHdc ...) be called through a null pointer;
// programs test `p->GetSafeHwnd() != NULL`. These accessors are defined out of line in the
// framework's own sources, which alone are compiled with -fno-delete-null-pointer-checks so
// that the test of `this` is kept; programs need no special flag.
inline bool WvAfxIsNull(const void* p) { return p == nullptr; }
#define WV_AFX_THIS_OR_NULL(member) (WvAfxIsNull(static_cast<const void*>(this)) ? decltype(member){} : (member))

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  BOOL IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
      if (c == base) return TRUE;
    return FALSE;
  }
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
  BOOL IsKindOf(const CRuntimeClass* c) const { return GetRuntimeClass()->IsDerivedFrom(c); }
  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_DYNAMIC(name)             \
 public:                                  \
  static const CRuntimeClass class##name; \
  const CRuntimeClass* GetRuntimeClass() const override { return &class##name; }

#define DECLARE_DYNCREATE(name) \
  DECLARE_DYNAMIC(name)         \
  static CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(name, base) \
  const CRuntimeClass name::class##name = {#name, sizeof(name), nullptr, RUNTIME_CLASS(base)};

#define IMPLEMENT_DYNCREATE(name, base)              \
  CObject* name::CreateObject() { return new name; } \
  const CRuntimeClass name::class##name = {#name, sizeof(name), &name::CreateObject, RUNTIME_CLASS(base)};

#define DECLARE_SERIAL(name) DECLARE_DYNCREATE(name)
#define IMPLEMENT_SERIAL(name, base, schema) IMPLEMENT_DYNCREATE(name, base)
