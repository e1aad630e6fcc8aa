/*
 * A CodePage whose text and bytes convert as Windows-1252.
 */
#pragma once

#include "platform/CodePage.h"

class LinuxCodePage final : public CodePage {
 public:
  QString decode(QByteArrayView bytes) const override;
  QByteArray encode(QStringView text) const override;
};
