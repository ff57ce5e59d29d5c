#include "exchange/MoodleXmlFormat.h"

#include "exchange/AnswerWeights.h"
#include "exchange/HtmlFragment.h"
#include "exchange/ImportPieces.h"
#include "exchange/ImportText.h"
#include "exchange/TrueFalse.h"

#include "questions/PictureFile.h"
#include "tools/Error.h"
#include "tools/HtmlTokenizer.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QIODevice>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <map>
#include <optional>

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

// Walks the element the reader stands on up to its end and hands each
// piece of its text, child elements' text included, to take. Nesting is
// counted, not recursed.
template <typename Take>
void walkElementText(QXmlStreamReader &xml, Take take)
{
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
            take(xml.text());
            break;
        default:
            break;
        }
    }
}

// The characters of the element the reader stands on, up to its end; the
// tags of child elements are dropped.
QString readAllText(QXmlStreamReader &xml, bool &cut)
{
    QString text;
    walkElementText(xml, [&](QStringView piece) {
        if (text.size() + piece.size() <= MaxImportText)
            text += piece;
        else
            cut = true; // no quiz text is that long
    });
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

// The embedded files of one question (<file name="x.png" path="/"
// encoding="base64">), decoded, by their path inside the question ("x.png",
// "sub/x.png"); a file that was not taken holds why.
struct EmbeddedFile {
    QByteArray bytes;
    QString problem;
};
struct EmbeddedFiles {
    std::map<QString, EmbeddedFile> files;
    qsizetype totalBytes = 0;
};

// At most the base64 of MaxPictureBytes is kept of a file, and the files of
// one question together hold at most a picture for the question and eight
// answers.
constexpr qsizetype MaxBase64Chars = (MaxPictureBytes / 3 + 1) * 4;
constexpr qsizetype MaxQuestionFileBytes = 9 * MaxPictureBytes;

// Reads the <file> the reader stands on, up to its end; the characters are
// kept only as far as a picture can be large.
void readEmbeddedFile(QXmlStreamReader &xml, EmbeddedFiles &into)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    QString path = attributes.value(QLatin1String("path")).toString();
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QString key = path + attributes.value(QLatin1String("name")).toString();
    const bool base64 = attributes.value(QLatin1String("encoding")) == QLatin1String("base64");
    QByteArray chars;
    bool tooLarge = false;
    walkElementText(xml, [&](QStringView piece) {
        for (const QChar c : piece) {
            if (c.isSpace())
                continue;
            if (chars.size() >= MaxBase64Chars) {
                tooLarge = true;
                break;
            }
            chars += c.unicode() < 0x80 ? char(c.unicode()) : '!'; // no base64 character
        }
    });
    if (into.files.count(key))
        return; // the first of a name counts
    EmbeddedFile file;
    if (!base64) {
        file.problem = QStringLiteral("die Datei ist nicht base64-kodiert");
    } else if (tooLarge) {
        file.problem = QStringLiteral("Das Bild ist größer als 10 MB.");
    } else {
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(chars, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            file.problem = QStringLiteral("die eingebetteten Daten sind kein gültiges Base64");
        else if (into.totalBytes + decoded.decoded.size() > MaxQuestionFileBytes)
            file.problem = QStringLiteral("die Frage bettet mehr als 90 MB an Dateien ein");
        else {
            file.bytes = decoded.decoded;
            into.totalBytes += file.bytes.size();
        }
    }
    into.files.emplace(key, std::move(file));
}

// A text element as the file has it: the characters of its <text> and its
// format attribute.
struct XmlText {
    QString raw;
    QString format;
};

// The <text> of the element the reader stands on; its <file>s go to files,
// other children are passed over.
XmlText readTextElement(QXmlStreamReader &xml, EmbeddedFiles &files, bool &cut)
{
    XmlText text;
    text.format = xml.attributes().value(QLatin1String("format")).toString();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("text"))
            text.raw = readAllText(xml, cut);
        else if (xml.name() == QLatin1String("file"))
            readEmbeddedFile(xml, files);
        else
            xml.skipCurrentElement();
    }
    return text;
}

struct XmlAnswer {
    XmlText text;
    double fraction = 0;
    std::optional<XmlText> feedback;
    EmbeddedFiles files;
};

// The pictures a text shows from the question's own files: <img
// src="@@PLUGINFILE@@/name">, in their order.
struct PluginImage {
    QString key; // as EmbeddedFiles holds it
    QString alt;
    int width = 0;
    int height = 0;
};

