/*
 * Sends debug text to the desktop service or stderr, turns DirectX result codes into names, and
 * records live allocations for a leak report. DebugPrintf and the debug copy of the report both go
 * out through OutputDebugText. Track and Untrack keep one record per address under a lock, and
 * whatever is left when WriteReport runs counts as leaked. The global tracker writes that report
 * from its destructor when gReportLeaksAtExit is set, perhaps after the platform is gone, so the
 * output paths test for the platform before using it.
 */
#include "base/Debug.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <mutex>

#include "base/Common.h"
#include "platform/Platform.h"

namespace Kiln {

namespace {

// HasCurrent is asked before Current, and the desktop service may be absent, so text written while
// there is no platform still reaches stderr.
void OutputDebugText(const std::string& text) {
  if (platform::HasCurrent() && platform::Current().desktop) {
    platform::Current().desktop->DebugOutput(text);
    return;
  }
  std::fputs(text.c_str(), stderr);
}

}  // namespace

// The finished text goes out as plain data, so a '%' that came in through an argument is not read
// as a format again. No line feed is added; the caller's format has to supply it.
void DebugPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = StrFormatV(format, args);
  // StrFormatV works on copies of the list, so args is still open here and must be ended in the
  // function that started it.
  va_end(args);
  OutputDebugText(text);
}

// --- Result names -----------------------------------------------------------------

