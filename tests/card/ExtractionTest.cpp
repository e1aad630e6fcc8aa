// The card data as the library returns it, turned into rows of slots.
#include <gtest/gtest.h>

#include "support/CardStation.h"

using Icon = View::Icon;
using Row = View::StepRow;

namespace {

// A card with one beneficiary whose parts the cases change.
QByteArray cardWith(const QByteArray& ident, const QByteArray& amo) {
  // Builds the smallest card the cases need: root T_AsnDonneesVitale, serial number 42 and one
  // beneficiary. The ident and amo parts are spliced in verbatim, so passing an empty amo leaves
  // the beneficiary with no amo element at all.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<T_AsnDonneesVitale><tech><numSerie>42</numSerie></tech>"
         "<listeBenef><T_AsnBeneficiaire><ident>" +
         ident + "</ident>" + amo + "</T_AsnBeneficiaire></listeBenef></T_AsnDonneesVitale>\n";
}

// Gives slots 0 to 5, in the order the cases check them: nomUsuel, nomPatronymique, prenomUsuel,
// nir, the birth date, then rangDeNaissance.
const QByteArray kIdent =
    "<nomUsuel>DUPONT</nomUsuel><nomPatronymique>DURAND</nomPatronymique><prenomUsuel>Paul</prenomUsuel>"
    "<nir>1800175123456</nir><naissance><date>01011980</date></naissance><rangDeNaissance>1</rangDeNaissance>";
// Gives slots 6 to 9 (codeRegime, caisse, centreCarte, codeGestion). Table 1 is looked up with
// codeRegime alone, "01". Table 2 gets codeRegime + caisse + centreCarte joined, "01"+"751"+"0000"
// = "017510000", and codeGestion is not part of it.
const QByteArray kAmo =
    "<amo><codeRegime>01</codeRegime><caisse>751</caisse><centreCarte>0000</centreCarte>"
    "<codeGestion>10</codeGestion></amo>";

// Copies one row of appli_xml_ext, or returns an empty vector when the row does not exist. Callers
// check the size first, or use at().
std::vector<QString> rowSlots(const Tppal& ppal, size_t row) {
  return row < ppal.cardData().appli_xml_ext.size() ? ppal.cardData().appli_xml_ext[row] : std::vector<QString>();
}

}  // namespace

// Both runs must give identical rows and serial numbers. The accented expectations on slots 0 and
// 2 also rule out both documents being decoded the same wrong way.
TEST(Extraction, Latin1AndUtf8CardsGiveTheSameSlots) {
  CardStation latin1, utf8;
  latin1.goodWorkstation(fixture(QStringLiteral("carte-iso-8859-1.xml")));
  utf8.goodWorkstation(fixture(QStringLiteral("carte-utf8.xml")));
  latin1.run();
  utf8.run();

  ASSERT_EQ(latin1.ppal.cardData().appli_xml_ext.size(), 1u);
  EXPECT_EQ(latin1.ppal.cardData().appli_xml_ext, utf8.ppal.cardData().appli_xml_ext);
  EXPECT_EQ(latin1.ppal.cardData().carte_numserie, utf8.ppal.cardData().carte_numserie);
  EXPECT_EQ(rowSlots(latin1.ppal, 0)[0], QStringLiteral("LEFÈVRE"));
  EXPECT_EQ(rowSlots(latin1.ppal, 0)[2], QStringLiteral("Hélène"));
}

