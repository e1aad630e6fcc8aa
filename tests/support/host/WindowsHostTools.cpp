// The Linux tools the tests check files with (qpdf, pdftotext, pdftoppm,
// mutool, ...), from under Wine. Wine starts a Unix program but neither
// waits for it nor hands it the program's pipes, so the test's emulator
// (cmake/toolchains/wine-run) runs a small server on the Linux side for test
// programs that ask for it (VELNARA_HOST_TOOLS=1): it runs one shell command
// line per connection and answers with its status and output.
#include "support/host/HostTools.h"

#include <winsock2.h>

#include <windows.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>

namespace hosttools {

// A path of this program (C:\..., or /... on the current drive) as the
// Linux tools see it, through Wine's own conversion.
std::string hostPath(const std::string& path) {
  using Convert = char*(CDECL*)(const WCHAR*);
  static const auto convert =
      reinterpret_cast<Convert>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (!convert) throw std::runtime_error("not under Wine: no wine_get_unix_file_name");
  std::wstring wide(MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  char* unixPath = convert(wide.c_str());
  if (!unixPath) throw std::runtime_error("no Unix path for " + path);
  std::string result(unixPath);
  HeapFree(GetProcessHeap(), 0, unixPath);
  return result;
}

namespace {
bool sendAll(SOCKET s, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    const int n = ::send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

// Runs a shell command line on the Linux side and collects what it prints.
// The server's answer: "STATUS LENGTH\n" then LENGTH bytes of output.
Result run(const std::string& commandLine) {
  const char* port = std::getenv("VELNARA_HOST_TOOLS_PORT");
  const char* token = std::getenv("VELNARA_HOST_TOOLS_TOKEN");
  if (!port || !token) return {-1, "no host-tools server: run the test through wine-run with VELNARA_HOST_TOOLS=1"};
  static std::once_flag started;
  std::call_once(started, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(std::atoi(port)));
  Result result;
  if (s == INVALID_SOCKET || ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      !sendAll(s, std::string(token) + "\n" + std::to_string(commandLine.size()) + "\n" + commandLine)) {
    if (s != INVALID_SOCKET) ::closesocket(s);
    result.output = "the host-tools server cannot be reached";
    return result;
  }
  std::string answer;
  char buffer[4096];
  for (int n; (n = ::recv(s, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  ::closesocket(s);
  const size_t newline = answer.find('\n');
  if (newline == std::string::npos) {
    result.output = "the host-tools server gave no answer";
    return result;
  }
  result.exitCode = std::atoi(answer.c_str());
  result.output = answer.substr(newline + 1);
  return result;
}

}  // namespace hosttools
