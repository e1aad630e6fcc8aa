#pragma once

#include <cstdint>

#include <QString>

#include "platform/CertificateFile.h"

class LinuxCertificateFile final : public CertificateFile {
 public:
  // Opens or creates the file and takes it over; throws
  // CertificateFileRefused for a link or anything but a plain file with one
  // name (left untouched), std::system_error when it cannot be created or is
  // held by another.
  explicit LinuxCertificateFile(const QString& path);
  ~LinuxCertificateFile() override;
  LinuxCertificateFile(const LinuxCertificateFile&) = delete;
  LinuxCertificateFile& operator=(const LinuxCertificateFile&) = delete;

  void write(std::string_view bytes) override;
  void close() override;

 private:
  std::intptr_t handle_ = -1;  // the system's descriptor or handle of the open file
};
