#pragma once

#include <QByteArray>
#include <QString>

#include "platform/PrivateFile.h"

class LinuxPrivateFile final : public PrivateFile {
 public:
  // Throws std::system_error when the folder or the file cannot be made.
  LinuxPrivateFile(const QString& fileName, const QByteArray& bytes);
  ~LinuxPrivateFile() override;
  LinuxPrivateFile(const LinuxPrivateFile&) = delete;
  LinuxPrivateFile& operator=(const LinuxPrivateFile&) = delete;

  QString path() const override { return path_; }
  void keep() override;

 private:
  QString folder_, path_;
  bool kept_ = false;
};
