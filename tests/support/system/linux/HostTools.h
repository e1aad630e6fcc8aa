#pragma once

// The tools of the machine the tests run on (qpdf, pdftotext, pdftoppm,
// mutool, ...), run through the shell; the Windows build has a header of
// the same name that reaches them from under Wine.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace hosttools {

struct Result {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

// A path of this program as the tools see it.
inline std::string hostPath(const std::string& path) { return path; }

// Runs a shell command line and collects what it prints.
inline Result run(const std::string& commandLine) {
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
