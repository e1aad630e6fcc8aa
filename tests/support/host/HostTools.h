#pragma once

// The tools of the machine the tests run on (qpdf, pdftotext, pdftoppm,
// mutool, ...), run through its shell: directly on Linux
// (LinuxHostTools.cpp), from under Wine for the Windows build
// (WindowsHostTools.cpp). Standard C++ only, for the PDF writer's tests too.

#include <string>

namespace hosttools {

struct Result {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

// A path of this program as the tools see it.
std::string hostPath(const std::string& path);

// Runs a shell command line and collects what it prints.
Result run(const std::string& commandLine);

}  // namespace hosttools
