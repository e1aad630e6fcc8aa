/*
 * Both directions hand the conversion to the shared Windows-1252 helpers unchanged.
 */
#include "platform/codepage/LinuxCodePage.h"

#include "platform/CodePage1252.h"

QString LinuxCodePage::decode(QByteArrayView bytes) const { return decodeWindows1252(bytes); }

QByteArray LinuxCodePage::encode(QStringView text) const { return encodeWindows1252(text); }
