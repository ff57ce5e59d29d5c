// IMS QTI: every feature of a question through a QTI 2.1 package and back,
// the package's XML valid against the IMS schemas (xmllint, offline), and
// hostile packages: script in texts and pictures, names that leave the
// package, zip bombs, deep nesting and entities.
#include "exchange/QtiImport.h"
#include "exchange/QuestionExchange.h"
#include "formula/FormulaPieces.h"
#include "questions/PictureFile.h"
#include "support/ExchangeQuestions.h"
#include "support/TestFiles.h"
#include "tools/ZipArchive.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::q;
using testsupport::several;
using testsupport::u;

namespace {

// The macro is a string literal joined at compile time. The closing slash is needed because file
// names are appended directly.
const QString SchemaDir = QStringLiteral(VELBO_SOURCE_DIR "/tests/exchange/qti-schemas/");

// Returns the same bytes on each call, so a picture read back from a package or a folder can be
// compared byte for byte with what went in.
QByteArray tinyPng()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000000100000001080600000"
                               "01f15c4890000000a49444154789c63000100000500010d0a2db40000000049454e44ae426082");
}

// Numbers the questions from 1 in the order given, so index 0 becomes number 1.
std::vector<GridQuestion> inGrid(const std::vector<ExchangeQuestion> &questions)
{
    std::vector<GridQuestion> out;
    for (size_t i = 0; i < questions.size(); ++i)
        out.push_back({int(i) + 1, questions[i]});
    return out;
}

// Turns the items into the wording the user sees, so a test compares whole messages, with the line
// number and the file name in them.
QStringList textsOf(const std::vector<SkippedItem> &items)
{
    QStringList out;
    for (const SkippedItem &item : items)
        out << skippedItemText(item);
    return out;
}

// Questions with every feature: markup, entities, several right answers
// scored both ways, feedback, explanations, pictures on the question and an
// answer, a formula, a true/false question, one without a marked answer.
std::vector<ExchangeQuestion> everyFeature(const QString &pictureDirectory)
{
    // Answer 1 gets no feedback although 0 and 2 do, so the gap has to survive the trip and the
    // last text must not slide forward.
    ExchangeQuestion single = q("Was ist <b>fett</b>, H<sub>2</sub>O und 5 &lt; 7?<br>Zweite Zeile", {"Wasser", "<i>Eis</i> &amp; Schnee", "Dampf"}, 0);
    single.details.setFeedback(0, u("Genau: <b>H<sub>2</sub>O</b>"));
    single.details.setFeedback(2, u("Nein, „Dampf“ ist heiß."));
    single.details.explanation = u("Wasser ist H<sub>2</sub>O.");
    // The picture is stored under the directory passed in, so the export has to be given the same
    // one to find the bytes. Quotes and angle brackets in the alternative text have to survive as
    // XML.
    single.details.questionPicture =
        storePictureBytes(pictureDirectory, tinyPng(), QStringLiteral("karte.png"), u("Eine Karte „Süd“ <1>"));
    // The shown size is set by hand and is not square, so swapped or recomputed values would be
    // noticed on the way back.
    single.details.questionPicture.width = 120;
    single.details.questionPicture.height = 80;
    single.details.setAnswerPicture(1, storePictureBytes(pictureDirectory, tinyPng(), QStringLiteral("eis.png"), u("Eis")));

    ExchangeQuestion shares = several("Welche Zahlen sind gerade?", {"2", "3", "4", "5"}, {0, 2});
    shares.details.setFeedback(1, u("3 ist ungerade"));
    ExchangeQuestion allOrNothing = several("Welche Flüsse fließen durch Deutschland?", {"Rhein", "Elbe", "Nil"}, {0, 1},
                                            Scoring::AllOrNothing);
    allOrNothing.details.explanation = u("Der Nil fließt durch Afrika.");
    ExchangeQuestion formula = q("Was ist \\(\\frac{1}{2} + \\frac{1}{4}\\)?", {"\\(\\frac{3}{4}\\)", "\\(x^2\\)"}, 0);
    ExchangeQuestion trueFalse = q("Die Elbe mündet in die Ostsee.", {"Wahr", "Falsch"}, 1);
    trueFalse.details.setFeedback(0, u("Nein, in die Nordsee."));
    // An index of -1 stands for no marked answer and has to come back as -1, not as the first
    // answer.
    ExchangeQuestion unmarked = q("Noch ohne Markierung?", {"ja", "nein"}, -1);
    return {single, shares, allOrNothing, formula, trueFalse, unmarked};
}

