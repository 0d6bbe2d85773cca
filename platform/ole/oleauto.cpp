/*
 * Implements BSTRs as malloc blocks with a byte-length prefix, the VARIANT lifecycle (init, clear,
 * copy), coercion between the numeric, boolean and string variant types, and CP932 helpers. Every
 * numeric coercion goes through a double: NumberOf reads the source, and FromNumber range-checks
 * the value and stores it in the target type. VariantChangeType builds its result in a local
 * variant and clears the destination only once that result is ready. A variant that holds a BSTR
 * or an interface must be released with VariantClear.
 */
#include "platform/ole/oleauto.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/base/mbcs.h"

namespace {

// The BSTR pointer points just past this prefix, which holds the string's length in bytes, not
// characters.
constexpr std::size_t kLengthPrefix = sizeof(UINT);

// These are the source types VariantChangeType treats as numbers; VT_ERROR counts, read through
// its scode.
bool IsNumeric(VARTYPE type) {
  switch (type) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR: return true;
    default: return false;
  }
}

// The value of a numeric variant as a double (exact for every integer type here).
double NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_BOOL: return v.boolVal;
    case VT_I1: return v.cVal;
    case VT_UI1: return v.bVal;
    case VT_UI2: return v.uiVal;
    case VT_UI4: return v.ulVal;
    case VT_INT: return v.intVal;
    case VT_UINT: return v.uintVal;
    case VT_ERROR: return v.scode;
    default: return 0;
  }
}

// The range test is a negated conjunction, so NaN, which fails every comparison, also reports
// overflow. Example: 70000 for a short exceeds 32767 and gives DISP_E_OVERFLOW, while 2.5 rounds
// to 2 and 3.5 to 4. out is written only on success.
template <typename T>
HRESULT ToInteger(double value, T* out) {
  const double rounded = std::nearbyint(value);  // the default rounding is to even
  if (!(rounded >= static_cast<double>(std::numeric_limits<T>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<T>::max()))) {
    return DISP_E_OVERFLOW;
  }
  *out = static_cast<T>(rounded);
  return S_OK;
}

// vt is set before the value, even on failure; VariantChangeType then discards the result. Targets
// without a case, such as VT_BSTR, give DISP_E_TYPEMISMATCH.
HRESULT FromNumber(double value, VARTYPE type, VARIANT* out) {
  out->vt = type;
  switch (type) {
    case VT_I2: return ToInteger(value, &out->iVal);
    case VT_I4: return ToInteger(value, &out->lVal);
    case VT_INT: return ToInteger(value, &out->intVal);
    case VT_I1: return ToInteger(value, &out->cVal);
    case VT_UI1: return ToInteger(value, &out->bVal);
    case VT_UI2: return ToInteger(value, &out->uiVal);
    case VT_UI4: return ToInteger(value, &out->ulVal);
    case VT_UINT: return ToInteger(value, &out->uintVal);
    case VT_R4:
      // Only finite values beyond float range overflow; infinities and NaN convert as they are.
      if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      out->fltVal = static_cast<float>(value);
      return S_OK;
    case VT_R8: out->dblVal = value; return S_OK;
    // Any non-zero number, NaN included, becomes true (-1).
    case VT_BOOL: out->boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE; return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Floating types print with up to 15 significant digits, so 2.5 gives "2.5". Every other numeric
// type prints as an integer, so BOOL true gives "-1".
std::string NumberText(const VARIANT& v) {
  if (v.vt == VT_R4 || v.vt == VT_R8) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", NumberOf(v));
    return text;
  }
  return std::to_string(static_cast<long long>(NumberOf(v)));
}

}  // namespace

// Allocates the prefix, length characters and a terminating zero in one block, and returns the
// character pointer. With two-byte characters, length 3 stores 6 in the prefix. A null text yields
// zeroed characters; nullptr comes back only when malloc fails.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  auto* block = static_cast<BYTE*>(std::malloc(kLengthPrefix + (length + 1) * sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  const UINT bytes = length * sizeof(OLECHAR);
  std::memcpy(block, &bytes, kLengthPrefix);
  auto* chars = reinterpret_cast<OLECHAR*>(block + kLengthPrefix);
  if (text != nullptr)
    std::memcpy(chars, text, bytes);
  else
    std::memset(chars, 0, bytes);
  chars[length] = 0;
  return chars;
}

// A null text gives a null BSTR, not an empty one; the length stops at the first zero.
BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  UINT length = 0;
  while (text[length] != 0) ++length;
  return SysAllocStringLen(text, length);
}

// Takes only pointers from SysAllocStringLen, because it frees from the start of the prefix.
void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(reinterpret_cast<BYTE*>(text) - kLengthPrefix);
}

