#pragma once

#include <QString>

// In a data folder shared by a group (set-group-ID on Linux, as the package
// lays it out), every member runs the program: a file the program creates
// there must be writable by the group whatever the creator's umask. On
// Windows the folder's inherited permissions see to it.
//
// Makes the file group-writable when its folder is shared that way; throws
// std::runtime_error when it cannot.
void shareWithTheFolderGroup(const QString& file);

// Lets the workstation's users change the folder (and what it will hold) or
// the file: on Windows an ACE for BUILTIN\Users, which the installers lay out
// as an administrator; on Linux the package's group does it, and this does
// nothing. Throws std::runtime_error, in French, when it cannot.
void letWorkstationUsersChange(const QString& path);

// What a user who may not change the data in that folder is told, in French:
// whom to ask for what.
QString sharedFolderRefusal(const QString& folder);