namespace {

struct ResultName {
  uint32_t code;
  const char* name;
};

// Display and 3-D codes lie in facility 0x876, sound codes in facility 0x878.
constexpr uint32_t DD(uint32_t code) { return 0x88760000u + code; }
// The argument is the decimal number held in the low 16 bits: DS(150) is 0x88780096, and DD(450)
// is 0x887601C2. The different bases keep rows with the same number apart, such as DD(10) and
// DS(10).
constexpr uint32_t DS(uint32_t code) { return 0x88780000u + code; }

// One name per value. The general codes are shared by several constants of the
// three families; each gives the one name listed here.
constexpr ResultName kResultNames[] = {
    // General codes.
    {0x80004001u, "DDERR_UNSUPPORTED"},
    {0x800401F0u, "DDERR_NOTINITIALIZED"},
    {0x80070057u, "DDERR_INVALIDPARAMS"},
    {0x80004002u, "DSERR_NOINTERFACE"},
    {0x80004005u, "DSERR_GENERIC"},
    {0x80040110u, "DSERR_NOAGGREGATION"},
    {0x8007000Eu, "E_OUTOFMEMORY"},

    // Display.
    {DD(5), "DDERR_ALREADYINITIALIZED"},
    {DD(10), "DDERR_CANNOTATTACHSURFACE"},
    {DD(20), "DDERR_CANNOTDETACHSURFACE"},
    {DD(40), "DDERR_CURRENTLYNOTAVAIL"},
    {DD(55), "DDERR_EXCEPTION"},
    {DD(90), "DDERR_HEIGHTALIGN"},
    {DD(95), "DDERR_INCOMPATIBLEPRIMARY"},
    {DD(100), "DDERR_INVALIDCAPS"},
    {DD(110), "DDERR_INVALIDCLIPLIST"},
    {DD(120), "DDERR_INVALIDMODE"},
    {DD(130), "DDERR_INVALIDOBJECT"},
    {DD(145), "DDERR_INVALIDPIXELFORMAT"},
    {DD(150), "DDERR_INVALIDRECT"},
    {DD(160), "DDERR_LOCKEDSURFACES"},
    {DD(170), "DDERR_NO3D"},
    {DD(180), "DDERR_NOALPHAHW"},
    {DD(181), "DDERR_NOSTEREOHARDWARE"},
    {DD(182), "DDERR_NOSURFACELEFT"},
    {DD(205), "DDERR_NOCLIPLIST"},
    {DD(210), "DDERR_NOCOLORCONVHW"},
    {DD(212), "DDERR_NOCOOPERATIVELEVELSET"},
    {DD(215), "DDERR_NOCOLORKEY"},
    {DD(220), "DDERR_NOCOLORKEYHW"},
    {DD(222), "DDERR_NODIRECTDRAWSUPPORT"},
    {DD(225), "DDERR_NOEXCLUSIVEMODE"},
    {DD(230), "DDERR_NOFLIPHW"},
    {DD(240), "DDERR_NOGDI"},
    {DD(250), "DDERR_NOMIRRORHW"},
    {DD(255), "DDERR_NOTFOUND"},
    {DD(260), "DDERR_NOOVERLAYHW"},
    {DD(270), "DDERR_OVERLAPPINGRECTS"},
    {DD(280), "DDERR_NORASTEROPHW"},
    {DD(290), "DDERR_NOROTATIONHW"},
    {DD(310), "DDERR_NOSTRETCHHW"},
    {DD(316), "DDERR_NOT4BITCOLOR"},
    {DD(317), "DDERR_NOT4BITCOLORINDEX"},
    {DD(320), "DDERR_NOT8BITCOLOR"},
    {DD(330), "DDERR_NOTEXTUREHW"},
    {DD(335), "DDERR_NOVSYNCHW"},
    {DD(340), "DDERR_NOZBUFFERHW"},
    {DD(350), "DDERR_NOZOVERLAYHW"},
    {DD(360), "DDERR_OUTOFCAPS"},
    {DD(380), "DDERR_OUTOFVIDEOMEMORY"},
    {DD(382), "DDERR_OVERLAYCANTCLIP"},
    {DD(384), "DDERR_OVERLAYCOLORKEYONLYONEACTIVE"},
    {DD(387), "DDERR_PALETTEBUSY"},
    {DD(400), "DDERR_COLORKEYNOTSET"},
    {DD(410), "DDERR_SURFACEALREADYATTACHED"},
    {DD(420), "DDERR_SURFACEALREADYDEPENDENT"},
    {DD(430), "DDERR_SURFACEBUSY"},
    {DD(435), "DDERR_CANTLOCKSURFACE"},
    {DD(440), "DDERR_SURFACEISOBSCURED"},
    {DD(450), "DDERR_SURFACELOST"},
    {DD(460), "DDERR_SURFACENOTATTACHED"},
    {DD(470), "DDERR_TOOBIGHEIGHT"},
    {DD(480), "DDERR_TOOBIGSIZE"},
    {DD(490), "DDERR_TOOBIGWIDTH"},
    {DD(510), "DDERR_UNSUPPORTEDFORMAT"},
    {DD(520), "DDERR_UNSUPPORTEDMASK"},
    {DD(521), "DDERR_INVALIDSTREAM"},
    {DD(537), "DDERR_VERTICALBLANKINPROGRESS"},
    {DD(540), "DDERR_WASSTILLDRAWING"},
    {DD(560), "DDERR_XALIGN"},
    {DD(561), "DDERR_INVALIDDIRECTDRAWGUID"},
    {DD(562), "DDERR_DIRECTDRAWALREADYCREATED"},
    {DD(563), "DDERR_NODIRECTDRAWHW"},
    {DD(564), "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {DD(565), "DDERR_NOEMULATION"},
    {DD(566), "DDERR_REGIONTOOSMALL"},
    {DD(567), "DDERR_CLIPPERISUSINGHWND"},
    {DD(568), "DDERR_NOCLIPPERATTACHED"},
    {DD(569), "DDERR_NOHWND"},
    {DD(570), "DDERR_HWNDSUBCLASSED"},
    {DD(571), "DDERR_HWNDALREADYSET"},
    {DD(572), "DDERR_NOPALETTEATTACHED"},
    {DD(573), "DDERR_NOPALETTEHW"},
    {DD(574), "DDERR_BLTFASTCANTCLIP"},
    {DD(575), "DDERR_NOBLTHW"},
    {DD(576), "DDERR_NODDROPSHW"},
    {DD(577), "DDERR_OVERLAYNOTVISIBLE"},
    {DD(579), "DDERR_INVALIDPOSITION"},
    {DD(580), "DDERR_NOTAOVERLAYSURFACE"},
    {DD(581), "DDERR_EXCLUSIVEMODEALREADYSET"},
    {DD(582), "DDERR_NOTFLIPPABLE"},
    {DD(583), "DDERR_CANTDUPLICATE"},
    {DD(584), "DDERR_NOTLOCKED"},
    {DD(585), "DDERR_CANTCREATEDC"},
    {DD(586), "DDERR_NODC"},
    {DD(587), "DDERR_WRONGMODE"},
    {DD(588), "DDERR_IMPLICITLYCREATED"},
    {DD(589), "DDERR_NOTPALETTIZED"},
    {DD(590), "DDERR_UNSUPPORTEDMODE"},
    {DD(591), "DDERR_NOMIPMAPHW"},
    {DD(592), "DDERR_INVALIDSURFACETYPE"},
    {DD(600), "DDERR_NOOPTIMIZEHW"},
    {DD(601), "DDERR_NOTLOADED"},
    {DD(602), "DDERR_NOFOCUSWINDOW"},
    {DD(620), "DDERR_DCALREADYCREATED"},
    {DD(630), "DDERR_NONONLOCALVIDMEM"},
    {DD(640), "DDERR_CANTPAGELOCK"},
    {DD(660), "DDERR_CANTPAGEUNLOCK"},
    {DD(680), "DDERR_NOTPAGELOCKED"},
    {DD(690), "DDERR_MOREDATA"},
    {DD(691), "DDERR_EXPIRED"},
    {DD(695), "DDERR_VIDEONOTACTIVE"},
    {DD(699), "DDERR_DEVICEDOESNTOWNSURFACE"},

    // 3-D.
    {DD(700), "D3DERR_BADMAJORVERSION"},
    {DD(701), "D3DERR_BADMINORVERSION"},
    {DD(705), "D3DERR_INVALID_DEVICE"},
    {DD(706), "D3DERR_INITFAILED"},
    {DD(707), "D3DERR_DEVICEAGGREGATED"},
    {DD(720), "D3DERR_TEXTURE_NO_SUPPORT"},
    {DD(721), "D3DERR_TEXTURE_CREATE_FAILED"},
    {DD(722), "D3DERR_TEXTURE_DESTROY_FAILED"},
    {DD(723), "D3DERR_TEXTURE_LOCK_FAILED"},
    {DD(724), "D3DERR_TEXTURE_UNLOCK_FAILED"},
    {DD(725), "D3DERR_TEXTURE_LOAD_FAILED"},
    {DD(726), "D3DERR_TEXTURE_SWAP_FAILED"},
    {DD(727), "D3DERR_TEXTURE_LOCKED"},
    {DD(728), "D3DERR_TEXTURE_NOT_LOCKED"},
    {DD(729), "D3DERR_TEXTURE_GETSURF_FAILED"},
    {DD(730), "D3DERR_MATRIX_CREATE_FAILED"},
    {DD(731), "D3DERR_MATRIX_DESTROY_FAILED"},
    {DD(732), "D3DERR_MATRIX_SETDATA_FAILED"},
    {DD(733), "D3DERR_MATRIX_GETDATA_FAILED"},
    {DD(734), "D3DERR_SETVIEWPORTDATA_FAILED"},
    {DD(735), "D3DERR_INVALIDCURRENTVIEWPORT"},
    {DD(736), "D3DERR_INVALIDPRIMITIVETYPE"},
    {DD(737), "D3DERR_INVALIDVERTEXTYPE"},
    {DD(738), "D3DERR_TEXTURE_BADSIZE"},
    {DD(739), "D3DERR_INVALIDRAMPTEXTURE"},
    {DD(740), "D3DERR_MATERIAL_CREATE_FAILED"},
    {DD(741), "D3DERR_MATERIAL_DESTROY_FAILED"},
    {DD(742), "D3DERR_MATERIAL_SETDATA_FAILED"},
    {DD(743), "D3DERR_MATERIAL_GETDATA_FAILED"},
    {DD(744), "D3DERR_INVALIDPALETTE"},
    {DD(745), "D3DERR_ZBUFF_NEEDS_SYSTEMMEMORY"},
    {DD(746), "D3DERR_ZBUFF_NEEDS_VIDEOMEMORY"},
    {DD(747), "D3DERR_SURFACENOTINVIDMEM"},
    {DD(750), "D3DERR_LIGHT_SET_FAILED"},
    {DD(751), "D3DERR_LIGHTHASVIEWPORT"},
    {DD(752), "D3DERR_LIGHTNOTINTHISVIEWPORT"},
    {DD(760), "D3DERR_SCENE_IN_SCENE"},
    {DD(761), "D3DERR_SCENE_NOT_IN_SCENE"},
    {DD(762), "D3DERR_SCENE_BEGIN_FAILED"},
    {DD(763), "D3DERR_SCENE_END_FAILED"},
    {DD(770), "D3DERR_INBEGIN"},
    {DD(771), "D3DERR_NOTINBEGIN"},
    {DD(772), "D3DERR_NOVIEWPORTS"},
    {DD(773), "D3DERR_VIEWPORTDATANOTSET"},
    {DD(774), "D3DERR_VIEWPORTHASNODEVICE"},
    {DD(775), "D3DERR_NOCURRENTVIEWPORT"},
    {DD(2048), "D3DERR_INVALIDVERTEXFORMAT"},
    {DD(2050), "D3DERR_COLORKEYATTACHED"},
    {DD(2060), "D3DERR_VERTEXBUFFEROPTIMIZED"},
    {DD(2061), "D3DERR_VBUF_CREATE_FAILED"},
    {DD(2062), "D3DERR_VERTEXBUFFERLOCKED"},
    {DD(2063), "D3DERR_VERTEXBUFFERUNLOCKFAILED"},
    {DD(2070), "D3DERR_ZBUFFER_NOTPRESENT"},
    {DD(2071), "D3DERR_STENCILBUFFER_NOTPRESENT"},
    {DD(2072), "D3DERR_WRONGTEXTUREFORMAT"},
    {DD(2073), "D3DERR_UNSUPPORTEDCOLOROPERATION"},
    {DD(2074), "D3DERR_UNSUPPORTEDCOLORARG"},
    {DD(2075), "D3DERR_UNSUPPORTEDALPHAOPERATION"},
    {DD(2076), "D3DERR_UNSUPPORTEDALPHAARG"},
    {DD(2077), "D3DERR_TOOMANYOPERATIONS"},
    {DD(2078), "D3DERR_CONFLICTINGTEXTUREFILTER"},
    {DD(2079), "D3DERR_UNSUPPORTEDFACTORVALUE"},
    {DD(2081), "D3DERR_CONFLICTINGRENDERSTATE"},
    {DD(2082), "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
    {DD(2083), "D3DERR_TOOMANYPRIMITIVES"},
    {DD(2084), "D3DERR_INVALIDMATRIX"},
    {DD(2086), "D3DERR_CONFLICTINGTEXTUREPALETTE"},
    {DD(2100), "D3DERR_INVALIDSTATEBLOCK"},
    {DD(2101), "D3DERR_INBEGINSTATEBLOCK"},
    {DD(2102), "D3DERR_NOTINBEGINSTATEBLOCK"},

    // Sound.
    {DS(10), "DSERR_ALLOCATED"},
    {DS(30), "DSERR_CONTROLUNAVAIL"},
    {DS(50), "DSERR_INVALIDCALL"},
    {DS(70), "DSERR_PRIOLEVELNEEDED"},
    {DS(100), "DSERR_BADFORMAT"},
    {DS(120), "DSERR_NODRIVER"},
    {DS(130), "DSERR_ALREADYINITIALIZED"},
    {DS(150), "DSERR_BUFFERLOST"},
    {DS(160), "DSERR_OTHERAPPHASPRIO"},
    {DS(170), "DSERR_UNINITIALIZED"},
};

// A row lost or pasted twice by accident stops the build; a row added on purpose needs this count
// raised with it. Only rows are counted, so nothing here detects two rows with the same code.
static_assert(std::size(kResultNames) == 193);

}  // namespace

// Walks the table from the top and gives the name of the first row whose whole code matches. The
// rows are not sorted by value, as the general codes show, so a binary search would not work on
// them.
std::string GetDirectXErrorName(platform::HResult code) {
  uint32_t value = static_cast<uint32_t>(code);
  for (const ResultName& entry : kResultNames) {
    if (entry.code == value) return entry.name;
  }
  // An unlisted code comes back as bare lower-case hex digits, without "0x" or leading zeros:
  // 0x88760001 gives "88760001", and 0 gives "0".
  return StrFormat("%x", value);
}

// --- Allocation tracker -------------------------------------------------------------

bool gReportLeaksAtExit = false;
// As a global this is destroyed during static teardown, when objects from other source files may
// already be gone or may still hold memory.
AllocationTracker gAllocationTracker;

AllocationTracker::AllocationTracker() : mAlive(true) {}

// Tracked memory that is freed only after this point, by statics destroyed later, still has its
// record here and is listed as a leak.
AllocationTracker::~AllocationTracker() {
  if (gReportLeaksAtExit && mAlive) WriteReport();
  mAlive = false;
}

void AllocationTracker::Track(uintptr_t address, int size, const char* file, int line) {
  std::lock_guard<CriticalSection> hold(mCritSect);
  // Replaces any record already at this address, so a reused address carries its newest size and
  // place. A null file name becomes empty text, because a string cannot be built from a null
  // pointer.
  mRecords[address] = Record{size, file != nullptr ? file : "", line};
}

// Takes the same lock as Track, since one thread may free while another allocates. An address
// without a record changes nothing.
void AllocationTracker::Untrack(uintptr_t address) {
  std::lock_guard<CriticalSection> hold(mCritSect);
  mRecords.erase(address);
}

void AllocationTracker::WriteReport() {
  // Held until the function returns, so the records cannot change while they are walked; Track and
  // Untrack on other threads wait that long.
  std::lock_guard<CriticalSection> hold(mCritSect);

  // The report may be written after the program has let go of its platform, so
  // both the file and the time fall back to the C runtime.
  bool havePlatform = platform::HasCurrent();
  std::FILE* file = nullptr;
  // The C runtime opens the file only when there is no platform file service; if that service
  // fails to open it, no second attempt is made.
  if (havePlatform && platform::Current().files) {
    file = platform::Current().files->Open("mem_leaks.txt", "wt");
  } else {
    file = std::fopen("mem_leaks.txt", "wt");
  }
  // Without the file, the report does not go to the debug output either.
  if (file == nullptr) return;

  std::string when;
  if (havePlatform && platform::Current().clock) {
    when = platform::Current().clock->Now().asctimeText;
  } else {
    std::time_t now = std::time(nullptr);
    // asctime ends its text with a line feed, so the one in the header's format leaves an empty
    // line below the date.
    when = std::asctime(std::localtime(&now));
  }

  // Takes text that is already formatted and writes it with fputs, so a '%' in a file name is
  // printed as it is. It must not be called after the fclose at the end.
  auto emit = [file](const std::string& text) {
    OutputDebugText(text);
    std::fputs(text.c_str(), file);
  };

  std::string header = StrFormat("Memory Leak Report for %s\n", when.c_str());
  // This line feed sets the report apart from earlier debug output and stays out of the file,
  // which starts with the header.
  OutputDebugText("\n");
  emit(header);

  // Wider than the int sizes it adds, so a sum past 2^31 - 1 does not overflow.
  long long total = 0;
  for (const auto& [address, record] : mRecords) {
    emit(StrFormat("%s(%d) : Leak %d byte%s\n", record.file.c_str(), record.line, record.size,
                   record.size > 1 ? "s" : ""));
    total += record.size;
  }
  emit("-----------------------------------------------------------\n");
  // The division drops the remainder: 1536 bytes show as 1KB, and 1000 bytes as 0KB.
  emit(StrFormat("Total Unfreed: %lld bytes (%lldKB)\n\n", total, total / 1024));
  std::fclose(file);
}

}  // namespace Kiln
