// make-samples: builds the shipped sample projects from their descriptions and solves each.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "app/data_location.h"
#include "app/sample_builder.h"
#include "cli/command.h"
#include "cli/input_files.h"

namespace vt::cli {

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes without newline translation; a file that cannot be opened gives an
// empty string.
std::string readText(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same as a byte vector; in check mode a missing target thus compares as empty and counts as
// differing.
std::vector<uint8_t> readBytes(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// check selects comparing over writing; data is the root under which Projects/ holds the built
// files.
struct SampleOptions {
  bool check = false, verbose = false;
  fs::path data;
};

// Builds one sample from its description, writes its file (or compares it with the shipped one)
// and solves it; the number of failures met on the way.
int makeSample(const fs::path& d, SampleTables& tables, const SampleOptions& o) {
  int failures = 0;
  Project p;
  // A scripted prompter stands in for the user, so building asks nobody anything.
  ScriptedPrompter quiet;
  p.setPrompter(&quiet);
  std::string name;
  try {
    // buildSample fills p and returns the file name the sample is stored under inside Projects.
    name = buildSample(readText(d), tables, p);
  } catch (const SampleError& e) {
    std::cerr << d.filename().string() << ": " << e.what() << "\n";
    // A description that fails to build counts as one failure and is neither written nor solved.
    return failures + 1;
  }
  std::vector<uint8_t> bytes = sampleFileBytes(p);
  const fs::path target = o.data / "Projects" / name;
  if (o.check) {
    // A mismatch is counted, but the sample is still solved, so one run reports both.
    if (readBytes(target) != bytes) {
      std::cout << name << ": differs from its description\n";
      ++failures;
    }
  } else {
    // A failed write stops this sample before solving; writeOutput has already printed the reason.
    if (!writeOutput(target.string(), std::string(bytes.begin(), bytes.end()))) return failures + 1;
  }
  std::string messages, results;
  // Solving works on the same bytes that were written or compared, not on p.
  bool solved = solveSample(bytes, messages, &results);
  std::cout << name << ": " << (solved ? "solved" : "NOT SOLVED") << "\n";
  if (o.verbose) std::cout << messages << results;
  // An unsolved sample's messages are printed even without --verbose; with it they appear twice.
  if (!solved) {
    std::cout << messages;
    ++failures;
  }
  return failures;
}

int runMakeSamples(const SampleOptions& o) {
  std::vector<fs::path> descriptions = sampleDescriptions(o.data);
  // Having nothing to build is refused outright rather than reported as a success.
  if (descriptions.empty()) {
    std::cerr << "No sample descriptions in " << (o.data / "Projects" / "src").string() << "\n";
    return kExitRefused;
  }
  try {
    SampleTables tables = SampleTables::load(o.data);
    int failures = 0;
    // Every description is tried even after earlier failures, and the failures are summed across
    // all samples.
    for (const fs::path& d : descriptions) failures += makeSample(d, tables, o);
    return failures == 0 ? kExitOk : kExitFailed;
  } catch (const TableError& e) {
    std::cerr << e.what() << "\n";
    return kExitRefused;
  }
}

const Register makeSamplesCommand(
    "make-samples", {"make-samples [DATA_DIR] [--check] [--verbose]",
                     "build data/Projects/*.pzn from data/Projects/src/*.txt (or check them) and solve each",
                     [](CLI::App& app) {
                       // Held by shared pointers so the values CLI11 writes during parsing stay
                       // alive for the returned closure.
                       auto o = std::make_shared<SampleOptions>();
                       auto data = std::make_shared<std::string>();
                       addOptionalText(app, "DATA_DIR", *data, "the data folder (default: the shipped one)");
                       app.add_flag("--check", o->check, "compare instead of writing");
                       app.add_flag("--verbose", o->verbose, "print each sample's messages and results");
                       return [o, data] {
                         // The data folder is resolved only after parsing: when DATA_DIR is not
                         // given, the shipped folder is used.
                         o->data = data->empty() ? shippedDataDir() : fs::path(*data);
                         return runMakeSamples(*o);
                       };
                     }});

}  // namespace

}  // namespace vt::cli
