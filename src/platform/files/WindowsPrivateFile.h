#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "platform/PrivateFile.h"

class WindowsPrivateFile final : public PrivateFile {
 public:
  // Throws std::system_error when the folder or the file cannot be made.
  WindowsPrivateFile(const QString& fileName, const QByteArray& bytes);
  ~WindowsPrivateFile() override;
  WindowsPrivateFile(const WindowsPrivateFile&) = delete;
  WindowsPrivateFile& operator=(const WindowsPrivateFile&) = delete;

  QString path() const override { return path_; }
  void keep() override;

 private:
  QString folder_, path_;
  std::intptr_t handle_ = -1;  // held for reading, sharing nothing but reading
  bool kept_ = false;
};