// Reads the prefix with memcpy, so the pointer needs no UINT alignment. Embedded zeros count
// toward the length.
UINT SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  UINT bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<BYTE*>(text) - kLengthPrefix, kLengthPrefix);
  return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANTARG* value) {
  std::memset(value, 0, sizeof *value);
  value->vt = VT_EMPTY;
}

// Only BSTR and interface variants own something; every kind ends as VT_EMPTY.
HRESULT VariantClear(VARIANTARG* value) {
  if (value == nullptr) return E_INVALIDARG;
  switch (value->vt) {
    case VT_BSTR: SysFreeString(value->bstrVal); break;
    case VT_UNKNOWN:
      if (value->punkVal) value->punkVal->Release();
      break;
    case VT_DISPATCH:
      if (value->pdispVal) value->pdispVal->Release();
      break;
    default: break;
  }
  VariantInit(value);
  return S_OK;
}

// A copy onto itself returns at once, because clearing the destination first would free the
// source's BSTR. The copy is built before the destination is cleared, so on E_OUTOFMEMORY the
// destination is untouched.
HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source) {
  if (destination == nullptr || source == nullptr) return E_INVALIDARG;
  if (destination == source) return S_OK;
  VARIANT copy = *source;
  if (copy.vt == VT_BSTR && source->bstrVal != nullptr) {
    copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
    if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
  } else if (copy.vt == VT_UNKNOWN && copy.punkVal) {
    copy.punkVal->AddRef();
  } else if (copy.vt == VT_DISPATCH && copy.pdispVal) {
    copy.pdispVal->AddRef();
  }
  VariantClear(destination);
  *destination = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* destination, const VARIANTARG* source, USHORT /*flags*/, VARTYPE type) {
  if (destination == nullptr || source == nullptr) return E_INVALIDARG;
  VARIANT result;
  VariantInit(&result);
  // Same type is a plain copy. VT_NULL and other unlisted sources fall through to
  // DISP_E_TYPEMISMATCH.
  if (source->vt == type) {
    if (HRESULT hr = VariantCopy(&result, source); FAILED(hr)) return hr;
  } else if (type == VT_BSTR) {
    // VT_EMPTY becomes an empty string for VT_BSTR and 0 for every other target.
    if (source->vt == VT_EMPTY) {
      result.vt = VT_BSTR;
      result.bstrVal = SysAllocStringLen(nullptr, 0);
    } else if (IsNumeric(source->vt)) {
      result.vt = VT_BSTR;
      result.bstrVal = wv::ole::BstrFromCp932(NumberText(*source));
    } else {
      return DISP_E_TYPEMISMATCH;
    }
  } else if (source->vt == VT_EMPTY) {
    if (HRESULT hr = FromNumber(0, type, &result); FAILED(hr)) return hr;
  } else if (IsNumeric(source->vt)) {
    if (HRESULT hr = FromNumber(NumberOf(*source), type, &result); FAILED(hr)) return hr;
  } else if (source->vt == VT_BSTR) {
    // The text must be one number with only spaces around it. " 10000 " parses, "ten" stops at its
    // first character and is a mismatch, and "99999999999" parses but overflows VT_I4 in
    // FromNumber. A number strtod can't represent is a mismatch, not an overflow.
    const std::string text = wv::ole::Cp932FromBstr(source->bstrVal);
    const char* begin = text.c_str();
    while (*begin == ' ') ++begin;
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(begin, &end);
    while (end && *end == ' ') ++end;
    if (end == begin || *end != '\0' || errno == ERANGE) return DISP_E_TYPEMISMATCH;
    if (HRESULT hr = FromNumber(number, type, &result); FAILED(hr)) return hr;
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  // The destination is released only now, so a source that is the destination has already been
  // read in full.
  VariantClear(destination);
  *destination = result;
  return S_OK;
}

namespace wv::ole {

std::u16string Utf16(std::string_view cp932) { return wv::mbcs::Cp932ToUtf16(cp932); }

BSTR BstrFromCp932(std::string_view text) {
  const std::u16string wide = wv::mbcs::Cp932ToUtf16(text);
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()), static_cast<UINT>(wide.size()));
}

// Uses the stored length rather than a terminator; a null BSTR gives an empty string.
std::string Cp932FromBstr(BSTR text) {
  if (text == nullptr) return {};
  return wv::mbcs::Utf16ToCp932(std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
}

VARIANT LongVariant(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT ShortVariant(SHORT value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

VARIANT BoolVariant(bool value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// The variant owns its BSTR and must be released through VariantClear.
VARIANT StringVariant(std::string_view cp932) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = BstrFromCp932(cp932);
  return v;
}

}  // namespace wv::ole
