#pragma once

#include <QString>

// A file that only this user can change, written to be started: what is
// started is the content that was checked, whoever else may write the
// folder it came from (Files::writePrivateFile makes it). On Windows it is
// also held against writing and deleting for as long as the object lives.
class PrivateFile {
 public:
  // Removes the file and its folder, unless kept.
  virtual ~PrivateFile() = default;
  virtual QString path() const = 0;
  // Leaves the file in place when this object ends: a program started from
  // it runs on after its starter has gone.
  virtual void keep() = 0;
};
