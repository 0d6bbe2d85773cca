/*
 * Turns a version record and the native processor architecture into the report's one-line OS name.
 * The 9x platform is told apart only by minor version and the low 16 bits of the build. The NT
 * line branches on major and minor version, then on product type and suite-mask bits, and appends
 * the version numbers and the service-pack text. Version 5.2 takes its format from Version52Format
 * and yields an empty string when that returns null. Version 6 joins the name from Version6Name
 * with an architecture tag.
 */
#include "timer/diag/os_description.h"

#include "platform/base/format.h"

namespace {

// The platform, suite-bit and product-type values are compared directly against the record's
// dwPlatformId, wSuiteMask and wProductType fields.
constexpr DWORD kPlatform9x = 1;  // VER_PLATFORM_WIN32_WINDOWS
constexpr WORD kArchitectureItanium = 6;
constexpr WORD kSuiteEnterprise = 0x0002;
constexpr WORD kSuiteDatacenter = 0x0080;
constexpr WORD kSuitePersonal = 0x0200;
constexpr WORD kSuiteSmallBusiness = 0x0001;
constexpr WORD kSuiteSingleUserTerminal = 0x0100;
constexpr BYTE kWorkstation = 1;

using wv::fmt::Format;

// Handles the 9x platform by build number inside each minor version; a known build picks its
// release, and any other build gets the family text.
std::string Windows9x(const OSVERSIONINFOEX& v) {
  const int major = static_cast<int>(v.dwMajorVersion);
  const int minor = static_cast<int>(v.dwMinorVersion);
  // The 9x record keeps the major and minor version in the high word of the build number, so only
  // the low word is the build; for example, 0x040A08AE gives 2222 and the Second Edition text.
  const int build = static_cast<int>(v.dwBuildNumber & 0xFFFF);
  switch (minor) {
    case 0:
      if (build == 950) return Format("Microsoft Windows 95 %d.%d 95/95+SP1/OSR1(Build %d)", major, minor, build);
      if (build == 1111) return Format("Microsoft Windows 95 %d.%d OSR2/2.1(Build %d)", major, minor, build);
      if (build == 1212) return Format("Microsoft Windows 95 %d.%d OSR2.5(Build %d)", major, minor, build);
      return Format("Microsoft Windows 95 family %d.%d (Build %d)", major, minor, build);
    case 10:
      if (build == 1998) return Format("Microsoft Windows 98 %d.%d.%d", major, minor, build);
      if (build == 2222) return Format("Microsoft Windows 98 Second Edition %d.%d.%d", major, minor, build);
      return Format("Microsoft Windows 98 family %d.%d (Build %d)", major, minor, build);
    case 90:
      if (build == 3000) return Format("Microsoft Windows Me %d.%d.%d", major, minor, build);
      return Format("Microsoft Windows Me family %d.%d (Build %d)", major, minor, build);
    default: return Format("Microsoft Windows 9x %d.%d (Build %d)", major, minor, build);
  }
}

// The server editions of 5.2 by suite: Datacenter, Enterprise, else Standard.
const char* ServerEdition(WORD suite, const char* datacenter, const char* enterprise, const char* standard) {
  if (suite & kSuiteDatacenter) return datacenter;
  if (suite & kSuiteEnterprise) return enterprise;
  return standard;
}

const char* Version52Format(const OSVERSIONINFOEX& v, WORD architecture) {
  // A workstation gets a format only on x64; any other architecture returns null.
  if (v.wProductType == kWorkstation) {
    return architecture == kArchitectureX64 ? "Microsoft XP Professional x64 Edition %d.%d.%d %s" : nullptr;
  }
  // Any product type other than kWorkstation, 2 or 3 returns null, and the caller then prints an
  // empty OS name.
  if (v.wProductType != 2 && v.wProductType != 3) return nullptr;
  if (architecture == kArchitectureX64) {
    return ServerEdition(v.wSuiteMask, "Microsoft Windows Server 2003 Datacenter x64 Edition %d.%d.%d %s",
                         "Microsoft Windows Server 2003 Enterprise x64 Edition %d.%d.%d %s",
                         "Microsoft Windows Server 2003 Standard x64 Edition %d.%d.%d %s");
  }
  if (architecture == kArchitectureItanium) {
    return ServerEdition(v.wSuiteMask, "Microsoft Windows Server 2003 Datacenter for Itanium-based Systems %d.%d.%d %s",
                         "Microsoft Windows Server 2003 Enterprise for Itanium-based Systems %d.%d.%d %s",
                         "Microsoft Windows Server 2003 Standard for Itanium-based Systems %d.%d.%d %s");
  }
  return ServerEdition(v.wSuiteMask, "Microsoft Windows Server 2003 Datacenter Edition %d.%d.%d %s",
                       "Microsoft Windows Server 2003 Enterprise Edition %d.%d.%d %s",
                       "Microsoft Windows Server 2003 Standard Edition %d.%d.%d %s");
}

// Only minor versions 0 to 3 are named by product type; any other minor gets the generic name for
// both workstation and server.
const char* Version6Name(const OSVERSIONINFOEX& v) {
  const bool workstation = v.wProductType == kWorkstation;
  switch (v.dwMinorVersion) {
    case 0: return workstation ? "Microsoft Windows Vista" : "Microsoft Windows Server 2008";
    case 1: return workstation ? "Microsoft Windows 7" : "Microsoft Windows Server 2008 R2";
    case 2: return workstation ? "Microsoft Windows 8 " : "Microsoft Windows Server 2012 ";
    case 3: return workstation ? "Microsoft Windows 8.1 " : "Microsoft Windows Server 2012 R2 ";
    default: return "Microsoft Windows  NT family ";
  }
}

}  // namespace

