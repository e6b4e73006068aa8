#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "cli/command.h"
#include "vortelan_version.h"

namespace vt::cli {

std::map<std::string, CommandInfo>& registry() {
  static std::map<std::string, CommandInfo> commands;
  return commands;
}

namespace {

// Refuses an empty value with words instead of taking it.
const CLI::Validator kNotEmpty(
    [](std::string& s) { return s.empty() ? std::string("an empty name or value is not allowed") : std::string(); }, "",
    "not empty");

// An option's value that looks like an option is a forgotten value, not a file name ("--save
// --json" must not write a file called "--json").
const CLI::Validator kNotAnOption(
    [](std::string& s) {
      return s.size() > 1 && s[0] == '-' ? "the value " + s + " looks like an option (a file so named: ./" + s + ")"
                                         : std::string();
    },
    "", "not an option");

}  // namespace

CLI::Option* addOptionalText(CLI::App& app, const std::string& name, std::string& value, const std::string& what) {
  CLI::Option* o = app.add_option(name, value, what)->check(kNotEmpty)->type_name("");
  if (name[0] == '-') o->check(kNotAnOption)->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  return o;
}

CLI::Option* addText(CLI::App& app, const std::string& name, std::string& value, const std::string& what) {
  return addOptionalText(app, name, value, what)->required();
}

CLI::Option* addUnitsOption(CLI::App& app, std::string& value) {
  return addOptionalText(app, "--units", value,
                         "display units: us, si, or a configuration file to take them from (default: the user's "
                         "configuration, else the shipped defaults)");
}

}  // namespace vt::cli

namespace {

using vt::cli::CommandInfo;

// The help of one command: our usage line and summary, then CLI11's list of its arguments.
class CommandFormatter : public CLI::Formatter {
 public:
  explicit CommandFormatter(const CommandInfo& info) : info_(info) {}
  std::string make_usage(const CLI::App*, std::string) const override {
    return "usage: vortelan-cli " + info_.usage + "\n\n" + info_.summary + "\n";
  }
  std::string make_description(const CLI::App*) const override { return ""; }

 private:
  const CommandInfo& info_;
};

void usage() {
  std::cerr << "usage: vortelan-cli COMMAND [ARGS]\n       vortelan-cli COMMAND --help\n"
               "       vortelan-cli help COMMAND\n       vortelan-cli --version\n\ncommands:\n";
  for (const auto& [name, info] : vt::cli::registry())
    std::cerr << "  " << info.usage << "\n      " << info.summary << "\n";
#ifndef VORTELAN_CLI_DRAWING
  std::cerr << "  plot FILE ID ...\n      draws a pump or FVH plot: see vortelan-cli help plot\n";
#endif
}

// Builds the command's argument parser; the formatter must outlive it.
std::function<int()> declare(CLI::App& app, const CommandInfo& info) {
  app.formatter(std::make_shared<CommandFormatter>(info));
  app.set_help_flag("-h,--help", "show this help");
  app.allow_extras(false);
  app.positionals_at_end(false);
  return info.setup(app);
}

// help COMMAND: the command's usage, summary and arguments on standard output, so it can be piped.
int helpFor(const std::string& name) {
  auto& commands = vt::cli::registry();
  auto it = commands.find(name);
  if (it == commands.end()) {
    std::cerr << "unknown command: " << name << "\n";
    usage();
    return vt::cli::kExitRefused;
  }
  CLI::App app(it->second.summary, "vortelan-cli " + name);
  declare(app, it->second);
  std::cout << app.help();
  return vt::cli::kExitOk;
}

int runCommand(const std::string& name, const CommandInfo& info, int argc, char** argv) {
  CLI::App app(info.summary, "vortelan-cli " + name);
  std::function<int()> run = declare(app, info);
  try {
    // argv[0] stands for the program name in CLI11's eyes: here the command's own name.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return vt::cli::kExitOk;
  } catch (const CLI::ParseError& e) {
    std::cerr << "vortelan-cli " << name << ": " << e.what() << "\nusage: vortelan-cli " << info.usage << "\n";
    return vt::cli::kExitRefused;
  }
  return run();
}

// Standard output through a buffer of our own, so that the first write that fails is remembered
// with its reason, however much was written after it.
class StandardOutput : public std::streambuf {
 public:
  StandardOutput() { setp(buf_, buf_ + sizeof buf_); }
  int error() const { return error_; }
  bool failed() const { return failed_; }

