// Pictures through velbo-cli import (Moodle XML) and generate: a hostile SVG
// is refused at the import, and one placed into the picture folder by hand
// stops the run naming its question; a tall picture is shown or refused,
// never dropped from the question file.
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Checks how pictures fare on their way from a Moodle question bank through import into the
// question file and picture folder, and from there through generate into the site. The helpers
// build small PNG and XML inputs in memory, and Work holds the two directories and runs the
// program in them. Import and generate treat a refused picture differently: import leaves it out,
// warns and exits with 0, while generate stops with 1 and writes no quiz. The tests cover both
// routes, since a picture can be put into the folder without an import.
const QString Cli = QStringLiteral(VELBO_CLI_PATH);

// Writes the highest byte first, as PNG stores its numbers: 800 is 0x320 and gives 00 00 03 20.
QByteArray be(quint32 v)
{
    QByteArray b;
    for (int i = 3; i >= 0; --i)
        b += char((v >> (8 * i)) & 0xFF);
    return b;
}

// The first bytes of a PNG: all of it that is read.
QByteArray png(quint32 w, quint32 h)
{
    // The 13 is the length of the IHDR data: 4 bytes width, 4 bytes height and the 5 bytes after
    // them. Those 5 need an explicit length, since their zero bytes would otherwise end the
    // string. The zeros at the end merely fill up; there is no image data, so sizes like 1 ×
    // 100000 cost nothing.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(w) + be(h) + QByteArray("\x08\x06\0\0\0", 5) +
           QByteArray(16, '\0');
}

// Two questions, the second with the embedded file as its picture.
QByteArray moodleWithPicture(const QByteArray &name, const QByteArray &bytes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"
           "<question type=\"multichoice\"><questiontext format=\"html\"><text>Ohne Bild?</text></questiontext>"
           "<answer fraction=\"100\"><text>ja</text></answer><answer fraction=\"0\"><text>nein</text></answer>"
           "</question>\n"
           "<question type=\"multichoice\"><questiontext format=\"html\"><text><![CDATA[Was zeigt das Bild? "
           "<img src=\"@@PLUGINFILE@@/" + name + "\" alt=\"Bild\">]]></text>"
           "<file name=\"" + name + "\" path=\"/\" encoding=\"base64\">" + bytes.toBase64() + "</file>"
           "</questiontext><answer fraction=\"100\"><text>Kreis</text></answer>"
           "<answer fraction=\"0\"><text>Quadrat</text></answer></question>\n</quiz>\n";
}

// One installation for a test: dir is the working directory with settings, question file and
// picture folder, and site is a separate output folder. Keeping them apart shows whether a stopped
// run put anything into the site. The constructor writes the settings, so a Work is ready for
// import or generate at once.
struct Work {
    TempDir dir, site;
    Work()
    {
        writeBytes(dir.file(QStringLiteral("Velbo.ini")),
                   "[Programmeinstellungen]\r\nPHP-Pfad=" + site.withSlash().toUtf8() + "\r\nOnlyINC=0\r\n");
    }
    ProcessResult run(const QStringList &args) const { return runProcess(Cli, args, dir.path()); }
    // Overwrites bank.xml and passes --replace, so a second import in the same Work takes the
    // place of the first one's questions instead of adding to them.
    ProcessResult import(const QByteArray &name, const QByteArray &bytes) const
    {
        writeBytes(dir.file(QStringLiteral("bank.xml")), moodleWithPicture(name, bytes));
        return run({QStringLiteral("import"), QStringLiteral("bank.xml"), QStringLiteral("--replace")});
    }
    // Gives an empty list also when the folder does not exist, so callers need not tell "no
    // folder" from "no pictures".
    QStringList pictures() const { return QDir(dir.file(QStringLiteral("quiz-bilder"))).entryList(QDir::Files); }
    QByteArray questionFile() const { return readBytes(dir.file(QStringLiteral("fragen.txt"))); }
};

// A plain drawing that import accepts. It gets a file name and an entry in the question file,
// which the test then uses to swap in the refused content.
const QByteArray Drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                           "<circle cx=\"20\" cy=\"20\" r=\"15\"/></svg>";

} // namespace