// The entries of a package by name.
std::map<QString, QByteArray> unpacked(const QByteArray &zip)
{
    std::map<QString, QByteArray> files;
    ZipReader reader(zip);
    EXPECT_EQ(reader.problem(), QString());
    for (const ZipEntry &e : reader.entries())
        files[e.name] = reader.read(e).value_or(QByteArray("unreadable"));
    return files;
}

// xmllint's verdict on a file: empty when it is valid.
QString schemaErrors(const QString &schema, const QString &file)
{
    // Runs xmllint as a separate process and returns its output as the error text, so a caller
    // that compares with an empty string prints the reason on failure.
    QProcess lint;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The catalog maps the addresses that the schemas refer to onto local copies. Since --nonet
    // forbids fetching, an address missing from it could not be resolved.
    env.insert(QStringLiteral("XML_CATALOG_FILES"), SchemaDir + QStringLiteral("catalog.xml"));
    lint.setProcessEnvironment(env);
    // xmllint reports errors on standard error. Merging the channels lets the one readAll below
    // pick them up.
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), SchemaDir + schema, file});
    // The wait also returns false when the program could not be started, so a machine without
    // xmllint gets a failure and not an empty verdict. The limit is 120000 ms, two minutes.
    if (!lint.waitForFinished(120000))
        return QStringLiteral("xmllint did not finish");
    return lint.exitCode() == 0 ? QString() : QString::fromUtf8(lint.readAll());
}

// Takes a list of pairs and not a map, so entries are added in the order written. Names go to the
// writer as they are, which lets a test pack one such as ../evil.png.
QByteArray package(const std::vector<std::pair<QString, QByteArray>> &files)
{
    ZipWriter zip;
    for (const auto &[name, bytes] : files)
        zip.add(name, bytes);
    return zip.finish();
}

QByteArray item21(const QByteArray &body, const QByteArray &correct = "<value>A</value>",
                  const QByteArray &extra = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<assessmentItem xmlns=\"http://www.imsglobal.org/xsd/imsqti_v2p1\" identifier=\"i\" title=\"t\" "
           "adaptive=\"false\" timeDependent=\"false\">\n"
           "<responseDeclaration identifier=\"RESPONSE\" cardinality=\"single\" baseType=\"identifier\">"
           "<correctResponse>" + correct + "</correctResponse></responseDeclaration>\n"
           "<itemBody>" + body + "</itemBody>\n"
           "<responseProcessing template=\"http://www.imsglobal.org/question/qti_v2p1/rptemplates/match_correct\"/>\n" +
           extra + "</assessmentItem>\n";
}

// The response identifier and the choice names A and B have to match the declaration that item21
// writes. With its default, the first text is the right answer.
QByteArray choices(const QByteArray &a, const QByteArray &b)
{
    return "<choiceInteraction responseIdentifier=\"RESPONSE\" maxChoices=\"1\">"
           "<simpleChoice identifier=\"A\">" + a + "</simpleChoice><simpleChoice identifier=\"B\">" + b +
           "</simpleChoice></choiceInteraction>";
}

} // namespace

TEST(Qti21, EveryFeatureComesBackFromThePackage)
{
    testsupport::TempDir from;
    testsupport::TempDir to;
    const std::vector<ExchangeQuestion> sent = everyFeature(from.withSlash());
    // The title holds an ampersand and umlauts, so it also has to be escaped properly in the files
    // that carry it.
    const ExportResult out = exportQuestions(inGrid(sent), u("Wasser & Flüsse"), ExchangeFormat::Qti21, from.withSlash());
    ASSERT_EQ(out.written, 6);
    EXPECT_TRUE(out.reduced.empty());
    const std::map<QString, QByteArray> files = unpacked(out.bytes);
    EXPECT_TRUE(files.count(QStringLiteral("imsmanifest.xml")));
    EXPECT_TRUE(files.count(QStringLiteral("test.xml")));
    // The package keeps the file name under which the picture was stored and puts it below
    // images/.
    EXPECT_EQ(files.at(QStringLiteral("images/") + sent[0].details.questionPicture.fileName), tinyPng());
    // One right answer: single; several: multiple, with weights where they count.
    EXPECT_TRUE(files.at(QStringLiteral("item-001.xml")).contains("cardinality=\"single\""));
    EXPECT_TRUE(files.at(QStringLiteral("item-001.xml")).contains("maxChoices=\"1\""));
    // Two of the four answers are right, so a share is 1/2, and B, the wrong answer „3“, costs one
    // share: -0.5.
    EXPECT_TRUE(files.at(QStringLiteral("item-002.xml")).contains("<mapEntry mapKey=\"B\" mappedValue=\"-0.5\"/>"));
    // All or nothing is written without weights. The comparison of all questions below still
    // demands that this scoring comes back.
    EXPECT_FALSE(files.at(QStringLiteral("item-003.xml")).contains("<mapping"));
    EXPECT_TRUE(files.at(QStringLiteral("item-003.xml")).contains("cardinality=\"multiple\""));

    // The import gets a second, empty directory, so the pictures found there can only have come
    // out of the package.
    const ImportResult back = importQuestions(out.bytes, to.withSlash());
    EXPECT_EQ(back.format, ExchangeFormat::Qti21);
    EXPECT_TRUE(back.skipped.empty()) << textsOf(back.skipped).join(u"\n").toStdString();
    EXPECT_TRUE(back.notes.empty()) << textsOf(back.notes).join(u"\n").toStdString();
    EXPECT_TRUE(back.removed.empty());
    EXPECT_EQ(back.questions, sent);
    // The questions hold only names and descriptions of their pictures; the bytes lie on disk and
    // need their own check.
    EXPECT_EQ(testsupport::readBytes(pictureFolder(to.withSlash()) + QLatin1Char('/') +
                                     sent[0].details.answerPictureOf(1).fileName),
              tinyPng());
}

