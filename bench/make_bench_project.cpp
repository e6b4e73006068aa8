// Writes the 991-element system of the whole-process benchmark (bench/whole_process.sh) as a project
// file, so that the figures are taken on the same bytes every time.
#include <iostream>

#include "files/project_file.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/builder_support.cpp"
#include "solver/large_systems.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_bench_project OUT.pzn\n";
    return 2;
  }
  vt::Project p;
  vt::test::wholeProcessSystem(p);
  vt::ElementClipboard clipboard;
  vt::SaveOptions options;
  options.clipboard = vt::ClipboardChoice::Never;
  if (!vt::saveProjectFile(p, clipboard, argv[1], options)) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  std::cout << argv[1] << ": " << p.tot_elems << " elements\n";
  return 0;
}
