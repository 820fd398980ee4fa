#pragma once
// What happens when the process faults: on the faulting thread the main window
// is hidden, a plain-text report (the fault, its module and address, the stack,
// the registers, the system and the application) is put on the clipboard and
// written to "crash.txt", a demo being recorded is closed so that it can be sent
// along, and the crash dialog shows the report. From the dialog the user may add
// a comment and send the report to a report server, when one is named. Then the
// process ends by its fault.
//
// A module of process-wide functions and state, not an object: it works whether
// or not the application exists, and uses it when it does.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/CrashHandler.h"

namespace Kiln {

class CrashReporter {
 public:
  // The handler for every thread; main() installs it before the application exists.
  static void Install();
  static void Uninstall();

  // The whole crash road for one fault (the handler calls it).
  static void HandleException(const platform::CrashInfo& info);
  // The report text and its title ("Exception at SSSS:OOOOOOOO"); the
  // application's text is included and copied to the clipboard when there is one.
  static std::string BuildReport(const platform::CrashInfo& info, std::string* title);
  // The name of an exception code; null when the table has none.
  static const char* ExceptionName(uint32_t code);
  // "crash.txt" in the working folder, replaced, holding the report and a line end;
  // written also when no platform is current yet.
  static void WriteReportFile(const std::string& report);
  // Ends a demo recording (written to its file, to be sent) and both demo modes.
  static void CloseDemo();

  // ---- symbols from the program's map file ----
  // Code addresses as (section, offset).
  using MapKey = std::pair<unsigned, unsigned>;
  struct MapTables {
    std::map<MapKey, std::string> symbols;                // encoded names
    std::map<MapKey, std::pair<std::string, int>> lines;  // source file, line
  };
  // Hexadecimal digits only, most significant first; anything else (a blank, a
  // sign, a prefix, nothing at all) is false.
  static bool ParseHex(const std::string& text, unsigned* out);
  // The public-symbol lines and line-number tables of a map file's text.
  static MapTables ReadMapText(const std::string& text);
  // Rewrites each "SSSS:OOOOOOOO" of the report that falls in a known function
  // as the function's name, the offset into it and, when known, its source line.
  static void RewriteWithMap(std::string& report, const MapTables& tables);
  // The program's map file: "<program>.map" beside it (a build), else
  // "../lib/<program>/<program>.map" from its folder (an installation, which
  // keeps the map with the program's own files); empty when neither is there.
  static std::string FindMapFile(const std::string& programPath);
  // The same with the program's map file (gMapFileName when set); without one
  // the report stays as it is.
  static void AddMapSymbols(std::string& report);

  // ---- the crash-report process ----
  // What the faulted process hands to the crash-report mode of a new copy of the
  // program: everything the dialog and the upload need.
  struct HandOff {
    std::string host, title, text, product, version, uploadFile;
    bool hasUploadFile = false;
    std::map<std::string, std::string> fields;
  };
  static bool SaveHandOff(const std::string& path, const HandOff& handOff);
  // False with the file and the line of the first fault when it is damaged.
  static bool LoadHandOff(const std::string& path, HandOff* handOff, std::string* error);
  // The file's text for a hand-off, and the hand-off in a file's text (name
  // is the file's, for the messages).
  static std::string FormatHandOff(const HandOff& handOff);
  static bool ParseHandOff(const std::string& text, const std::string& name, HandOff* handOff, std::string* error);
  // Hands the report to a new process of this program ("-crashreport=PATH") and
  // waits for it; false when none could be started (the caller then shows the
  // dialog itself).
  static bool RunReportProcess(const std::string& text, const std::string& title);

  // A disk file's bytes, read up to a little past cap (so that the caller sees
  // it was too large); false when it cannot be opened.
  static bool ReadCappedFile(const std::string& path, size_t cap, std::string* text);

  // The crash dialog; returns when the user is done.
  static void ShowErrorWindow(const std::string& text, const std::string& title);
  // The comment window after "Send Report"; uploads on "Continue".
  static void ShowCommentWindow();
  // The multipart/form-data POST of the report, whole.
  static std::string BuildRequest();
  // Sends the report and waits for the transfer, offering a retry when it fails.
  static void UploadWithProgress();

  static std::string gSubmitHost;  // empty: no "Send Report"
  static std::u16string gErrorMessage, gSubmitMessage, gSubmitErrorMessage;
  static std::string gErrorTitle;
  static std::string gErrorText;
  static std::string gUserText;
  static std::string gUploadFileName;
  static bool gHasUploadFile;
  static bool gDone;
  static std::string gMapFileName;  // empty: the program's own map file
  // Set by the program: the dialog runs in a new process of its own.
  static bool gReportInNewProcess;

  static constexpr int kMaxUserText = 8191;
  static constexpr int kMaxMapLine = 4095;
  static constexpr long kMaxMapFileBytes = 512L << 20;
  static constexpr long kMaxHandOffBytes = 64L << 20;
  static constexpr const char* kHandOffFile = "crash-report.dat";
  static constexpr const char* kBoundary = "---------------------------7d3e1f30eec";
  static constexpr const char* kReportScript = "/crashreport/submit";
};

}  // namespace Kiln
