/*
 * Provides helpers for the certificate tests. fillCard and editCard put card data into ppal
 * through setCardDataForTesting. objectOf and contentLines cut the written PDF bytes into an
 * object body and its content-stream lines. stepLog picks the log runs written after the PDF
 * step's heading, and containsRun finds a sequence of consecutive lines.
 */
#include "support/CertificateFixture.h"

#include <algorithm>

namespace certtest {

void CertificateFixture::fillCard(int count) {
  CardData card;
  for (int i = 0; i < count; ++i) {
    // Cycles through kPeople: a count of 4 uses people 0, 1, 2 and 0 again.
    const Person& who = kPeople[i % std::size(kPeople)];
    // Row 0 gets 60 slots and the other rows get 6, so only indices 0 to 5 are set on those rows.
    std::vector<QString> row(i == 0 ? 60 : 6);
    row[0] = who.surname;
    row[1] = QStringLiteral("MARTIN");  // birth surname, never printed
    row[2] = who.firstName;
    row[3] = who.number;
    row[4] = who.birthDate;
    row[5] = who.rank;
    if (i == 0) {
      row[6] = QStringLiteral("01");
      row[7] = QStringLiteral("751");
      row[8] = QStringLiteral("0000");
      row[9] = QStringLiteral("10");
      row[51] = QStringLiteral("Régime général");
      row[52] = QStringLiteral("CPAM de Paris (75)");
    }
    card.appli_xml_ext.push_back(row);
  }
  card.appli_xml_cnt2 = count;
  card.carte_numserie = QStringLiteral("0123456789");
  ppal.setCardDataForTesting(std::move(card));
}

void CertificateFixture::editCard(const std::function<void(CardData&)>& change) {
  CardData card = ppal.cardData();
  change(card);
  ppal.setCardDataForTesting(std::move(card));
}

QByteArray CertificateFixture::objectOf(const QByteArray& pdf, int n) {
  const QByteArray opening = QByteArray::number(n) + " 0 obj\r\n";
  const qsizetype from = pdf.indexOf(opening);
  if (from < 0) return {};
  const qsizetype to = pdf.indexOf("endobj", from);
  // Returns the bytes after the opening line, up to the "endobj" that follows it.
  return pdf.mid(from + opening.size(), to - from - opening.size());
}

QStringList CertificateFixture::contentLines(const QByteArray& pdf) {
  const QByteArray object = objectOf(pdf, 5);
  const qsizetype lengthAt = object.indexOf("/Length ");
  const qsizetype streamAt = object.indexOf("stream\r\n");
  if (lengthAt < 0 || streamAt < 0) return {};
  // "/Length " and "stream\r\n" are each 8 bytes long. The digits up to the line end give the
  // stream length, and that many bytes are taken after the stream keyword.
  const qsizetype length = object.mid(lengthAt + 8, object.indexOf("\r\n", lengthAt) - lengthAt - 8).toLongLong();
  QString content = QString::fromLatin1(object.mid(streamAt + 8, length));
  // Dropping one final newline keeps split from adding an empty last line.
  if (content.endsWith(u'\n')) content.chop(1);
  return content.split(u'\n');
}

std::vector<TextRun> CertificateFixture::stepLog() const {
  const auto& runs = ppal.debugLog().runs();
  auto it = std::find_if(runs.begin(), runs.end(),
                         [](const TextRun& r) { return r.text == QStringLiteral("\r\nGénération du PDF\r\n"); });
  // Returns the runs after the heading, without the heading itself; returns empty when there is no
  // heading.
  return it == runs.end() ? std::vector<TextRun>() : std::vector<TextRun>(it + 1, runs.end());
}

bool containsRun(const QStringList& lines, const QStringList& run) {
  // Slides a window of the run's size over the lines: 5 lines and a run of 2 try start positions 0
  // to 3.
  for (qsizetype at = 0; at + run.size() <= lines.size(); ++at)
    if (lines.mid(at, run.size()) == run) return true;
  return false;
}

}  // namespace certtest