 protected:
  int overflow(int c) override {
    if (!drain()) return traits_type::eof();
    if (c != traits_type::eof()) {
      *pptr() = static_cast<char>(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    const char* p = pbase();
    while (p < pptr() && !failed_) {
      const ssize_t n = ::write(STDOUT_FILENO, p, static_cast<size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed_ = true;
        error_ = n < 0 ? errno : EIO;
        break;
      }
      p += n;
    }
    // What cannot be written is dropped: the run is already a failure.
    setp(buf_, buf_ + sizeof buf_);
    return !failed_;
  }
  char buf_[1 << 16];
  bool failed_ = false;
  int error_ = 0;
};

// Output that did not reach standard output is a failure, whatever the command made of its work:
// a script reading a truncated result must not be told it succeeded.
int finishStandardOutput(int code, StandardOutput& out) {
  std::cout.flush();
  const bool stdioOk = std::fflush(stdout) == 0 && !std::ferror(stdout);
  if (!out.failed() && stdioOk) return code;
  const int err = out.failed() ? out.error() : errno;
  std::cerr << "vortelan-cli: cannot write standard output"
            << (err != 0 ? std::string(": ") + std::strerror(err) : std::string()) << "\n";
  return code == vt::cli::kExitOk ? vt::cli::kExitFailed : code;
}

#ifndef VORTELAN_CLI_DRAWING
// Drawing (report --pdf, plot) needs Qt; this program does not load it, so such a request is handed
// whole to the drawing companion beside this program, which answers it with the same commands.
bool needsDrawing(int argc, char** argv) {
  const std::string name = argv[1];
  if (name == "plot") return true;
  if (name == "help" && argc == 3) return std::string(argv[2]) == "plot";
  if (name != "report") return false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") return false;
    if (a == "--pdf" || a.rfind("--pdf=", 0) == 0) return true;
  }
  return false;
}

int runDrawingCompanion(char** argv) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto companion = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / "vortelan-cli-draw";
  execv(companion.c_str(), argv);
  std::cerr << "drawing is not available: " << companion.string()
            << " is missing (this build has no Qt drawing support)\n";
  return vt::cli::kExitRefused;
}
#endif

int dispatch(int argc, char** argv) {
  if (argc < 2) {
    usage();
    return vt::cli::kExitRefused;
  }
  const std::string name = argv[1];
  if (name == "--version" || name == "-V") {
    std::cout << "vortelan-cli " << VORTELAN_VERSION << "\n";
    return vt::cli::kExitOk;
  }
#ifndef VORTELAN_CLI_DRAWING
  if (needsDrawing(argc, argv)) return runDrawingCompanion(argv);
#endif
  if (name == "help" && argc == 3) return helpFor(argv[2]);
  auto& commands = vt::cli::registry();
  auto it = commands.find(name);
  if (it == commands.end()) {
    const bool asked = name == "--help" || name == "-h" || name == "help";
    if (!asked) std::cerr << "unknown command: " << name << "\n";
    usage();
    return asked ? vt::cli::kExitOk : vt::cli::kExitRefused;
  }
  return runCommand(name, it->second, argc - 1, argv + 1);
}

}  // namespace

int main(int argc, char** argv) {
  StandardOutput out;
  std::streambuf* const original = std::cout.rdbuf(&out);
  const int code = finishStandardOutput(dispatch(argc, argv), out);
  std::cout.rdbuf(original);
  return code;
}
