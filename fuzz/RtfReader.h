/*
 * Checks a byte string against a strict subset of RTF and collects what a reader would see: read()
 * resets all state, readDocument() checks the prefix and every byte, then readGroup() walks the
 * top group recursively. Within a group, a backslash goes to readControl(), which hands
 * non-letters to readSymbol() and control words to applyWord(). All of them advance the shared
 * cursor at_ and fill document_, colorEntries_ and fonts_. Each group's destination is a by-value
 * parameter that applyWord() may change, so a table word affects only its own group and the groups
 * inside it.
 */
#pragma once

// A strict reader for the RTF the log is saved as: it accepts only a 7-bit
// document made of one group that starts with \rtf1, with balanced groups,
// well-formed control words and symbols, and gives back the text a reader
// shows (\par as a line break, \tab, \uN with its fallback skipped, \'hh as
// Windows-1252), the size of the colour table and the colours used.

#include <algorithm>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/CodePage1252.h"

class RtfReader {
 public:
  struct Document {
    QString text;
    int colorCount = 0;  // entries after the default colour
    std::vector<int> colorsUsed;
  };

  // Every member is reset, so one reader can check many documents. A refusal returns nullopt and
  // leaves the reason in error().
  std::optional<Document> read(const QByteArray& rtf) {
    rtf_ = rtf;
    at_ = 0;
    document_ = Document();
    error_.clear();
    colorEntries_ = 0;
    fonts_.clear();
    if (!readDocument()) return std::nullopt;
    // The colour table's first entry is the default one. For example,
    // "{\colortbl;\red255\green0\blue0;}" has two semicolons, which gives a colorCount of 1.
    // Without a colour table the count is 0, so colorCount is -1.
    document_.colorCount = colorEntries_ - 1;
    return document_;
  }
  const QString& error() const { return error_; }

 private:
  enum class Destination { Body, FontTable, ColorTable };

  bool readDocument() {
    if (!rtf_.startsWith("{\\rtf1")) return refuse("no {\\rtf1 at the start");
    // Bytes 0x80 and above are negative where char is signed, so the c < 0x20 test also refuses
    // them.
    for (const char c : rtf_)
      if ((c < 0x20 || c > 0x7E) && c != '\r' && c != '\n') return refuse("a byte outside 7-bit text");
    if (!readGroup(Destination::Body, 0)) return false;
    while (at_ < rtf_.size() && (rtf_[at_] == '\r' || rtf_[at_] == '\n')) ++at_;
    if (at_ != rtf_.size()) return refuse("content after the document's group");
    return true;
  }

  bool refuse(const char* why) {
    // The position is at_ at the moment of refusal, not where the bad construct began.
    error_ = QStringLiteral("%1 at byte %2").arg(QLatin1String(why)).arg(at_);
    return false;
  }

  static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Reads from the '{' at at_ to its '}'.
  bool readGroup(Destination destination, int depth) {
    // The top group is depth 0, so at most 65 nested levels are read before refusing.
    if (depth > 64) return refuse("groups nested too deep");
    ++at_;         // '{'
    // Each group has its own count, so a nested group never consumes the outer group's pending
    // fallback.
    int skip = 0;  // fallback characters still to skip after \uN
    // Line breaks leave this flag set, so a table word may still count as first after one.
    bool first = true;
    while (at_ < rtf_.size()) {
      const char c = rtf_[at_];
      if (c == '}') {
        ++at_;
        return true;
      }
      if (c == '{') {
        // Groups inside the tables belong to them (a font's own group).
        if (!readGroup(destination, depth + 1)) return false;
        first = false;
        continue;
      }
      if (c == '\r' || c == '\n') {
        ++at_;
        continue;
      }
      if (c == '\\') {
        if (!readControl(destination, first, skip)) return false;
        first = false;
        continue;
      }
      ++at_;
      first = false;
      // Semicolons inside nested groups of the colour table are counted too.
      if (destination == Destination::ColorTable && c == ';') ++colorEntries_;
      if (destination != Destination::Body) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      document_.text += QChar(char16_t(uchar(c)));
    }
    return refuse("a group is not closed");
  }