std::string OsDescription(const OSVERSIONINFOEX& v, WORD architecture) {
  // The 9x platform is checked first because its build number must be masked, which the NT paths
  // below do not do.
  if (v.dwPlatformId == kPlatform9x) return Windows9x(v);
  const int major = static_cast<int>(v.dwMajorVersion);
  const int minor = static_cast<int>(v.dwMinorVersion);
  const int build = static_cast<int>(v.dwBuildNumber);
  const char* sp = v.szCSDVersion;
  // Every major version up to 4 shares one NT format, with the build written after "Build".
  if (major <= 4) return Format("Microsoft Windows NT %d.%d Build %d %s", major, minor, build, sp);
  if (major == 5 && minor == 0) {
    return Format((v.wSuiteMask & kSuiteSmallBusiness) ? "Microsoft Windows 2000 Professional %d.%d.%d %s"
                                                       : "Microsoft Windows 2000 Server %d.%d.%d %s",
                  major, minor, build, sp);
  }
  if (major == 5 && minor == 1) {
    // Personal is tested first, so it wins when both suite bits are set; a mask with neither bit
    // gives the plain XP text.
    const char* format = (v.wSuiteMask & kSuitePersonal)             ? "Microsoft Windows XP Home Edition %d.%d.%d %s"
                         : (v.wSuiteMask & kSuiteSingleUserTerminal) ? "Microsoft Windows XP Professional %d.%d.%d %s"
                                                                     : "Microsoft Windows XP %d.%d.%d %s";
    return Format(format, major, minor, build, sp);
  }
  if (major == 5 && minor == 2) {
    const char* format = Version52Format(v, architecture);
    // A null format gives an empty string, so the report's OS line ends right after its label.
    return format ? Format(format, major, minor, build, sp) : std::string();
  }
  if (major == 6) {
    const char* name = Version6Name(v);
    // The tag follows the name; for example, 6.1 on an x64 workstation gives "Microsoft Windows 7
    // x64 6.1.<build> <sp>".
    if (architecture == kArchitectureX64) return Format("%s x64 %d.%d.%d %s", name, major, minor, build, sp);
    if (architecture == kArchitectureItanium) return Format("%s IA64 %d.%d.%d %s", name, major, minor, build, sp);
    return Format("%s %d.%d.%d %s", name, major, minor, build, sp);
  }
  // Majors above 6, and major 5 with minors other than 0 to 2, fall through here; for example,
  // 10.0 with build 100 gives "Microsoft Windows NT family 10.0.100" and the service-pack text.
  return Format("Microsoft Windows NT family %d.%d.%d %s", major, minor, build, sp);
}
