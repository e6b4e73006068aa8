// Runs a command N times (standard output and error to /dev/null) and prints the median CPU time
// (user + system, from the kernel's accounting of the child) and the median count of minor and major
// page faults. CPU time rather than wall time, because the machines we measure on are shared.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: process_cpu_time RUNS COMMAND [ARGS...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  if (runs < 1) return 2;
  std::vector<double> cpuMs, minor, major;
  int lastExit = 0;
  for (int i = 0; i < runs; ++i) {
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execv(argv[2], argv + 2);
      _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return 1;
    lastExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (lastExit == 127) {
      std::fprintf(stderr, "cannot run %s\n", argv[2]);
      return 1;
    }
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    cpuMs.push_back(ms(ru.ru_utime) + ms(ru.ru_stime));
    minor.push_back(static_cast<double>(ru.ru_minflt));
    major.push_back(static_cast<double>(ru.ru_majflt));
  }
  std::printf("median CPU %.3f ms  (min %.3f)  page faults %.0f minor, %.0f major  exit %d  runs %d\n",
              median(cpuMs), *std::min_element(cpuMs.begin(), cpuMs.end()), median(minor), median(major), lastExit,
              runs);
  return 0;
}