TEST(Qti21, EveryFileOfThePackageIsValidAgainstTheImsSchemas)
{
    testsupport::TempDir from;
    testsupport::TempDir unpackedDir;
    const std::vector<ExchangeQuestion> sent = everyFeature(from.withSlash());
    // The test above exports without formula pieces. Here they are passed as the last argument,
    // and item-004 has to contain MathML.
    FormulaCache formulas;
    const ExportResult out = exportQuestions(inGrid(sent), u("Wasser & Flüsse"), ExchangeFormat::Qti21,
                                             from.withSlash(), formulaPiecesWith(formulas));
    ASSERT_EQ(out.written, 6);
    const std::map<QString, QByteArray> files = unpacked(out.bytes);
    // Formulas travel as MathML and come back as the LaTeX they were typed as.
    EXPECT_TRUE(files.at(QStringLiteral("item-004.xml")).contains("<math xmlns=\"http://www.w3.org/1998/Math/MathML\""));
    // The question text must no longer start with the typed delimiters, which would show that the
    // formula had been left as plain text.
    EXPECT_FALSE(files.at(QStringLiteral("item-004.xml")).contains("<div>Was ist \\("));
    testsupport::TempDir to;
    const ImportResult back = importQuestions(out.bytes, to.withSlash());
    ASSERT_EQ(back.questions.size(), 6u);
    // Items are numbered from 001 in the order sent, so item-004 is the question at index 3.
    EXPECT_EQ(back.questions[3], sent[3]);

    // Counted because the loop skips files, and a package without any XML would otherwise pass
    // unchecked.
    int xmlFiles = 0;
    for (const auto &[name, bytes] : files) {
        // Pictures have no schema to be checked against. Their names also start with images/, a
        // folder that is not created here, so opening them would fail.
        if (!name.endsWith(QLatin1String(".xml")))
            continue;
        ++xmlFiles;
        const QString path = unpackedDir.withSlash() + name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the buffered bytes to disk before the other process reads the file.
        file.close();
        // The manifest belongs to the IMS content packaging schema; the test and the items belong
        // to the QTI one.
        const QString schema = name == QLatin1String("imsmanifest.xml") ? QStringLiteral("imscp_manifest.xsd")
                                                                         : QStringLiteral("imsqti_v2p1.xsd");
        EXPECT_EQ(schemaErrors(schema, path), QString()) << name.toStdString();
    }
    EXPECT_EQ(xmlFiles, 8); // manifest, test, six items
}

