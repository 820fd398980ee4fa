/*
 * Builds the usage text and the version line, and finds out whether the arguments ask for one of
 * them. The functions keep no state apart from one constant option table, so they can run before
 * any platform or window exists.
 */
#include "app/CommandLineHelp.h"

#include <algorithm>

namespace Kiln {

const std::vector<CommandLineOption>& FrameworkCommandLineOptions() {
  // Built at the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<CommandLineOption> options = {
      {"-h, --help", "", "print this help and exit"},
      {"--version", "", "print the version and exit"},
      {"-changedir", "FOLDER", "read the data from FOLDER"},
      {"-record", "", "record this run's input into the demo file"},
      {"-recnum", "N", "record into a new numbered demo file, keeping the last N (5 when N is 0)"},
      {"-play", "", "play the demo file back"},
      {"-playnum", "N", "play the numbered demo file N back"},
      {"-demofile", "FILE", "the demo file to record or play (relative names lie in the data folder)"},
      {"-screensaver", "", "run as a screen saver: any input ends the program"},
      {"-stats", "", "print the run's statistics on the error output at the end"},
      {"-crash", "", "fault on purpose, to try the crash report"},
  };
  return options;
}

std::string CommandLineUsage(const std::string& program, const std::vector<CommandLineOption>& options) {
  auto spelled = [](const CommandLineOption& option) {
    return option.value.empty() ? option.name : option.name + "=" + option.value;
  };
  // The first pass finds the widest spelling, so that the second can line up the explanations.
  size_t width = 0;
  for (const CommandLineOption& option : options) width = std::max(width, spelled(option).size());
  std::string text = "Usage: " + program + " [OPTION]...\n\nOptions:\n";
  for (const CommandLineOption& option : options) {
    const std::string left = spelled(option);
    // The widest framework option, "-changedir=FOLDER", has 17 characters, so "-record" with 7
    // gets 17 - 7 + 2 = 12 blanks.
    text += "  " + left + std::string(width - left.size() + 2, ' ') + option.text + "\n";
  }
  return text;
}

InformationRequest FindInformationRequest(const std::vector<std::string>& args) {
  // The order of the arguments decides: "--version --help" gives Version.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") return InformationRequest::Help;
    if (arg == "--version") return InformationRequest::Version;
  }
  return InformationRequest::None;
}

std::string VersionLine(const std::string& product, const std::string& version) {
  std::string number = version;
  // Only a leading "v. " is cut off; an empty version leaves the product name alone.
  if (number.rfind("v. ", 0) == 0) number.erase(0, 3);
  return number.empty() ? product : product + " " + number;
}

}  // namespace Kiln
