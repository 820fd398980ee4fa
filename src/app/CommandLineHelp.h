#pragma once
// The options the program takes, as the usage text lists them, and the two
// questions (--help, --version) that are answered before anything starts.
#include <string>
#include <vector>

namespace Kiln {

struct CommandLineOption {
  std::string name;   // as typed: "-record", "--help"
  std::string value;  // what follows '=', empty for a switch
  std::string text;   // one line of explanation
};

// Every option the application base understands.
const std::vector<CommandLineOption>& FrameworkCommandLineOptions();

// "Usage: program [OPTION]..." followed by one aligned line per option.
std::string CommandLineUsage(const std::string& program, const std::vector<CommandLineOption>& options);

enum class InformationRequest { None, Help, Version };

// The first --help, -h or --version among the arguments (the program's name not
// included). They need no display, so they are answered before one is opened.
InformationRequest FindInformationRequest(const std::vector<std::string>& args);

// "Emberdish 2 1.0.8" from the product name and a version such as "v. 1.0.8".
std::string VersionLine(const std::string& product, const std::string& version);

}  // namespace Kiln
