// make-samples: builds the shipped sample projects from their descriptions and solves each.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "app/data_location.h"
#include "app/sample_builder.h"
#include "cli/command.h"

namespace vt::cli {

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> readBytes(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct SampleOptions {
  bool check = false, verbose = false;
  fs::path data;
};

SampleOptions parseSampleOptions(const std::vector<std::string>& args) {
  SampleOptions o;
  o.data = shippedDataDir();
  for (const std::string& a : args) {
    if (a == "--check")
      o.check = true;
    else if (a == "--verbose")
      o.verbose = true;
    else
      o.data = a;
  }
  return o;
}

// Builds one sample from its description, writes its file (or compares it with the shipped one)
// and solves it; the number of failures met on the way.
int makeSample(const fs::path& d, SampleTables& tables, const SampleOptions& o) {
  int failures = 0;
  Project p;
  ScriptedPrompter quiet;
  p.setPrompter(&quiet);
  std::string name;
  try {
    name = buildSample(readText(d), tables, p);
  } catch (const SampleError& e) {
    std::cerr << d.filename().string() << ": " << e.what() << "\n";
    return failures + 1;
  }
  std::vector<uint8_t> bytes = sampleFileBytes(p);
  const fs::path target = o.data / "Projects" / name;
  if (o.check) {
    if (readBytes(target) != bytes) {
      std::cout << name << ": differs from its description\n";
      ++failures;
    }
  } else {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "Cannot write " << target.string() << "\n";
      return failures + 1;
    }
  }
  std::string messages, results;
  bool solved = solveSample(bytes, messages, &results);
  std::cout << name << ": " << (solved ? "solved" : "NOT SOLVED") << "\n";
  if (o.verbose) std::cout << messages << results;
  if (!solved) {
    std::cout << messages;
    ++failures;
  }
  return failures;
}

int runMakeSamples(const std::vector<std::string>& args) {
  const SampleOptions o = parseSampleOptions(args);
  std::vector<fs::path> descriptions = sampleDescriptions(o.data);
  if (descriptions.empty()) {
    std::cerr << "No sample descriptions in " << (o.data / "Projects" / "src").string() << "\n";
    return kExitRefused;
  }
  try {
    SampleTables tables = SampleTables::load(o.data);
    int failures = 0;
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
                     runMakeSamples});

}  // namespace

}  // namespace vt::cli
