/*
 * Runs the reference solver through one Node child process that lasts the whole test run. Each
 * input is written to a file in a private temporary folder, its path is sent on the child's stdin,
 * and its reply is read from the child's stdout up to a line "end". The server starts on first
 * use; its destructor closes both pipes, waits for the child and removes the folder. parse turns
 * each reply into a RefResult, and solveBatch solves the inputs one at a time, in name order.
 */
#include "solver/differential/reference_solver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace vt::difftest {

namespace fs = std::filesystem;

namespace {

const std::string kDriverDir = VT_DIFFTEST_DIR;

// One Node process for the whole test run, fed one input file at a time: starting Node and loading
// the engine costs far more than a solve.
class Server {
 public:
  Server() {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the folder it created.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vt_reference_XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    dir_ = pattern;
    std::signal(SIGPIPE, SIG_IGN);  // a Node that died shows as a failed write, not a killed test
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("cannot create pipes");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start Node");
    // In the child, the pipe ends become stdin and stdout; if exec fails, _exit(127) leaves
    // without running the parent's destructors or flushing its streams.
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      const std::string driver = kDriverDir + "/reference_driver.mjs";
      execlp("node", "node", driver.c_str(), "--serve", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The parent closes the ends it does not use; otherwise the child would never see end of file
    // on its stdin, because a write end would stay open.
    close(toChild[0]);
    close(fromChild[1]);
    in_ = fdopen(toChild[1], "w");
    out_ = fdopen(fromChild[0], "r");
  }
  ~Server() {
    if (in_) fclose(in_);
    if (out_) fclose(out_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string solve(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / (name + ".inp");
    std::ofstream(file) << text;
    if (std::fprintf(in_, "%s\n", file.c_str()) < 0 || std::fflush(in_) != 0)
      throw std::runtime_error("the reference solver stopped");
    std::string block, line;
    char buf[4096];
    // fgets can return part of a long line, so pieces gather in line until a newline arrives;
    // block gets only whole lines, and "end\n" is matched only as a whole line.
    while (std::fgets(buf, sizeof buf, out_)) {
      line += buf;
      if (line.empty() || line.back() != '\n') continue;
      block += line;
      const bool end = line == "end\n";
      line.clear();
      if (end) {
        // VT_DIFF_KEEP names a folder that keeps every input, for looking into the reference's side.
        if (const char* keep = std::getenv("VT_DIFF_KEEP")) {
          std::error_code ec;
          fs::copy_file(file, fs::path(keep) / file.filename(), fs::copy_options::overwrite_existing, ec);
        }
        fs::remove(file);
        return block;
      }
    }
    // The child's stdout ended before "end", so up to 2000 characters of the partial reply go into
    // the error.
    throw std::runtime_error("the reference solver stopped:\n" + block.substr(0, 2000));
  }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

// A function-local static: Node starts on the first solve and lives until the program exits.
Server& server() {
  static Server s;
  return s;
}

int runStatus(const std::string& cmd) {
  const int rc = std::system(cmd.c_str());
  // A command killed by a signal, or a shell that could not run, counts as -1, so it never reads
  // as success.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A "file" line carries name, state, comma-separated warning codes, iterations, then the message.
// For example, "0" gives no warnings and "1,3" gives {1, 3}. Lines with other tags are skipped.
RefResult parse(const std::string& text) {
  RefResult r;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string tag;
    w >> tag;
    if (tag == "file") {
      std::string name, state, warnings;
      w >> name >> state >> warnings >> r.iterations;
      r.ok = state == "ok";
      std::getline(w, r.message);
      std::istringstream ws(warnings);
      for (std::string c; std::getline(ws, c, ',');)
        if (c != "0" && !c.empty()) r.warnings.insert(std::atoi(c.c_str()));
    } else if (tag == "link") {
      std::string id;
      RefLink l;
      w >> id >> l.flow >> l.headLoss >> l.status;
      r.links[id] = l;
    } else if (tag == "node") {
      std::string id;
      double h = 0;
      w >> id >> h;
      r.heads[id] = h;
    }
  }
  return r;
}

}  // namespace

bool referenceAvailable(std::string& why) {
  if (runStatus("node --version >/dev/null 2>&1") != 0) {
    why = "Node (node) is not installed; scripts/deps.sh installs it";
    return false;
  }
  if (!fs::exists(fs::path(kDriverDir) / "node_modules" / "epanet-js" / "package.json")) {
    why = "the reference solver is not installed: run `npm ci` in " + kDriverDir + " (scripts/deps.sh does)";
    return false;
  }
  return true;
}

std::map<std::string, RefResult> solveBatch(const std::map<std::string, std::string>& inputs) {
  std::map<std::string, RefResult> out;
  for (const auto& [name, text] : inputs) out[name] = parse(server().solve(name, text));
  return out;
}

}  // namespace vt::difftest
