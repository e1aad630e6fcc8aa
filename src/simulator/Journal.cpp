/*
 * Builds one text line per library call, field by field, and appends it to journal.log. Each
 * JournalLine method adds " name=value" to the line and returns the same object, so a call chains
 * its inputs, then wrote(), then its outputs. text() quotes and escapes its value, number() writes
 * it in decimal, and word() adds it as given. appendToJournal opens the file for each line it
 * writes.
 */
#include "Journal.h"

#include <fstream>

namespace standin {
namespace {

// Keeps one call on one line whatever bytes a caller passes: quotes,
// backslashes and control characters are escaped, other bytes kept as given.
std::string escaped(std::string_view value) {
  // Example: a tab (0x09) becomes \x09 and 0x7F becomes \x7F. Bytes from 0x80 up are copied
  // unchanged, so UTF-8 or code-page text passes through as it was given.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

JournalLine::JournalLine(std::string_view function) : line_(function) {}

JournalLine& JournalLine::number(std::string_view name, int64_t value) { return word(name, std::to_string(value)); }

JournalLine& JournalLine::text(std::string_view name, std::string_view value) {
  std::string quoted = "\"";
  quoted += escaped(value);
  quoted += '"';
  return word(name, quoted);
}

JournalLine& JournalLine::word(std::string_view name, std::string_view value) {
  line_ += ' ';
  line_ += name;
  line_ += '=';
  line_ += value;
  return *this;
}

JournalLine& JournalLine::wrote(Outcome outcome) {
  // The number() call adds its own leading blank, so the line gets " -> status=0 error=0".
  line_ += " ->";
  number("status", outcome.status);
  return number("error", outcome.error);
}

void appendToJournal(const Workstation& workstation, const JournalLine& line) {
  if (workstation.folder().empty() || !workstation.journalActive()) return;
  // Binary mode keeps the line end a bare '\n' on every platform. The stream is closed when the
  // function returns, so the line is flushed before the call gives its result.
  std::ofstream journal(pathInFolder(workstation.folder(), "journal.log"), std::ios::binary | std::ios::app);
  journal << line.str() << '\n';
}

}  // namespace standin
