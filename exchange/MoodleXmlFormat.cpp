#include "exchange/MoodleXmlFormat.h"

#include "exchange/ImportText.h"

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

// The <text> of the element the reader stands on, as plain text by the
// element's format attribute (HTML unless it says otherwise, as Moodle does).
QString readTextElement(QXmlStreamReader &xml)
{
    const QString format = xml.attributes().value(QLatin1String("format")).toString();
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("text"))
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            xml.skipCurrentElement();
    }
    const bool plain = format == QLatin1String("plain_text") || format == QLatin1String("markdown");
    return plain ? text : htmlToText(text);
}

struct XmlAnswer {
    QString text;
    double fraction = 0;
};

// Reads the <question> the reader stands on, up to its end.
BuiltQuestion readMultichoice(QXmlStreamReader &xml)
{
    QString text;
    std::vector<XmlAnswer> answers;
    bool single = true;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("questiontext")) {
            text = readTextElement(xml);
        } else if (xml.name() == QLatin1String("answer")) {
            XmlAnswer a;
            a.fraction = xml.attributes().value(QLatin1String("fraction")).toDouble();
            a.text = readTextElement(xml);
            answers.push_back(std::move(a));
        } else if (xml.name() == QLatin1String("single")) {
            const QString value = xml.readElementText().trimmed().toLower();
            single = value == QLatin1String("true") || value == QLatin1String("1");
        } else {
            xml.skipCurrentElement();
        }
    }
    int full = 0;
    int partial = 0;
    for (const XmlAnswer &a : answers) {
        if (a.fraction >= 100)
            ++full;
        else if (a.fraction > 0)
            ++partial;
    }
    if (!single && (full != 1 || partial > 0))
        return {std::nullopt, QStringLiteral("Frage mit mehreren richtigen Antworten übersprungen")};
    std::vector<FoundAnswer> found;
    for (const XmlAnswer &a : answers)
        found.push_back({a.text, a.fraction >= 100});
    return buildQuestion(text, found);
}

} // namespace

ReadResult readMoodleXml(QByteArrayView bytes)
{
    ReadResult result;
    QXmlStreamReader xml(bytes.toByteArray());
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
                result.skipped.push_back({line, typeName(type) + QStringLiteral(" übersprungen")});
            continue;
        }
        BuiltQuestion built = readMultichoice(xml);
        if (xml.hasError())
            break;
        if (built.question)
            result.questions.push_back(std::move(*built.question));
        else
            result.skipped.push_back({line, built.reason});
    }
    if (xml.hasError())
        result.skipped.push_back(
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
        writeText(xml, nameOf(q.text));
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("questiontext"));
        xml.writeAttribute(QStringLiteral("format"), QStringLiteral("plain_text"));
        writeText(xml, q.text);
        xml.writeEndElement();
        for (int i = 0; i < q.answers.size(); ++i) {
            xml.writeStartElement(QStringLiteral("answer"));
            xml.writeAttribute(QStringLiteral("fraction"), i == q.right ? QStringLiteral("100") : QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("format"), QStringLiteral("plain_text"));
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
