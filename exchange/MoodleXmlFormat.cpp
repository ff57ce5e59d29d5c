#include "exchange/MoodleXmlFormat.h"

#include "exchange/HtmlFragment.h"
#include "exchange/ImportPieces.h"
#include "exchange/ImportText.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velbo {
namespace {

// The German name of a question type that is not ours.
QString typeName(const QString &type)
{
    static const std::pair<const char *, const char *> names[] = {
        {"truefalse", "Wahr/Falsch-Frage"},   {"shortanswer", "Kurzantwort-Frage"},
        {"numerical", "Numerische Frage"},     {"matching", "Zuordnungsfrage"},
        {"essay", "Freitext-Frage"},           {"description", "Beschreibung"},
        {"cloze", "Lückentext-Frage"},         {"multianswer", "Lückentext-Frage"},
        {"calculated", "Berechnete Frage"},    {"ddwtos", "Drag-and-Drop-Frage"},
        {"gapselect", "Lückenauswahl-Frage"},  {"randomsamatch", "Zufällige Zuordnungsfrage"},
    };
    for (const auto &[key, name] : names)
        if (type == QLatin1String(key))
            return QString::fromUtf8(name);
    return QStringLiteral("Frage vom Typ „%1“").arg(type);
}

// The characters of the element the reader stands on, up to its end; the
// tags of child elements are dropped. Nesting is counted, not recursed.
QString readAllText(QXmlStreamReader &xml, bool &cut)
{
    QString text;
    qint64 depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (text.size() + xml.text().size() <= MaxImportText)
                text += xml.text();
            else
                cut = true; // no quiz text is that long
            break;
        default:
            break;
        }
    }
    return text;
}

// How a text shows, by its format attribute: plain text ("plain_text",
// "markdown") or HTML ("html", "moodle_auto_format"). An element without
// the attribute takes the format of its question's text.
bool isPlainFormat(const QString &format, bool inherited)
{
    if (format.isEmpty())
        return inherited;
    return format == QLatin1String("plain_text") || format == QLatin1String("markdown");
}

// The <text> of the element the reader stands on, as a fragment of ours.
QString readTextElement(QXmlStreamReader &xml, bool &plain, bool inheritedPlain, QStringList &removed, bool &cut)
{
    plain = isPlainFormat(xml.attributes().value(QLatin1String("format")).toString(), inheritedPlain);
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("text"))
            text = readAllText(xml, cut);
        else
            xml.skipCurrentElement();
    }
    return plain ? plainTextFragment(text) : safeHtmlFragment(text, &removed);
}

struct XmlAnswer {
    QString text; // as the file has it
    QString format;
    double fraction = 0;
};

// Reads the <question> the reader stands on, up to its end.
BuiltQuestion readMultichoice(QXmlStreamReader &xml, QStringList &removed)
{
    QString text;
    std::vector<XmlAnswer> answers;
    // Answers without a format of their own take the question's; the answers
    // may come before the question text, so they are made fragments at the end.
    bool textPlain = false;
    bool cut = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("questiontext")) {
            text = readTextElement(xml, textPlain, false, removed, cut);
        } else if (xml.name() == QLatin1String("answer")) {
            XmlAnswer a;
            a.fraction = xml.attributes().value(QLatin1String("fraction")).toDouble();
            a.format = xml.attributes().value(QLatin1String("format")).toString();
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("text"))
                    a.text = readAllText(xml, cut);
                else
                    xml.skipCurrentElement();
            }
            answers.push_back(std::move(a));
        } else {
            xml.skipCurrentElement();
        }
    }
    if (cut)
        return {std::nullopt, QStringLiteral("Frage mit einem Text über eine Million Zeichen übersprungen")};
    // <single> does not matter: one rule for every format (see buildQuestion).
    std::vector<FoundAnswer> found;
    for (const XmlAnswer &a : answers) {
        const bool plain = isPlainFormat(a.format, textPlain);
        found.push_back({plain ? plainTextFragment(a.text) : safeHtmlFragment(a.text, &removed), a.fraction});
    }
    return buildQuestion(text, found);
}

// The bytes of an import as a device the XML reader reads a block at a time.
class ImportDevice : public QIODevice {
public:
    explicit ImportDevice(const ImportBytes &bytes) : m_bytes(bytes) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 size) override { return m_bytes.read(data, size); }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const ImportBytes &m_bytes;
};

} // namespace

ReadResult readMoodleXml(QByteArrayView bytes)
{
    return readMoodleXml(ImportBytes(bytes));
}

ReadResult readMoodleXml(const ImportBytes &bytes)
{
    ReadResult result;
    // Read from the bytes as they are, a block at a time, without a copy of the file.
    ImportDevice device(bytes);
    if (!bytes.restart())
        return result;
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("question"))
            continue;
        const int line = int(xml.lineNumber());
        const QString type = xml.attributes().value(QLatin1String("type")).toString();
        if (type == QLatin1String("category")) {
            xml.skipCurrentElement();
            continue;
        }
        if (type != QLatin1String("multichoice")) {
            xml.skipCurrentElement();
            if (!xml.hasError())
                result.skip({line, typeName(type) + QStringLiteral(" übersprungen")});
            continue;
        }
        QStringList removed;
        BuiltQuestion built = readMultichoice(xml, removed);
        if (xml.hasError())
            break;
        if (built.question) {
            result.questions.push_back(std::move(*built.question));
            if (!removed.isEmpty())
                result.noteRemoved({line, removed.join(QStringLiteral(", "))});
        } else
            result.skip({line, built.reason});
    }
    if (xml.hasError())
        result.skip(
            {int(xml.lineNumber()), QStringLiteral("fehlerhaftes XML, der Rest der Datei wird übersprungen (%1)")
                                        .arg(xml.errorString())});
    return result;
}

namespace {

// XML 1.0 cannot hold most control characters; they become blanks.
QString xmlSafe(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0xFFFE || u == 0xFFFF)
            c = QLatin1Char(' ');
    }
    return out;
}

void writeText(QXmlStreamWriter &xml, const QString &text)
{
    xml.writeTextElement(QStringLiteral("text"), xmlSafe(text));
}

// A short name for the question bank: the first words of the question.
QString nameOf(const QString &text)
{
    if (text.size() <= 60)
        return text;
    return text.left(57).trimmed() + QStringLiteral("...");
}

} // namespace

QByteArray writeMoodleXml(const std::vector<ExchangeQuestion> &questions)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("quiz"));
    for (const ExchangeQuestion &q : questions) {
        xml.writeStartElement(QStringLiteral("question"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
        xml.writeStartElement(QStringLiteral("name"));
        writeText(xml, nameOf(fragmentText(q.text)));
        xml.writeEndElement();
        // The texts are HTML fragments: "html" makes every reader show them as here.
        xml.writeStartElement(QStringLiteral("questiontext"));
        xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
        writeText(xml, q.text);
        xml.writeEndElement();
        for (int i = 0; i < q.answers.size(); ++i) {
            xml.writeStartElement(QStringLiteral("answer"));
            xml.writeAttribute(QStringLiteral("fraction"), i == q.right ? QStringLiteral("100") : QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
            writeText(xml, q.answers[i]);
            xml.writeEndElement();
        }
        xml.writeTextElement(QStringLiteral("single"), QStringLiteral("true"));
        xml.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
        xml.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace velbo
