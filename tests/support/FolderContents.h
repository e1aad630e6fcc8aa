#pragma once

#include <map>

#include <QByteArray>
#include <QString>

// Every entry of the folder, hidden ones included, with its bytes ("(unreadable)"
// for one that cannot be read): compared before and after, it shows a file
// added, removed or changed.
std::map<QString, QByteArray> filesOf(const QString& folder);