TEST(Extraction, MissingElementsLeaveTheirSlotsEmpty) {
  struct Case {
    const char* name;
    QByteArray xml;
    std::vector<QString> firstSlots;   // slots 0 to 9
    QByteArray firstCode, secondCode;  // codes given to the dictionary
  };
  const QString d = QStringLiteral("DUPONT"), p = QStringLiteral("Paul"), n = QStringLiteral("1800175123456"),
                b = QStringLiteral("01011980"), one = QStringLiteral("1");
  // Each case removes one element. Only that element's slot becomes empty and its neighbours keep
  // their values. With no amo at all, slots 6 to 9 are empty and both dictionary codes are empty
  // strings. Without caisse, the table 2 code shrinks to "01"+"0000" = "010000".
  const Case cases[] = {
      {"no nomPatronymique",
       cardWith(QByteArray(kIdent).replace("<nomPatronymique>DURAND</nomPatronymique>", ""), kAmo),
       {d, {}, p, n, b, one, QStringLiteral("01"), QStringLiteral("751"), QStringLiteral("0000"), QStringLiteral("10")},
       "01",
       "017510000"},
      {"no amo", cardWith(kIdent, ""), {d, QStringLiteral("DURAND"), p, n, b, one, {}, {}, {}, {}}, "", ""},
      {"no caisse",
       cardWith(kIdent, QByteArray(kAmo).replace("<caisse>751</caisse>", "")),
       {d,
        QStringLiteral("DURAND"),
        p,
        n,
        b,
        one,
        QStringLiteral("01"),
        {},
        QStringLiteral("0000"),
        QStringLiteral("10")},
       "01",
       "010000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardStation s;
    s.goodWorkstation(c.xml);
    s.run();
    // The error is dereferenced only in the failure message, which gtest builds only when the
    // assertion fails.
    ASSERT_FALSE(s.ppal.lastUnhandledError()) << s.ppal.lastUnhandledError()->toStdString();
    const std::vector<QString> row = rowSlots(s.ppal, 0);
    // A row always has 60 slots, whichever elements are missing.
    ASSERT_EQ(row.size(), 60u);
    EXPECT_EQ(std::vector<QString>(row.begin(), row.begin() + 10), c.firstSlots);
    // Each beneficiary gives exactly two lookups, table 1 first. The quote and the space after the
    // code in the expected prefix stop a longer code from matching.
    const QList<QByteArray> lookups = s.journalOf("Lec_Dictionnaire");
    ASSERT_EQ(lookups.size(), 2);
    EXPECT_TRUE(lookups[0].startsWith("Lec_Dictionnaire table=1 code=\"" + c.firstCode + "\" "))
        << lookups[0].toStdString();
    EXPECT_TRUE(lookups[1].startsWith("Lec_Dictionnaire table=2 code=\"" + c.secondCode + "\" "))
        << lookups[1].toStdString();
    // Every other slot stays empty.
    for (size_t i = 10; i < row.size(); ++i) {
      // Slots 51 and 52 receive the labels of the two lookups, so they are the only ones past slot
      // 9 allowed to hold text.
      if (i == 51 || i == 52) continue;
      EXPECT_TRUE(row[i].isEmpty()) << i;
    }
  }
}

// The scenario answers each code with label bytes in the library's single-byte code page. The
// expected strings show how those bytes must come out once converted.
TEST(Extraction, LabelsComeFromTheLibraryInItsCodePage) {
  CardStation s;
  s.goodWorkstation();
  Scenario scenario;
  scenario.table1 = {{"01", "R\xc9GIME G\xc9N\xc9RAL"}};
  scenario.table2 = {{"017510000", "CPAM \x80 Paris"}};
  s.scenario(scenario);
  s.run();
  EXPECT_EQ(rowSlots(s.ppal, 0).at(51), QStringLiteral("RÉGIME GÉNÉRAL"));
  EXPECT_EQ(rowSlots(s.ppal, 0).at(52), QStringLiteral("CPAM € Paris"));
}

// Reading stops at the first NUL, so the non-XML tail never reaches the parser: the card still
// decodes and step 5 ends ok.
TEST(Extraction, BytesAfterTheFirstNulAreIgnored) {
  CardStation s;
  s.goodWorkstation(fixture(QStringLiteral("carte-utf8.xml")) + QByteArray(1, '\0') + "<trailing>not xml");
  s.run();
  ASSERT_FALSE(s.ppal.lastUnhandledError()) << s.ppal.lastUnhandledError()->toStdString();
  EXPECT_EQ(rowSlots(s.ppal, 0).at(0), QStringLiteral("LEFÈVRE"));
  EXPECT_EQ(s.t.view.icon(Row::Image_etat5), Icon::etat_ok);
}

// Every case makes extraction fail the same way. There is one error box, step 5 stays in progress
// and step 6 waiting, and the view returns to the launch tab. The card is neither withdrawn nor
// its session closed.
TEST(Extraction, UnreadableCardDataEndsTheRunWithoutEndingTheSession) {
  struct Case {
    const char* name;
    QByteArray xml;
    int passes;  // "PASSE" lines appended before the failure
  };
  // The cases with one PASSE line all have a readable serial number, and those with none fail on
  // or before it. The line is therefore added once the serial number has been read.
  const Case cases[] = {
      {"empty buffer", QByteArray(), 0},
      {"first byte NUL", QByteArray(1, '\0') + "<T_AsnDonneesVitale/>", 0},
      {"not well formed", "<T_AsnDonneesVitale><listeBenef>", 0},
      {"wrong root", "<AutreRacine><listeBenef><b><ident/></b></listeBenef></AutreRacine>", 0},
      {"element with children read for its text",
       cardWith(QByteArray(kIdent).replace("<nomUsuel>DUPONT</nomUsuel>", "<nomUsuel><x>DU</x>PONT</nomUsuel>"), kAmo),
       1},
      {"serial number with children", "<T_AsnDonneesVitale><tech><numSerie><a/></numSerie></tech></T_AsnDonneesVitale>",
       0},
      {"empty listeBenef",
       "<T_AsnDonneesVitale><tech><numSerie>1</numSerie></tech><listeBenef>\n  </listeBenef>"
       "</T_AsnDonneesVitale>",
       1},
      {"no listeBenef", "<T_AsnDonneesVitale><tech><numSerie>1</numSerie></tech></T_AsnDonneesVitale>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardStation s;
    s.goodWorkstation(c.xml);
    s.run();

    ASSERT_EQ(s.t.view.messages.size(), 1u);
    EXPECT_EQ(s.t.view.messages[0].caption, QStringLiteral("Velnara"));
    EXPECT_EQ(s.t.view.messages[0].icon, View::MessageIcon::Error);
    EXPECT_FALSE(s.t.view.messages[0].text.isEmpty());
    EXPECT_EQ(s.t.view.icon(Row::Image_etat5), Icon::etat_en_cours);
    EXPECT_EQ(s.t.view.icon(Row::Image_etat6), Icon::etat_attente);
    EXPECT_EQ(s.t.view.currentPage(), View::Page::tab_launch);
    // knownReaders collects the PASSE lines.
    EXPECT_EQ(s.t.view.knownReaders.size(), c.passes);
    EXPECT_TRUE(s.journalOf("Lec_RetraitMhtVitale").isEmpty());
    EXPECT_TRUE(s.journalOf("Lec_FermetureSessionVitale").isEmpty());
  }
}

// The second card fails, yet its serial number "2" is stored and the first card's row is gone. The
// rows are cleared and the serial number taken before the empty list is found.
TEST(Extraction, AnEmptyListReplacesThePreviousCardsRows) {
  CardStation s;
  s.goodWorkstation();
  s.run();
  ASSERT_EQ(s.ppal.cardData().appli_xml_ext.size(), 1u);
  s.card("<T_AsnDonneesVitale><tech><numSerie>2</numSerie></tech><listeBenef/></T_AsnDonneesVitale>");
  s.run();
  ASSERT_TRUE(s.ppal.lastUnhandledError());
  EXPECT_EQ(s.ppal.cardData().appli_xml_cnt2, 0);
  EXPECT_TRUE(s.ppal.cardData().appli_xml_ext.empty());
  EXPECT_EQ(s.ppal.cardData().carte_numserie, QStringLiteral("2"));
}

// Nine lines after three runs: each run adds its lines and none are cleared in between.
TEST(Extraction, PasseLinesAccumulateAcrossRuns) {
  CardStation s;
  s.goodWorkstation(fixture(QStringLiteral("carte-trois-benef.xml")));
  for (int run = 0; run < 3; ++run) s.run();
  EXPECT_EQ(s.t.view.knownReaders, QStringList(9, QStringLiteral("PASSE")));
}

// A direct lookup with an unknown table logs its own line last and leaves app_dico_texte_retour
// empty. The run's earlier table 2 lookup had already written its own plain black line.
TEST(Extraction, EachLookupWritesItsOwnLogLine) {
  CardStation s;
  s.goodWorkstation();
  s.run();
  s.ppal.lookUpDictionary(-3, "inconnu");
  EXPECT_TRUE(s.log().endsWith(QStringLiteral("Dictionnaire -3: 61443(61443)\r\n"))) << s.log().toStdString();
  EXPECT_TRUE(s.ppal.cardLibrary().app_dico_texte_retour.isEmpty());
  EXPECT_TRUE(s.written(plainBlack(QStringLiteral("Dictionnaire 2: 0(0)\r\n"))));
}