TEST(CliPictureCheck, HostileSvgsAreRefusedAtImportAndWhenPlacedByHandStopGenerate)
{
    const QByteArray ns = "xmlns=\"http://www.w3.org/2000/svg\"";
    // Each case has a label for the trace, the SVG and a piece of text that the refusal must
    // contain, at import and at generate alike. The reason shows what was recognised: &#106; is
    // the letter j, so the message quotes the decoded "javascript:alert(1)" and not the characters
    // as written.
    const struct {
        const char *what;
        QByteArray svg;
        const char *reason;
    } cases[] = {
        {"script in the SVG namespace under a prefix",
         "<svg " + ns + " xmlns:s=\"http://www.w3.org/2000/svg\"><s:script>alert(1)</s:script></svg>", "„s:script“"},
        {"script in the XHTML namespace",
         "<svg " + ns + " xmlns:h=\"http://www.w3.org/1999/xhtml\"><h:script>alert(1)</h:script></svg>",
         "„h:script“"},
        {"foreign object", "<svg " + ns + "><foreignObject><p xmlns=\"http://www.w3.org/1999/xhtml\">x</p>"
                           "</foreignObject></svg>", "„foreignObject“"},
        {"javascript link by character reference",
         "<svg " + ns + " xmlns:xlink=\"http://www.w3.org/1999/xlink\"><use xlink:href=\"&#106;avascript:alert(1)\"/>"
                        "</svg>", "„javascript:alert(1)“"},
        {"outside picture", "<svg " + ns + "><image href=\"http://127.0.0.1:1/x.png\"/></svg>", "außerhalb"},
        {"CSS import", "<svg " + ns + "><style>@import url(http://127.0.0.1:1/a.css);</style></svg>", "„@import“"},
        {"outside url in a style", "<svg " + ns + "><rect style=\"fill:url(http://127.0.0.1:1/p.svg#g)\"/></svg>",
         "url(http"},
        {"event attribute", "<svg " + ns + " onload=\"alert(1)\"/>", "„onload“"},
        {"entities", "<!DOCTYPE svg [<!ENTITY s \"x\">]><svg " + ns + ">&s;</svg>", "DOCTYPE"},
        {"deep nesting", "<svg " + ns + ">" + QByteArray("<g>").repeated(100) + QByteArray("</g>").repeated(100) +
                             "</svg>", "verschachtelt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh pair of directories for each case, so no picture or question of the previous one
        // remains.
        Work work;
        // Embedded in a question bank: the question comes, its picture not.
        ProcessResult r = work.import("bild.svg", c.svg);
        // A refused picture does not fail the import: the questions are taken over and the refusal
        // is a message on stderr.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString err = QString::fromUtf8(r.err);
        EXPECT_TRUE(err.startsWith(QStringLiteral("Zeile 4: Das Bild „bild.svg“ wird nicht übernommen: ")))
            << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.reason))) << err.toStdString();
        EXPECT_TRUE(work.pictures().isEmpty()) << work.pictures().join(QLatin1Char(' ')).toStdString();
        // The question must not refer to a picture that was left out, or a later generate would
        // stop on a missing file.
        EXPECT_FALSE(work.questionFile().contains("bild="));

        // A drawing comes in; then the file is replaced by hand.
        r = work.import("bild.svg", Drawing);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Has to hold before front() below, which must not be called on an empty list.
        ASSERT_EQ(work.pictures().size(), 1);
        // The stored name is read from the folder because the import chooses it; the question file
        // and the later message use that name, not necessarily "bild.svg".
        const QString name = work.pictures().front();
        // Writing under the stored name keeps the reference in the question file valid, so
        // generate meets the changed content and not a missing picture.
        writeBytes(work.dir.file(QStringLiteral("quiz-bilder/") + name), c.svg);
        const QByteArray before = work.questionFile();
        ASSERT_TRUE(before.contains("bild=" + name.toUtf8()));
        r = work.run({QStringLiteral("generate")});
        // Unlike import, generate does not go on without the picture.
        EXPECT_EQ(r.exitCode, 1);
        const QString stopped = QString::fromUtf8(r.err);
        EXPECT_TRUE(stopped.startsWith(QStringLiteral("Das Quiz wurde nicht erstellt: Ein Bild wird nicht übernommen."
                                                      "\n\nFrage 2: Das Bild „%1“ wird nicht übernommen: ")
                                           .arg(name)))
            << stopped.toStdString();
        EXPECT_TRUE(stopped.contains(QString::fromUtf8(c.reason))) << stopped.toStdString();
        EXPECT_FALSE(QFile::exists(work.site.file(QStringLiteral("quiz.inc"))));
        // The refused file itself must not reach the site either, where it could be opened without
        // the quiz.
        EXPECT_FALSE(QFile::exists(work.site.file(QStringLiteral("quiz-bilder/") + name)));
        EXPECT_EQ(work.questionFile(), before);
    }
}

