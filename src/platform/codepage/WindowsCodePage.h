/*
 * A CodePage converting through the system's ANSI code page.
 */
#pragma once

#include "platform/CodePage.h"

class WindowsCodePage final : public CodePage {
 public:
  QString decode(QByteArrayView bytes) const override;
  QByteArray encode(QStringView text) const override;
};