int sizeAttribute(const QString &value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok && n > 0 && n <= 10000 ? n : 0;
}

std::vector<PluginImage> pluginImages(const QString &html)
{
    static const QString prefix = QStringLiteral("@@PLUGINFILE@@/");
    std::vector<PluginImage> images;
    HtmlTokenizer tokens(html);
    HtmlToken token;
    while (tokens.next(token)) {
        if (token.kind != HtmlToken::Kind::StartTag || token.name != QLatin1String("img"))
            continue;
        PluginImage image;
        bool plugin = false;
        for (const HtmlAttribute &a : token.attributes) {
            if (a.name == QLatin1String("src") && !plugin && image.key.isEmpty()) {
                plugin = a.value.trimmed().startsWith(prefix);
                if (plugin)
                    image.key = QUrl::fromPercentEncoding(a.value.trimmed().mid(prefix.size()).toUtf8());
            } else if (a.name == QLatin1String("alt")) {
                image.alt = cleanText(a.value);
            } else if (a.name == QLatin1String("width")) {
                image.width = sizeAttribute(a.value);
            } else if (a.name == QLatin1String("height")) {
                image.height = sizeAttribute(a.value);
            }
        }
        if (plugin)
            images.push_back(std::move(image));
        if (images.size() > 100)
            break; // enough to say that not all are taken
    }
    return images;
}

// Where the pictures go and what was not taken of them.
struct PictureTaker {
    const QString &directory; // beside the question file; empty: pictures are not taken
    QStringList &notes;

    // The first embedded picture of the text, stored in the picture folder.
    Picture take(const QString &html, const EmbeddedFiles &files)
    {
        const std::vector<PluginImage> images = pluginImages(html);
        if (images.empty())
            return {};
        if (images.size() > 1)
            notes << QStringLiteral("nur das erste Bild eines Textes übernommen");
        const PluginImage &image = images.front();
        const QString shownName = QFileInfo(image.key).fileName();
        const auto found = files.files.find(image.key);
        if (found == files.files.end()) {
            notes << QStringLiteral("Bild „%1“ nicht übernommen: nicht in der Datei eingebettet").arg(shownName);
            return {};
        }
        if (!found->second.problem.isEmpty()) {
            notes << QStringLiteral("Bild „%1“ nicht übernommen: %2").arg(shownName, found->second.problem);
            return {};
        }
        if (directory.isEmpty()) {
            notes << QStringLiteral("Bild „%1“ nicht übernommen: kein Ordner für Bilder").arg(shownName);
            return {};
        }
        const QByteArray &bytes = found->second.bytes;
        try {
            Picture p = storePictureBytes(directory, bytes, stemWithoutHash(shownName, bytes), image.alt);
            if (image.width > 0 && image.height > 0 && image.width <= MaxShownPictureWidth) {
                p.width = image.width;
                p.height = image.height;
            }
            if (p.alt.isEmpty()) // screen readers need one; the teacher adds it
                notes << QStringLiteral("Bild „%1“ ohne Alternativtext übernommen").arg(shownName);
            return p;
        } catch (const Failure &f) {
            notes << f.message();
            return {};
        }
    }

    // A name such as this program gives a picture ("karte-1a2b3c4d.png",
    // the end from the content) without that end, so that a picture that
    // comes back keeps its name.
    static QString stemWithoutHash(const QString &name, const QByteArray &bytes)
    {
        const QString hash =
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(8));
        const QString suffix = QFileInfo(name).suffix();
        QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
        if (stem.endsWith(QLatin1Char('-') + hash))
            stem.chop(hash.size() + 1);
        return suffix.isEmpty() ? stem : stem + QLatin1Char('.') + suffix;
    }
};

