// The host tools run directly: the tests run on the machine that has them.
#include "support/host/HostTools.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace hosttools {

std::string hostPath(const std::string& path) { return path; }

Result run(const std::string& commandLine) {
  Result result;
  FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, count);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace hosttools
