// The control module BQXTIMER.OCX: binding of the timer libraries at start, the class
// factories of the control and its pages, and the server's registration.
#include "platform/ole/afxctl.h"
#include "timer/control/bqxtimer_ctrl.h"
#include "timer/control/bqxtimer_ids.h"
#include "timer/control/bqxtimer_ppg.h"
#include "timer/control/resource.h"

namespace {

// OLEMISC_: recompose on resize, cannot link inside, inside-out, activate when visible,
// invisible at run time, set client site first.
constexpr DWORD kMiscStatus = 0x20591;

class CBqxTimerApp : public COleControlModule {
 public:
  ~CBqxTimerApp() override {
    if (Started()) ExitInstance();
  }
  BOOL InitInstance() override {
    Libraries().Bind();
    return TRUE;
  }
  int ExitInstance() override {
    if (Libraries().mode == LibraryMode::Ticoraw) Libraries().tim.TimExit();
    return 0;
  }
};

CBqxTimerApp theApp;

const wv::ole::TypeLibRegistration kTypeLib{
    LIBID_BQXTIMERLib,
    kTypeLibMajor,
    kTypeLibMinor,
    "Tessary BQX Timer Control",
    "BQXTIMERLib",
    "BqxTimer.chm",
    {{&IID_DBqxTimer, "_DBqxTimer"}, {&IID_DBqxTimerEvents, "_DBqxTimerEvents"}}};

[[maybe_unused]] const bool typeLibSet = (AfxOleSetTypeLib(&kTypeLib), true);

COleObjectFactory controlFactory(CLSID_BqxTimer, "BQXTIMER.BqxTimerCtrl.1", &CBqxTimerCtrl::Create,
                                 {IDS_BQXTIMER, true, kMiscStatus, IDB_BQXTIMER, &LIBID_BQXTIMERLib, kTypeLibMajor,
                                  kTypeLibMinor});
COleObjectFactory generalPageFactory(CLSID_BqxTimerPropPage, "BQXTIMER.BqxTimerPropPage.1", &CBqxTimerPropPage::Create,
                                     {IDS_BQXTIMER_PPG});
COleObjectFactory detailPageFactory(CLSID_DetailPpg, "BqxTimer.CDetailPpg", &CDetailPpg::Create,
                                    {IDS_BQXTIMER_PPG_DETAIL});

}  // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT STDAPICALLTYPE DllRegisterServer() {
  COleControlModule::EnsureStarted();
  if (!AfxOleRegisterTypeLib()) return SELFREG_E_TYPELIB;
  if (!COleObjectFactory::UpdateRegistryAll(TRUE)) return SELFREG_E_CLASS;
  return S_OK;
}

__attribute__((visibility("default"))) HRESULT STDAPICALLTYPE DllUnregisterServer() {
  COleControlModule::EnsureStarted();
  if (!AfxOleUnregisterTypeLib(LIBID_BQXTIMERLib, kTypeLibMajor, kTypeLibMinor)) return SELFREG_E_TYPELIB;
  if (!COleObjectFactory::UpdateRegistryAll(FALSE)) return SELFREG_E_CLASS;
  return S_OK;
}

}  // extern "C"