// Reads the <question> the reader stands on, up to its end.
// A truefalse question is read as one of choice whose answers "true" and
// "false" become "Wahr" and "Falsch".
BuiltQuestion readMultichoice(QXmlStreamReader &xml, QStringList &removed, PictureTaker &pictures, bool trueFalse)
{
    XmlText text;
    EmbeddedFiles questionFiles;
    std::optional<XmlText> general;
    std::vector<XmlAnswer> answers;
    bool cut = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("questiontext")) {
            text = readTextElement(xml, questionFiles, cut);
        } else if (xml.name() == QLatin1String("generalfeedback")) {
            EmbeddedFiles notShown; // pictures of the feedback are not ours
            general = readTextElement(xml, notShown, cut);
        } else if (xml.name() == QLatin1String("answer")) {
            XmlAnswer a;
            a.fraction = xml.attributes().value(QLatin1String("fraction")).toDouble();
            a.text.format = xml.attributes().value(QLatin1String("format")).toString();
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("text")) {
                    a.text.raw = readAllText(xml, cut);
                } else if (xml.name() == QLatin1String("file")) {
                    readEmbeddedFile(xml, a.files);
                } else if (xml.name() == QLatin1String("feedback")) {
                    EmbeddedFiles notShown;
                    a.feedback = readTextElement(xml, notShown, cut);
                } else {
                    xml.skipCurrentElement();
                }
            }
            answers.push_back(std::move(a));
        } else {
            xml.skipCurrentElement();
        }
    }
    if (cut)
        return {std::nullopt, QStringLiteral("Frage mit einem Text über eine Million Zeichen übersprungen")};
    if (xml.hasError())
        return {std::nullopt, {}};
    // Texts without a format of their own take the question's (feedback the
    // answer's); the answers may come before the question text, so they are
    // made fragments at the end.
    const bool textPlain = isPlainFormat(text.format, false);
    auto fragment = [&removed](const XmlText &t, bool plain) {
        return plain ? plainTextFragment(t.raw) : safeHtmlFragment(t.raw, &removed);
    };
    // A picture stands in as its place ("#2": the third answer's) until the
    // question is taken: the picture of a skipped question is not stored.
    auto placeholder = [](const XmlText &t, bool plain, const QString &place) {
        Picture p;
        if (plain || !t.raw.contains(QLatin1String("@@PLUGINFILE@@")))
            return p;
        const std::vector<PluginImage> images = pluginImages(t.raw);
        if (!images.empty()) {
            p.fileName = place;
            p.alt = images.front().alt;
        }
        return p;
    };
    const QString questionText = fragment(text, textPlain);
    // <single> does not matter: one rule for every format (see buildQuestion).
    std::vector<FoundAnswer> found;
    for (size_t i = 0; i < answers.size(); ++i) {
        const XmlAnswer &a = answers[i];
        const bool plain = isPlainFormat(a.text.format, textPlain);
        FoundAnswer f{fragment(a.text, plain), a.fraction};
        if (trueFalse)
            f.text = trueFalseAnswerText(f.text);
        if (a.feedback)
            f.feedback = fragment(*a.feedback, isPlainFormat(a.feedback->format, plain));
        f.picture = placeholder(a.text, plain, QStringLiteral("#%1").arg(i));
        found.push_back(std::move(f));
    }
    FoundExtras extras;
    if (general)
        extras.explanation = fragment(*general, isPlainFormat(general->format, textPlain));
    extras.picture = placeholder(text, textPlain, QStringLiteral("#q"));
    BuiltQuestion built = buildQuestion(questionText, found, extras);
    if (!built.question)
        return built;
    QuestionDetails &details = built.question->details;
    if (!details.questionPicture.isEmpty()) {
        details.questionPicture = pictures.take(text.raw, questionFiles);
        // The line break an editor puts after a picture is no longer needed.
        QString &shown = built.question->text;
        while (shown.endsWith(QLatin1String("<br>")) && shown.size() > 4)
            shown = shown.chopped(4).trimmed();
    }
    for (size_t at = 0; at < details.answerPictures.size(); ++at) {
        const Picture &p = details.answerPictures[at];
        if (p.isEmpty())
            continue;
        const XmlAnswer &a = answers[size_t(p.fileName.mid(1).toInt())];
        details.setAnswerPicture(at, pictures.take(a.text.raw, a.files));
    }
    details.trim();
    return built;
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

ReadResult readMoodleXml(QByteArrayView bytes, const QString &pictureDirectory)
{
    return readMoodleXml(ImportBytes(bytes), pictureDirectory);
}