TEST(Qti21, HostilePackagesAreReadWithCare)
{
    testsupport::TempDir dir;
    const QByteArray svgWithScript = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                     "<script>alert(1)</script></svg>";
    // One package with everything the import should say about it. Removed content and notes are
    // listed apart from skipped items, since a question can lose a script or a picture and still
    // be imported.
    struct Case {
        const char *what;
        QByteArray bytes;
        size_t questions;
        QStringList skipped;
        QStringList removed;
        QStringList notes;
    };
    // Starts as a proper package with a small item; only the size in its directory is changed
    // afterwards, so nothing large has to be built.
    QByteArray bomb = package({{QStringLiteral("item.xml"), item21(choices("Ja", "Nein"))}});
    {
        // The directory declares the item a gigabyte large.
        const qsizetype at = bomb.indexOf(QByteArray("PK\x01\x02", 4));
        // The uncompressed size lies at offset 24 of a central directory header, four bytes with
        // the lowest first. 00 00 00 40 is 0x40000000, which is 1,073,741,824 bytes and far above
        // the 64 MB named in the expected message.
        bomb[at + 24] = 0;
        bomb[at + 25] = 0;
        bomb[at + 26] = 0;
        bomb[at + 27] = 0x40;
    }
    // The elements are balanced and the XML is well-formed, so 60000 levels are no reason to
    // refuse the item: one question is expected. Code that recursed once per level could run out
    // of stack here.
    QByteArray deep = "<div>";
    deep = deep.repeated(60000) + "tief" + QByteArray("</div>").repeated(60000);
    // Each of the six entities b to g refers ten times to the one before, so the single &g; in the
    // body stands for 10^6 = 1,000,000 copies of a.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE assessmentItem [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n]>\n"
        "<assessmentItem identifier=\"i\"><itemBody>&g;</itemBody></assessmentItem>\n";
    // Two of the picture paths leave the package, one by climbing with .. and one by being
    // absolute. Both end as a note that gives only the last part of the path, and the question
    // stays. The deep and the entity case are handed over as bare XML without a zip around them.
    const Case cases[] = {
        {"script in texts",
         package({{QStringLiteral("item.xml"),
                   item21("<div onclick=\"steal()\">Frage<script>alert(1)</script></div>" +
                          choices("<a href=\"javascript:x()\">Ja</a>", "Nein"))}}),
         1, {}, {u("Zeile 2: „item.xml“: javascript:, onclick, <script>")}, {}},
        {"names that leave the package",
         package({{QStringLiteral("q/item.xml"), item21("Frage <img src=\"../../../etc/passwd\" alt=\"x\"/>" +
                                                        choices("Ja <img src=\"/etc/hosts\" alt=\"y\"/>", "Nein"))},
                  {QStringLiteral("../evil.png"), tinyPng()}}),
         1, {}, {},
         {u("Zeile 2: „q/item.xml“: Bild „passwd“ nicht übernommen: nicht im Paket"),
          u("Zeile 2: „q/item.xml“: Bild „hosts“ nicht übernommen: nicht im Paket")}},
        {"script in a picture",
         package({{QStringLiteral("item.xml"), item21("Frage <img src=\"bild.svg\" alt=\"Bild\"/>" + choices("Ja", "Nein"))},
                  {QStringLiteral("bild.svg"), svgWithScript}}),
         1, {}, {}, {u("Zeile 2: „item.xml“: Das Bild „bild.svg“ wird nicht übernommen: Das SVG-Bild enthält das Element "
                       "„script“, das in Bildern nicht erlaubt ist.")}},
        {"zip bomb", bomb, 0,
         {u("Zeile 1: „item.xml“ nicht gelesen: die Datei „item.xml“ ist entpackt größer als 64 MB")}, {}, {}},
        {"deep nesting", item21(deep + choices("Ja", "Nein")), 1, {}, {}, {}},
        {"entities", laughs, 0, {}, {}, {}},
    };
    // All cases import into the same directory, so the check after the loop covers whatever any of
    // them wrote.
    for (const Case &c : cases) {
        const ImportResult r = importQuestions(c.bytes, dir.withSlash());
        EXPECT_EQ(r.questions.size(), c.questions) << c.what;
        // No questions and no expected text means the parser's own error. Its wording is not fixed
        // here, only that exactly one item is reported.
        if (c.questions == 0 && c.skipped.isEmpty())
            EXPECT_EQ(r.skipped.size(), 1u) << c.what; // the XML error, named
        else
            EXPECT_EQ(textsOf(r.skipped), c.skipped) << c.what << textsOf(r.skipped).join(u"\n").toStdString();
        QStringList removed;
        for (const SkippedItem &s : r.removed)
            removed << skippedItemText(s);
        EXPECT_EQ(removed, c.removed) << c.what << removed.join(u"\n").toStdString();
        EXPECT_EQ(textsOf(r.notes), c.notes) << c.what << textsOf(r.notes).join(u"\n").toStdString();
    }
    // Nothing but the picture folder was written, and nothing into it.
    for (const QString &name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        EXPECT_EQ(name, PictureFolderName);
    // An absent folder counts as empty too, so this holds whether or not the import created it.
    EXPECT_TRUE(QDir(pictureFolder(dir.withSlash())).isEmpty());
}