  bool readControl(Destination& destination, bool firstInGroup, int& skip) {
    ++at_;  // '\'
    if (at_ >= rtf_.size()) return refuse("a backslash at the end");
    const char c = rtf_[at_];
    // Any non-letter after the backslash is a control symbol.
    if (!isLetter(c)) return readSymbol(destination, skip);
    const qsizetype wordStart = at_;
    while (at_ < rtf_.size() && isLetter(rtf_[at_])) ++at_;
    const QByteArray word = rtf_.mid(wordStart, at_ - wordStart);
    if (word.size() > 32) return refuse("a control word too long");
    std::optional<long> parameter;
    const qsizetype numberStart = at_;
    if (at_ < rtf_.size() && rtf_[at_] == '-') ++at_;
    while (at_ < rtf_.size() && isDigit(rtf_[at_])) ++at_;
    if (at_ > numberStart) {
      const QByteArray digits = rtf_.mid(numberStart, at_ - numberStart);
      // A lone "-" is refused, and the length is capped at 11 characters, which fits
      // "-2147483648".
      if (digits == "-" || digits.size() > 11) return refuse("a bad control word parameter");
      parameter = digits.toLong();
    }
    // A single space ends the control word and is not shown.
    if (at_ < rtf_.size() && rtf_[at_] == ' ') ++at_;
    return applyWord(word, parameter, destination, firstInGroup, skip);
  }

  bool readSymbol(Destination destination, int& skip) {
    const char c = rtf_[at_++];
    QString shown;
    if (c == '\\' || c == '{' || c == '}') {
      shown = QChar(char16_t(c));
    } else if (c == '\'') {
      if (at_ + 2 > rtf_.size() || hexValue(rtf_[at_]) < 0 || hexValue(rtf_[at_ + 1]) < 0)
        return refuse("\\' without two hexadecimal digits");
      // For example, \'e9 gives 14*16+9 = 233, decoded as one Windows-1252 byte.
      const char byte = char(hexValue(rtf_[at_]) * 16 + hexValue(rtf_[at_ + 1]));
      at_ += 2;
      shown = decodeWindows1252(QByteArrayView(&byte, 1));
    } else if (c == '*' || c == '~' || c == '-' || c == '_') {
      return true;
    } else {
      return refuse("an unknown control symbol");
    }
    // Outside the body a symbol is dropped. In the body a \'hh uses up a pending fallback like any
    // character.
    if (destination != Destination::Body) return true;
    if (skip > 0) {
      --skip;
      return true;
    }
    document_.text += shown;
    return true;
  }

  bool applyWord(const QByteArray& word, std::optional<long> parameter, Destination& destination, bool firstInGroup,
                 int& skip) {
    if (word == "fonttbl" || word == "colortbl") {
      // A table word must be the first element of its group.
      if (!firstInGroup) return refuse("a table that does not open its group");
      destination = word == "fonttbl" ? Destination::FontTable : Destination::ColorTable;
      return true;
    }
    if (destination == Destination::FontTable) {
      // Only the font table's \fN words are recorded. Any other word there is ignored.
      if (word == "f" && parameter) fonts_.push_back(*parameter);
      return true;
    }
    // Colour table words are ignored; only its semicolons count.
    if (destination != Destination::Body) return true;
    if (word == "par") {
      appendShown(u'\n', skip);
    } else if (word == "tab") {
      appendShown(u'\t', skip);
    } else if (word == "u") {
      if (!parameter || *parameter < -32768 || *parameter > 65535) return refuse("\\u without a 16-bit number");
      appendShown(QChar(char16_t(uint16_t(*parameter))), skip);
      skip = 1;
    } else if (word == "cf") {
      if (!parameter) return refuse("\\cf without a number");
      // Colours are recorded in order with duplicates kept, and are not checked against the table
      // size.
      document_.colorsUsed.push_back(int(*parameter));
    } else if (word == "f") {
      // In the body, \f needs a number that the font table declared.
      if (!parameter || std::find(fonts_.begin(), fonts_.end(), *parameter) == fonts_.end())
        return refuse("a font that the table does not declare");
    }
    return true;
  }

  void appendShown(QChar c, int& skip) {
    skip = 0;
    document_.text += c;
  }

  QByteArray rtf_;
  // This is the index of the next byte to read.
  qsizetype at_ = 0;
  Document document_;
  QString error_;
  // This counts the colour table's semicolons.
  int colorEntries_ = 0;
  std::vector<long> fonts_;
};