ReadResult readMoodleXml(const ImportBytes &bytes, const QString &pictureDirectory)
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
        const bool trueFalse = type == QLatin1String("truefalse");
        if (type != QLatin1String("multichoice") && !trueFalse) {
            xml.skipCurrentElement();
            if (!xml.hasError())
                result.skip({line, typeName(type) + QStringLiteral(" übersprungen")});
            continue;
        }
        QStringList removed;
        QStringList notes;
        PictureTaker pictures{pictureDirectory, notes};
        BuiltQuestion built = readMultichoice(xml, removed, pictures, trueFalse);
        if (xml.hasError())
            break;
        if (built.question) {
            result.questions.push_back(std::move(*built.question));
            if (!removed.isEmpty())
                result.noteRemoved({line, removed.join(QStringLiteral(", "))});
            for (const QString &n : notes)
                result.note({line, n});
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

namespace {

// A text as the value of an HTML attribute in quotes: &, <, > and " escaped.
QString attributeText(const QString &text)
{
    return xmlSafe(text).toHtmlEscaped();
}

// A text with its picture: an <img> of the embedded file after the text,
// and the <file> itself; a picture without its bytes is left out.
void writeTextWithPicture(QXmlStreamWriter &xml, const QString &text, const Picture &picture,
                          const std::map<QString, QByteArray> &pictureBytes)
{
    const auto found = picture.isEmpty() ? pictureBytes.end() : pictureBytes.find(picture.fileName);
    if (found == pictureBytes.end()) {
        writeText(xml, text);
        return;
    }
    QString img = QStringLiteral("<img src=\"@@PLUGINFILE@@/%1\" alt=\"%2\"")
                      .arg(QString::fromLatin1(QUrl::toPercentEncoding(picture.fileName)), attributeText(picture.alt));
    if (picture.width > 0 && picture.height > 0)
        img += QStringLiteral(" width=\"%1\" height=\"%2\"").arg(picture.width).arg(picture.height);
    writeText(xml, text + QLatin1Char(' ') + img + QLatin1Char('>'));
    xml.writeStartElement(QStringLiteral("file"));
    xml.writeAttribute(QStringLiteral("name"), picture.fileName);
    xml.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
    xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
    xml.writeCharacters(QString::fromLatin1(found->second.toBase64()));
    xml.writeEndElement();
}

void writeHtmlElement(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    xml.writeStartElement(name);
    xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
    writeText(xml, text);
    xml.writeEndElement();
}

} // namespace

QByteArray writeMoodleXml(const std::vector<ExchangeQuestion> &questions, const std::map<QString, QByteArray> &pictureBytes)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("quiz"));
    for (const ExchangeQuestion &q : questions) {
        const QuestionDetails &d = q.details;
        const bool trueFalse = isTrueFalse(q);
        xml.writeStartElement(QStringLiteral("question"));
        xml.writeAttribute(QStringLiteral("type"), trueFalse ? QStringLiteral("truefalse") : QStringLiteral("multichoice"));
        xml.writeStartElement(QStringLiteral("name"));
        writeText(xml, nameOf(fragmentText(q.text)));
        xml.writeEndElement();
        // The texts are HTML fragments: "html" makes every reader show them as here.
        xml.writeStartElement(QStringLiteral("questiontext"));
        xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
        writeTextWithPicture(xml, q.text, d.questionPicture, pictureBytes);
        xml.writeEndElement();
        if (!d.explanation.isEmpty())
            writeHtmlElement(xml, QStringLiteral("generalfeedback"), d.explanation);
        const std::vector<double> credits = answerCredits(q);
        if (trueFalse) {
            // Moodle's own answer texts; it shows them in the teacher's language.
            for (int i = 0; i < 2; ++i) {
                xml.writeStartElement(QStringLiteral("answer"));
                xml.writeAttribute(QStringLiteral("fraction"), creditText(credits[size_t(i)]));
                xml.writeAttribute(QStringLiteral("format"), QStringLiteral("moodle_auto_format"));
                writeText(xml, i == 0 ? QStringLiteral("true") : QStringLiteral("false"));
                if (!d.feedbackOf(size_t(i)).isEmpty())
                    writeHtmlElement(xml, QStringLiteral("feedback"), d.feedbackOf(size_t(i)));
                xml.writeEndElement();
            }
            xml.writeEndElement();
            continue;
        }
        for (int i = 0; i < q.answers.size(); ++i) {
            xml.writeStartElement(QStringLiteral("answer"));
            xml.writeAttribute(QStringLiteral("fraction"), creditText(credits[size_t(i)]));
            xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
            writeTextWithPicture(xml, q.answers[i], d.answerPictureOf(size_t(i)), pictureBytes);
            if (!d.feedbackOf(size_t(i)).isEmpty())
                writeHtmlElement(xml, QStringLiteral("feedback"), d.feedbackOf(size_t(i)));
            xml.writeEndElement();
        }
        // Several right answers: check boxes, each right one a share (Moodle scores them in part).
        xml.writeTextElement(QStringLiteral("single"),
                             rightIndices(q).size() > 1 ? QStringLiteral("false") : QStringLiteral("true"));
        xml.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
        xml.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace velbo