TEST(CliPictureCheck, TallPicturesAreShownScaledOrRefusedNamingTheLimits)
{
    // Shown: at its size, the page narrows it to the column.
    {
        Work work;
        // 800 × 12000 is 9.6 million pixels, and 12000 is below 16384, so the picture keeps both
        // limits despite its shape.
        ProcessResult r = work.import("turm.png", png(800, 12000));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(work.pictures().size(), 1);
        const QString name = work.pictures().front();
        // The real size goes into the question file; narrowing is left to the style in the page.
        EXPECT_TRUE(work.questionFile().contains("bild=" + name.toUtf8() + "|800|12000|Bild"))
            << work.questionFile().toStdString();
        r = work.run({QStringLiteral("generate")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(readBytes(work.site.file(QStringLiteral("quiz.inc")))
                        .contains("<img src=\"quiz-bilder/" + name.toUtf8() +
                                  "\" width=\"800\" height=\"12000\" style=\"max-width: 100%; height: auto\""));
        // The site gets the same bytes as were imported, so the picture is not scaled or encoded
        // again.
        EXPECT_EQ(readBytes(work.site.file(QStringLiteral("quiz-bilder/") + name)), png(800, 12000));
        // Neither the question file nor its copy beside the quiz lost the picture.
        EXPECT_TRUE(work.questionFile().contains("bild=" + name.toUtf8() + "|800|12000|Bild"));
        EXPECT_TRUE(readBytes(work.site.file(QStringLiteral("fragen.txt"))).contains("bild=" + name.toUtf8()));
    }
    // 1 × 100000 is just 100,000 pixels, far below 50 million, so it is the height above 16,384
    // that rules it out. Both refusals below must end in this same text.
    const QString limits = QStringLiteral("Das Bild ist 1 × 100.000 Pixel groß; übernommen werden Bilder bis 16.384 "
                                          "Pixel Breite und Höhe und bis 50 Millionen Pixel.");
    // Refused at the import, with the limits.
    {
        Work work;
        const ProcessResult r = work.import("nadel.png", png(1, 100000));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Compares the whole of stderr, so any further message would fail the test too.
        EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Zeile 4: Das Bild „nadel.png“ wird nicht übernommen: ") +
                                                limits + QLatin1Char('\n'));
        EXPECT_TRUE(work.pictures().isEmpty());
    }
    // Placed by hand, it stops the run; the question file keeps it.
    {
        Work work;
        // The entry states the true size of the picture, so the refusal comes from the limits and
        // not from a mismatch between the entry and the file.
        const QByteArray questions = "V1.10\r\nBilder\r\nOhne Bild?\r\n1\r\nja\r\nnein\r\n*\r\n"
                                     "Was zeigt das Bild?\r\n1\r\nNadel\r\nFaden\r\n*\tbild=nadel-1.png|1|100000|Nadel\r\n";
        writeBytes(work.dir.file(QStringLiteral("fragen.txt")), questions);
        writeBytes(work.dir.file(QStringLiteral("quiz-bilder/nadel-1.png")), png(1, 100000));
        const ProcessResult r = work.run({QStringLiteral("generate")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(r.err),
                  QStringLiteral("Das Quiz wurde nicht erstellt: Ein Bild wird nicht übernommen.\n\n"
                                 "Frage 2: Das Bild „nadel-1.png“ wird nicht übernommen: ") +
                      limits + QLatin1Char('\n'));
        EXPECT_EQ(work.questionFile(), questions);
        EXPECT_FALSE(QFile::exists(work.site.file(QStringLiteral("quiz.inc"))));
    }
}
