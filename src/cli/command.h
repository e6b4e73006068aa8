// Commands of vortelan-cli register themselves here; one file per command family. Each command
// declares its arguments on its own CLI11 application, so every command answers --help, ends its
// options at "--", and refuses unknown options, missing or empty values and repeated single
// values the same way.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vt::cli {

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;   // ran, but the result is not a success (e.g. not solved)
inline constexpr int kExitRefused = 2;  // bad arguments or a file that was refused

// Declares the command's arguments on `app` and returns what runs it once they are parsed.
using CommandSetup = std::function<std::function<int()>(CLI::App& app)>;

struct CommandInfo {
  std::string usage;  // e.g. "check FILE"
  std::string summary;
  CommandSetup setup;
};

std::map<std::string, CommandInfo>& registry();

struct Register {
  Register(const std::string& name, CommandInfo info) { registry()[name] = std::move(info); }
};

// ---- declaring arguments alike in every command

// A file name or other text that must be given and must not be empty; positional when `name`
// does not start with "-".
CLI::Option* addText(CLI::App& app, const std::string& name, std::string& value, const std::string& what);
// The same for an option that may be left out.
CLI::Option* addOptionalText(CLI::App& app, const std::string& name, std::string& value, const std::string& what);
// --units us|si|FILE: the display units of reports, plots, CSV and messages.
CLI::Option* addUnitsOption(CLI::App& app, std::string& value);

}  // namespace vt::cli
