#pragma once
// The framework's own texts: each has a text id, under which a game may store a
// translation (KilnAppBase::SetString), and the English text used when it did
// not. The first eight are stored by the application's constructor; the others
// are only defaults passed along with their id.
namespace Kiln {

struct FrameworkText {
  const char* mId;
  const char* mDefault;
};

namespace texts {

inline constexpr FrameworkText kDialogButtonOk{"DIALOG_BUTTON_OK", "OK"};
inline constexpr FrameworkText kDialogButtonCancel{"DIALOG_BUTTON_CANCEL", "CANCEL"};
inline constexpr FrameworkText kUpdateCheckTitle{"UPDATE_CHECK_TITLE", "Update Check"};
inline constexpr FrameworkText kUpdateCheckBody{"UPDATE_CHECK_BODY",
                                                "Checking if there are any updates available for this product ..."};
inline constexpr FrameworkText kUpToDateTitle{"UP_TO_DATE_TITLE", "Up to Date"};
inline constexpr FrameworkText kUpToDateBody{"UP_TO_DATE_BODY",
                                             "There are no updates available for this product at this time."};
inline constexpr FrameworkText kNewVersionTitle{"NEW_VERSION_TITLE", "New Version"};
inline constexpr FrameworkText kNewVersionBody{
    "NEW_VERSION_BODY",
    "There is an update available for this product.  Would you like to visit the web site to download it?"};

inline constexpr FrameworkText kFatalError{"FATAL_ERROR", "FATAL ERROR"};
// Kept under their old ids, so that a language file that sets them still does;
// the texts speak of what this system lacks.
inline constexpr FrameworkText kYouNeedDirectX{"YOU_NEED_DIRECTX", "No display"};
inline constexpr FrameworkText kAppRequiresDirectX{
    "APP_REQUIRES_DIRECTX",
    "This game needs a display to run, and no video driver could be started.  Start it from a desktop "
    "session, or check that DISPLAY or WAYLAND_DISPLAY names a running display."};
inline constexpr FrameworkText kPleaseSetColorDepth{"PLEASE_SET_COLOR_DEPTH",
                                                    "Please set your desktop color depth to 16 bit."};
inline constexpr FrameworkText kFailedInitDirectDraw{"FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: "};
inline constexpr FrameworkText kInvalidCommandLineParam{"INVALID_COMMANDLINE_PARAM",
                                                        "Invalid command line parameter: "};
inline constexpr FrameworkText kHardwareAccelConfirmation{"HARDWARE_ACCEL_CONFIRMATION",
                                                          "Hardware Acceleration Confirmation"};
inline constexpr FrameworkText kHardwareAccelSwitchedOn{
    "HARDWARE_ACCEL_SWITCHED_ON",
    "Hardware Acceleration was switched on during this session.\r\n"
    "If this resulted in slower performance, it should be switched off.\r\n"
    "Would you like to keep Hardware Acceleration switched on?"};
inline constexpr FrameworkText kHardwareAccelNotWorking{
    "HARDWARE_ACCEL_NOT_WORKING",
    "Hardware Acceleration may not have been working correctly during this session.\r\n"
    "If you noticed graphics problems, you may want to turn off Hardware Acceleration.\r\n"
    "Would you like to keep Hardware Acceleration switched on?"};

// The texts the constructor stores.
inline constexpr FrameworkText kStoredTexts[] = {
    kDialogButtonOk, kDialogButtonCancel, kUpdateCheckTitle, kUpdateCheckBody,
    kUpToDateTitle,  kUpToDateBody,       kNewVersionTitle,  kNewVersionBody,
};

}  // namespace texts
}  // namespace Kiln
