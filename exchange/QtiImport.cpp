/*
 * Turns QTI 1.2 and 2.1 XML, alone or in a zip package, into questions plus messages about what
 * was left out. readQti passes a zip to readPackage, which puts its XML files in order, and
 * anything else straight to readXmlFile, which finds the items and picks the item reader by
 * version. The item readers gather texts, answers and scoring rules while streaming, then turn the
 * scoring into a credit per choice; finishItem builds the question and only then stores pictures.
 * All helpers working on one file share its stream reader, so each must read its element up to the
 * end tag before it returns.
 */
#include "exchange/QtiImport.h"

#include "exchange/HtmlFragment.h"
#include "exchange/ImportPieces.h"
#include "exchange/ImportText.h"
#include "questions/PictureFile.h"
#include "tools/Error.h"
#include "tools/ZipArchive.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <set>

namespace velbo {
namespace {

// --- Files of the package ---------------------------------------------------

// The path of href relative to the folder base inside the package ("" at
// the top, else ending in "/"); nothing when it leaves the package, is
// absolute or names another place (a URL).
std::optional<QString> packagePath(const QString &base, const QString &href)
{
    // Decoded before any test, so that "%2e%2e" counts as ".." and "%2F" as a separator in the
    // checks and the split below.
    const QString decoded = QUrl::fromPercentEncoding(href.trimmed().toUtf8());
    if (decoded.isEmpty() || decoded.startsWith(QLatin1Char('/')) || decoded.startsWith(QLatin1Char('\\')) ||
        decoded.contains(QLatin1Char(':')))
        return std::nullopt;
    // With base "items/q1/" and href "../img/a.png" the parts go from items, q1 to items, then to
    // items, img, a.png: the result is "items/img/a.png", without a leading slash.
    QStringList parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : decoded.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A ".." with no folder left to drop would climb above the top of the package, so the
            // whole path is refused instead of being clipped to the top.
            if (parts.isEmpty())
                return std::nullopt;
            parts.removeLast();
            continue;
        }
        parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

// The folder keeps its trailing slash, the form packagePath takes as base: "items/q1.xml" gives
// "items/", and "q1.xml" at the top gives an empty string.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// A picture a text shows: a file of the package or embedded bytes.
struct FoundImage {
    QString src; // as the text names it; empty for embedded bytes
    QByteArray embedded;
    // Set by readMaterial when the Base64 text is invalid or too long; take() then reports the
    // picture instead of storing empty bytes.
    bool embeddedBad = false;
    QString alt;
    int width = 0;
    int height = 0;
};

// A pixel size from 1 to 10000, or 0 for "no usable size". Since the whole text must be a number,
// "50%" and "120px" give 0, as do an empty value, "-5" and "10001".
int sizeValue(QStringView value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok && n > 0 && n <= 10000 ? n : 0;
}

// A name such as this program gives a picture ("karte-1a2b3c4d.png", the
// end from the content) without that end, so that a picture that comes
// back keeps its name.
QString stemWithoutHash(const QString &name, const QByteArray &bytes)
{
    // The first eight hex digits of the SHA-256 of the content. They have to be computed from the
    // same bytes that are about to be stored, or the ending would not be recognised.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(8));
    const QString suffix = QFileInfo(name).suffix();
    QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    // Only an ending that matches this very content is cut: "karte-1a2b3c4d.png" becomes
    // "karte.png" when the bytes hash to 1a2b3c4d, and keeps its full name otherwise. The extra 1
    // in chop is for the hyphen.
    if (stem.endsWith(QLatin1Char('-') + hash))
        stem.chop(hash.size() + 1);
    return suffix.isEmpty() ? stem : stem + QLatin1Char('.') + suffix;
}

// Where pictures come from and go to, and what was not taken of them.
struct Pictures {
    ZipReader *zip = nullptr; // null for a single file: only embedded pictures
    QString base;             // folder of the file being read inside the package
    QString directory;        // beside the question file; empty: pictures are not taken
    // Collects the messages for the item being read. readXmlFile empties it before each item and
    // attaches the entries to the result afterwards.
    QStringList notes;

    Picture take(const std::vector<FoundImage> &images)
    {
        // Yields at most one picture. When there is one but it can't be used, a note is left and
        // an empty Picture returned, so a bad picture costs the question its image but not its
        // place in the import.
        if (images.empty())
            return {};
        if (images.size() > 1)
            notes << QStringLiteral("nur das erste Bild eines Textes übernommen");
        const FoundImage &image = images.front();
        QByteArray bytes;
        QString shown = QStringLiteral("eingebettet");
        if (image.src.isEmpty()) {
            if (image.embeddedBad) {
                notes << QStringLiteral("Bild nicht übernommen: die eingebetteten Daten sind kein gültiges Base64 "
                                        "oder größer als 10 MB");
                return {};
            }
            bytes = image.embedded;
        } else {
            // The name is resolved against the folder of the XML file being read, so base must be
            // set before the items of that file are read. A path that leaves the package, and a
            // single file with no zip behind it, both end as "not in the package".
            const std::optional<QString> path = packagePath(base, image.src);
            shown = QFileInfo(image.src).fileName();
            const ZipEntry *entry = zip && path ? zip->find(*path) : nullptr;
            if (!entry) {
                notes << QStringLiteral("Bild „%1“ nicht übernommen: nicht im Paket").arg(shown);
                return {};
            }
            // The size recorded for the entry is tested before read() is called, so an oversized
            // picture is turned down without reading it.
            if (entry->size > MaxPictureBytes) {
                notes << QStringLiteral("Bild „%1“ nicht übernommen: Das Bild ist größer als 10 MB.").arg(shown);
                return {};
            }
            QString problem;
            const std::optional<QByteArray> read = zip->read(*entry, &problem);
            if (!read) {
                notes << QStringLiteral("Bild „%1“ nicht übernommen: %2").arg(shown, problem);
                return {};
            }
            bytes = *read;
        }
        // Tested only after the bytes were found, so a picture that is missing or damaged is
        // reported for that reason and not for the missing folder.
        if (directory.isEmpty()) {
            notes << QStringLiteral("Bild „%1“ nicht übernommen: kein Ordner für Bilder").arg(shown);
            return {};
        }
        // A Failure thrown while storing is turned into a note here; if it got through, one
        // refused picture would end the whole import.
        try {
            Picture p = storePictureBytes(directory, bytes,
                                          image.src.isEmpty() ? QStringLiteral("bild") : stemWithoutHash(shown, bytes),
                                          image.alt);
            // The shown size is taken over only as a pair and only up to the greatest width
            // allowed. A width of 300 without a height leaves the picture with the size
            // storePictureBytes gave it.
            if (image.width > 0 && image.height > 0 && image.width <= MaxShownPictureWidth) {
                p.width = image.width;
                p.height = image.height;
            }
            if (p.alt.isEmpty())
                notes << QStringLiteral("Bild „%1“ ohne Alternativtext übernommen").arg(shown);
            return p;
        } catch (const Failure &f) {
            notes << f.message();
            return {};
        }
    }
};

// --- Markup of the texts ------------------------------------------------------

constexpr qsizetype MaxBase64Chars = (MaxPictureBytes / 3 + 1) * 4;

// A text read from the XML: HTML of the source (or plain text), and its pictures.
struct ReadText {
    QString html;
    std::vector<FoundImage> images;
    // Set once a piece did not fit. Both item readers refuse an item when this is set for its
    // question or one of its choices, since the text would have a hole in it.
    bool cut = false;

    void add(QStringView piece)
    {
        // A piece goes in whole or not at all, so no tag or entity is split at the limit. A
        // shorter piece may still fit after a longer one was dropped, which is why cut, not the
        // length, tells whether the text is complete.
        if (html.size() + piece.size() <= MaxImportText)
            html += piece;
        else
            cut = true;
    }
};

// Reads a MathML element the reader stands on, up to its end: its TeX
// annotation as a formula of ours, else the characters it shows.
QString readMath(QXmlStreamReader &xml)
{
    QString tex;
    QString shown;
    // Counts the math element itself as 1, so the loop ends exactly when its own end tag has been
    // read and the caller goes on behind the formula.
    qint64 depth = 1;
    bool inTex = false;
    bool inAnnotation = false;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // Annotations hold the formula in another notation. Only one whose encoding names TeX,
            // such as "application/x-tex", is collected; the text of others is kept out of the
            // shown characters, where it would repeat the formula.
            if (xml.name() == QLatin1String("annotation") || xml.name() == QLatin1String("annotation-xml")) {
                inAnnotation = true;
                inTex = xml.attributes().value(QLatin1String("encoding")).contains(QLatin1String("tex"),
                                                                                     Qt::CaseInsensitive);
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (xml.name() == QLatin1String("annotation") || xml.name() == QLatin1String("annotation-xml"))
                inAnnotation = inTex = false;
            break;
        case QXmlStreamReader::Characters:
            // The length is tested before a run of characters is appended, so this stops further
            // growth once 2000 is reached and is not an exact cut at 2000.
            if (inTex && tex.size() < 2000)
                tex += xml.text();
            else if (!inAnnotation && shown.size() < 2000)
                shown += xml.text();
            break;
        default:
            break;
        }
    }
    // TeX wins over the shown characters, as those lose the structure of fractions and roots. The
    // result is escaped because it is added to HTML: "a<b" becomes "\(a&lt;b\)" with the sign
    // written as an entity.
    if (!tex.trimmed().isEmpty())
        return (QStringLiteral("\\(") + tex.trimmed() + QStringLiteral("\\)")).toHtmlEscaped();
    return shown.toHtmlEscaped();
}

bool isMath(const QXmlStreamReader &xml)
{
    return xml.name() == QLatin1String("math");
}

// Keeps the src as written; it is resolved inside the package only when take() needs the file.
FoundImage imageOf(const QXmlStreamAttributes &a)
{
    FoundImage image;
    image.src = a.value(QLatin1String("src")).toString();
    image.alt = cleanText(a.value(QLatin1String("alt")).toString());
    image.width = sizeValue(a.value(QLatin1String("width")));
    image.height = sizeValue(a.value(QLatin1String("height")));
    return image;
}

// Reads the content of the element the reader stands on as HTML, up to its
// end. handle may take a child element (reading it to its end) and return
// true; other elements become tags of the same name, pictures are noted,
// formulas become LaTeX. Nesting is counted, not recursed.
template <typename Handle>
void readMarkup(QXmlStreamReader &xml, ReadText &into, Handle handle)
{
    // The element the reader stands on counts as 1. Children that are read to their end by a
    // helper never enter the count; children turned into tags raise it here and lower it at their
    // end tag.
    qint64 depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // A handler that returns true must have consumed the end tag of the child. Otherwise
            // that end tag would lower depth here and the loop would stop before the end of the
            // outer element.
            if (handle(xml))
                break;
            if (isMath(xml)) {
                into.add(readMath(xml));
                break;
            }
            if (xml.name() == QLatin1String("img")) {
                // The size test only keeps the list from growing without bound, since take() uses
                // the first picture and needs the rest just to report that there were more.
                if (into.images.size() <= 100)
                    into.images.push_back(imageOf(xml.attributes()));
                xml.skipCurrentElement();
                break;
            }
            ++depth;
            // name() is the local name, so a namespace prefix is dropped and "xhtml:p" becomes a
            // plain p tag that the HTML clean-up in fragmentOf can recognise.
            QString tag = QLatin1Char('<') + xml.name().toString();
            // The reader has already resolved entities in the values, so they are escaped again; a
            // quote inside an alt text would otherwise end the attribute early.
            for (const QXmlStreamAttribute &a : xml.attributes())
                tag += QStringLiteral(" %1=\"%2\"").arg(a.name().toString(), a.value().toString().toHtmlEscaped());
            into.add(tag + QLatin1Char('>'));
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // The end tag of the outer element itself brings depth to 0 and is not written,
            // matching its start tag, which was never written either.
            if (depth > 0)
                into.add(QStringLiteral("</%1>").arg(xml.name().toString()));
            break;
        case QXmlStreamReader::Characters:
            // The reader delivers decoded characters. Without escaping them again, a text that
            // shows "<b>" as characters would turn into real markup.
            into.add(xml.text().toString().toHtmlEscaped());
            break;
        default:
            break;
        }
    }
}

void readMarkup(QXmlStreamReader &xml, ReadText &into)
{
    readMarkup(xml, into, [](QXmlStreamReader &) { return false; });
}

// The characters of the element the reader stands on, children's included.
QString readChars(QXmlStreamReader &xml, bool &cut)
{
    // The text comes back unescaped, because the caller alone knows whether it is plain text or
    // HTML carried as characters. cut is only ever set to true here, so the caller must start it
    // as false.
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
            if (text.size() + xml.text().size() <= MaxImportText)
                text += xml.text();
            else
                cut = true;
            break;
        default:
            break;
        }
    }
    return text;
}

// What a reader found of one item.
struct ItemFound {
    // Holds either a question or the reason why there is none. Both are missing only when the XML
    // broke inside the item, a case readXmlFile catches before it looks at the reason.
    BuiltQuestion built;
    // Grows over the question, answers, feedback and explanation of one item, so the same entry
    // can occur repeatedly; readXmlFile drops duplicates before showing it.
    QStringList removed;
};

// The one way from source markup to question text in this reader: item readers must pass each text
// through here, since ReadText::html still holds whatever tags and attributes the source had.
QString fragmentOf(const ReadText &text, QStringList &removed)
{
    return safeHtmlFragment(text.html, &removed);
}

// The German name of a kind of interaction that is not ours.
QString interactionName(const QString &name)
{
    // The element name stays in the message behind the German one, as in "Lückentext-Frage
    // (textEntryInteraction)". A name not listed falls through to the general wording at the end.
    static const std::pair<const char *, const char *> names[] = {
        {"textEntryInteraction", "Lückentext-Frage"},
        {"extendedTextInteraction", "Freitext-Frage"},
        {"matchInteraction", "Zuordnungsfrage"},
        {"associateInteraction", "Zuordnungsfrage"},
        {"gapMatchInteraction", "Drag-and-Drop-Frage"},
        {"graphicGapMatchInteraction", "Drag-and-Drop-Frage"},
        {"orderInteraction", "Reihenfolge-Frage"},
        {"graphicOrderInteraction", "Reihenfolge-Frage"},
        {"inlineChoiceInteraction", "Lückenauswahl-Frage"},
        {"hotspotInteraction", "Bildbereich-Frage"},
        {"selectPointInteraction", "Bildbereich-Frage"},
        {"sliderInteraction", "Schieberegler-Frage"},
        {"uploadInteraction", "Datei-Upload-Frage"},
        {"drawingInteraction", "Zeichen-Frage"},
    };
    for (const auto &[key, german] : names)
        if (name == QLatin1String(key))
            return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(german), name);
    return QStringLiteral("Frage mit %1").arg(name);
}

// --- QTI 2.1 -------------------------------------------------------------------

struct Choice {
    // Ties the choice to the scoring: correct values and mapping entries in version 2.1, tested
    // values in 1.2. It is compared exactly, so upper and lower case count.
    QString identifier;
    ReadText text;
    // Filled only by the 2.1 reader; the 1.2 reader finds its feedback through the scoring
    // conditions.
    ReadText inlineFeedback;
};

// Builds the question of an item from what its reader found and puts the
// pictures in: the question's, and each answer's (named "#<choice index>"
// until then).
void finishItem(ItemFound &found, const ReadText &question, const std::vector<Choice> &choices,
                const std::vector<FoundAnswer> &answers, FoundExtras extras, Pictures &pictures)
{
    // A placeholder name tells buildQuestion that the question has a picture before any file is
    // written. It must not stay in the finished question, so take() replaces it below.
    if (!question.images.empty())
        extras.picture.fileName = QStringLiteral("#q");
    found.built = buildQuestion(fragmentOf(question, found.removed), answers, extras);
    // Returning before any take() keeps pictures of a rejected item from being written to the
    // picture folder.
    if (!found.built.question)
        return;
    QuestionDetails &d = found.built.question->details;
    if (!d.questionPicture.isEmpty())
        d.questionPicture = pictures.take(question.images);
    for (size_t at = 0; at < d.answerPictures.size(); ++at) {
        const Picture &p = d.answerPictures[at];
        // The choice is found through the number in the placeholder, not through the position:
        // "#3" leads to choices[3] even if the answer now stands elsewhere in the built question.
        // The names set by the item readers must therefore keep this form.
        if (!p.isEmpty())
            d.setAnswerPicture(at, pictures.take(choices[size_t(p.fileName.mid(1).toInt())].text.images));
    }
    d.trim();
}

// One assessmentItem, the reader standing on it.
ItemFound readItem21(QXmlStreamReader &xml, Pictures &pictures)
{
    // Everything is gathered first and judged after the loop, because scoring, body and feedback
    // refer to one another by identifier and their meaning is known only once the item was read to
    // its end.
    ItemFound found;
    QString responseId;
    QString cardinality;
    std::vector<QString> correct;
    std::map<QString, double> mapped;
    bool hasMapping = false;
    double defaultValue = 0;
    std::optional<double> upperBound;
    // A mapping counts only if the response processing really uses it. An item may declare a
    // mapping and still be scored by its correct response, so hasMapping alone does not decide.
    bool usesMapping = false;
    ReadText question;
    std::vector<Choice> choices;
    QStringList otherInteractions;
    int choiceInteractions = 0;
    QString choiceResponse;
    std::map<QString, ReadText> feedbackById; // answer feedback by choice identifier
    ReadText explanation;
    bool cut = false;

    // Reads one choiceInteraction up to its end tag, as the handler contract of readMarkup asks.
    // The prompt joins the question text, while each simpleChoice becomes an entry in choices, in
    // source order.
    auto readChoiceInteraction = [&](QXmlStreamReader &r) {
        ++choiceInteractions;
        choiceResponse = r.attributes().value(QLatin1String("responseIdentifier")).toString();
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("prompt")) {
                question.add(QStringLiteral("<br>"));
                readMarkup(r, question);
            } else if (r.name() == QLatin1String("simpleChoice") && choices.size() < 1000) {
                Choice c;
                c.identifier = r.attributes().value(QLatin1String("identifier")).toString();
                // Feedback nested in a choice is diverted into its own text; left to the default
                // it would be shown as part of the answer.
                readMarkup(r, c.text, [&c](QXmlStreamReader &x) {
                    if (x.name() != QLatin1String("feedbackInline"))
                        return false;
                    readMarkup(x, c.inlineFeedback);
                    return true;
                });
                choices.push_back(std::move(c));
            } else {
                r.skipCurrentElement();
            }
        }
    };

    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("responseDeclaration")) {
            // Each declaration is read completely into local variables, then taken or dropped as a
            // whole below, so that values of two declarations never mix.
            const QString id = xml.attributes().value(QLatin1String("identifier")).toString();
            const QString card = xml.attributes().value(QLatin1String("cardinality")).toString();
            std::vector<QString> values;
            std::map<QString, double> entries;
            bool mapping = false;
            double dv = 0;
            std::optional<double> upper;
            qint64 depth = 1;
            bool inCorrect = false;
            while (depth > 0 && !xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::StartElement) {
                    ++depth;
                    if (xml.name() == QLatin1String("correctResponse"))
                        inCorrect = true;
                    else if (xml.name() == QLatin1String("value") && inCorrect) {
                        // readElementText consumes the end tag, so the count raised for this start
                        // tag has to be lowered by hand; otherwise the loop would run on past the
                        // end of the declaration.
                        values.push_back(xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed());
                        --depth;
                    } else if (xml.name() == QLatin1String("mapping")) {
                        mapping = true;
                        // A missing or unreadable default becomes 0, which means no credit for
                        // choices the mapping does not name.
                        dv = xml.attributes().value(QLatin1String("defaultValue")).toDouble();
                        bool ok = false;
                        const double u = xml.attributes().value(QLatin1String("upperBound")).toDouble(&ok);
                        if (ok)
                            upper = u;
                    } else if (xml.name() == QLatin1String("mapEntry") && entries.size() < 1000) {
                        // A key that occurs again overwrites the earlier value.
                        entries[xml.attributes().value(QLatin1String("mapKey")).toString().trimmed()] =
                            xml.attributes().value(QLatin1String("mappedValue")).toDouble();
                    }
                } else if (t == QXmlStreamReader::EndElement) {
                    --depth;
                    if (xml.name() == QLatin1String("correctResponse"))
                        inCorrect = false;
                }
            }
            // The first declaration serves until one named "RESPONSE" turns up, which replaces it:
            // with "R1" followed by "RESPONSE", the second is used; with "R1" and "R2", the first.
            if (responseId.isEmpty() || id == QLatin1String("RESPONSE")) {
                responseId = id;
                cardinality = card;
                correct = values;
                mapped = entries;
                hasMapping = mapping;
                defaultValue = dv;
                upperBound = upper;
            }
        } else if (name == QLatin1String("itemBody")) {
            readMarkup(xml, question, [&](QXmlStreamReader &r) {
                const QString element = r.name().toString();
                // Has to be tested before the suffix test below, which would match this name as
                // well and mark the item as unsupported.
                if (element == QLatin1String("choiceInteraction")) {
                    readChoiceInteraction(r);
                    return true;
                }
                // Other kinds are only noted and skipped here. The item is refused after the loop,
                // even if it also has a usable choice field, because the question could not be
                // answered as it was meant.
                if (element.endsWith(QLatin1String("Interaction"))) {
                    otherInteractions << element;
                    r.skipCurrentElement();
                    return true;
                }
                return false;
            });
        } else if (name == QLatin1String("responseProcessing")) {
            const QString tpl = xml.attributes().value(QLatin1String("template")).toString();
            // Two ways to ask for the mapping: the name of a standard template containing
            // "map_response", or a mapResponse element anywhere in rules written out in the item.
            usesMapping = tpl.contains(QLatin1String("map_response"));
            qint64 depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::StartElement) {
                    ++depth;
                    usesMapping = usesMapping || xml.name() == QLatin1String("mapResponse");
                } else if (t == QXmlStreamReader::EndElement) {
                    --depth;
                }
            }
        } else if (name == QLatin1String("modalFeedback")) {
            const QString outcome = xml.attributes().value(QLatin1String("outcomeIdentifier")).toString();
            const QString id = xml.attributes().value(QLatin1String("identifier")).toString();
            ReadText text;
            readMarkup(xml, text);
            // Feedback for the whole question is told apart by its outcome or the identifier
            // "solution", and a later one replaces an earlier one. Other feedback is kept under
            // its identifier, where the first entry stays, and is matched to choices further down.
            if (outcome == QLatin1String("EXPLANATION") || outcome == QLatin1String("SOLUTIONMODAL") ||
                id.compare(QLatin1String("solution"), Qt::CaseInsensitive) == 0)
                explanation = std::move(text);
            else if (!feedbackById.count(id))
                feedbackById.emplace(id, std::move(text));
        } else {
            xml.skipCurrentElement();
        }
    }
    // The item is incomplete. The caller tests the same error before using the result, so no
    // reason is set here.
    if (xml.hasError())
        return found;
    // The question model takes exactly one choice field. The cases are told apart only for the
    // message, and an unsupported kind is named first since it explains the most.
    if (!otherInteractions.isEmpty() || choiceInteractions != 1) {
        if (!otherInteractions.isEmpty())
            found.built.reason = interactionName(otherInteractions.front()) + QStringLiteral(" übersprungen");
        else if (choiceInteractions == 0)
            found.built.reason = QStringLiteral("Beschreibung (ohne Antworten) übersprungen");
        else
            found.built.reason = QStringLiteral("Frage mit mehreren Auswahlfeldern übersprungen");
        return found;
    }
    cut = question.cut;
    for (const Choice &c : choices)
        cut = cut || c.text.cut;
    if (cut) {
        found.built.reason = QStringLiteral("Frage mit einem Text über eine Million Zeichen übersprungen");
        return found;
    }
    // The scoring belongs to another field, so its values would mark the wrong answers. If either
    // identifier is missing there is nothing to compare and the item goes on.
    if (!choiceResponse.isEmpty() && !responseId.isEmpty() && choiceResponse != responseId) {
        found.built.reason = QStringLiteral("Frage übersprungen: die Auswertung passt nicht zur Auswahl");
        return found;
    }
    // The credit of each choice in percent of the point.
    std::vector<double> credits(choices.size(), 0.0);
    const bool multiple = cardinality == QLatin1String("multiple");
    // Scales the mapped points so that full marks are 100. Several ticks allowed, with A=1, B=1
    // and C=-1: sum is 2, so the credits are 50, 50 and -50. With a single choice the best answer
    // sets the scale, and A=1, B=0.5 give 100 and 50.
    if (hasMapping && usesMapping) {
        double best = 0;
        double sum = 0;
        for (size_t i = 0; i < choices.size(); ++i) {
            const auto m = mapped.find(choices[i].identifier);
            credits[i] = m == mapped.end() ? defaultValue : m->second;
            best = std::max(best, credits[i]);
            sum += std::max(credits[i], 0.0);
        }
        // With one tick the most a person can reach is the best answer; with several it is the sum
        // of all positive ones. Negative points don't lower what can be reached.
        double max = multiple ? sum : best;
        // The bound can only lower the maximum. Three choices of 1 point with a bound of 2 get 50
        // each instead of a third of 100, and the clamp keeps a single choice worth more than the
        // bound at 100.
        if (upperBound && *upperBound > 0 && *upperBound < max)
            max = *upperBound;
        // No answer that gives a point: the question comes without a marked answer, as from Moodle.
        for (double &c : credits)
            c = max > 0 ? std::clamp(100.0 * c / max, -100.0, 100.0) : 0.0;
    } else {
        // Two right choices out of four give 50, 50, -100, -100. With one right choice it gets 100
        // and the others 0, since there a wrong tick already takes the place of the right one.
        std::vector<size_t> right;
        for (size_t i = 0; i < choices.size(); ++i)
            if (std::find(correct.begin(), correct.end(), choices[i].identifier) != correct.end())
                right.push_back(i);
        // All right ones and only those: a wrong tick costs the point. No
        // right one: the question comes without a marked answer.
        for (size_t i = 0; i < choices.size(); ++i)
            credits[i] = right.size() <= 1 ? 0.0 : -100.0;
        // The division is reached only when right has entries, so an item without a correct
        // response keeps credits of 0 throughout.
        for (const size_t i : right)
            credits[i] = 100.0 / double(right.size());
    }
    std::vector<FoundAnswer> answers;
    std::vector<const Choice *> kept;
    for (size_t i = 0; i < choices.size(); ++i) {
        const Choice &c = choices[i];
        FoundAnswer a{fragmentOf(c.text, found.removed), credits[i]};
        // Modal feedback is matched by its identifier being the same as that of the choice.
        // Feedback written inside the choice takes precedence over it.
        const auto fb = feedbackById.find(c.identifier);
        if (!c.inlineFeedback.html.isEmpty())
            a.feedback = fragmentOf(c.inlineFeedback, found.removed);
        else if (fb != feedbackById.end())
            a.feedback = fragmentOf(fb->second, found.removed);
        // The index i refers to choices, which finishItem receives unchanged; it reads this number
        // back to find the images.
        if (!c.text.images.empty())
            a.picture.fileName = QStringLiteral("#%1").arg(i); // taken once the question is
        if (!c.text.images.empty())
            a.picture.alt = c.text.images.front().alt;
        answers.push_back(std::move(a));
    }
    FoundExtras extras;
    extras.explanation = fragmentOf(explanation, found.removed);
    finishItem(found, question, choices, answers, extras, pictures);
    return found;
}

// --- QTI 1.2 -------------------------------------------------------------------

// A material element (mattext, matimage, …) the reader stands on, added to the text.
void readMaterial(QXmlStreamReader &xml, ReadText &into)
{
    // Only wrappers are counted in depth. Text, images and line breaks are read to their end tags
    // inside their branches, so their end tags never reach the count.
    qint64 depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("mattext") || name == QLatin1String("mat_formattedtext") ||
            name == QLatin1String("matemtext")) {
            // The type can stand in either attribute, so both are joined and searched at once:
            // "text/html" in one and nothing in the other still contains "html".
            const QString type = (xml.attributes().value(QLatin1String("texttype")).toString() +
                                  xml.attributes().value(QLatin1String("type")).toString())
                                     .toLower();
            bool cut = false;
            const QString chars = readChars(xml, cut);
            into.cut = into.cut || cut;
            // HTML in this version arrives as characters, such as escaped tags or CDATA, and is
            // added as it is for fragmentOf to clean. Plain text is escaped, or a "<" in it would
            // be taken for a tag.
            const bool html = type.contains(QLatin1String("html")) || name == QLatin1String("mat_formattedtext");
            if (!into.html.isEmpty())
                into.add(QStringLiteral("<br>"));
            into.add(html ? chars : chars.toHtmlEscaped());
        } else if (name == QLatin1String("matimage")) {
            FoundImage image;
            const QXmlStreamAttributes a = xml.attributes();
            image.src = a.value(QLatin1String("uri")).toString();
            image.alt = cleanText(a.value(QLatin1String("label")).toString());
            image.width = sizeValue(a.value(QLatin1String("width")));
            image.height = sizeValue(a.value(QLatin1String("height")));
            // The mere presence of a value counts, whatever encoding it names; the content is then
            // tried as Base64.
            const bool embedded = !a.value(QLatin1String("embedded")).isEmpty();
            QByteArray chars;
            bool tooLarge = false;
            qint64 inner = 1;
            while (inner > 0 && !xml.atEnd()) {
                const auto u = xml.readNext();
                if (u == QXmlStreamReader::StartElement)
                    ++inner;
                else if (u == QXmlStreamReader::EndElement)
                    --inner;
                else if (u == QXmlStreamReader::Characters && embedded)
                    for (const QChar c : xml.text()) {
                        // Line breaks and blanks inside Base64 are ordinary formatting, but the
                        // strict decoding below would stop at them.
                        if (c.isSpace())
                            continue;
                        // Base64 uses 4 characters for 3 bytes, so the limit follows from the
                        // greatest picture size. The break leaves only the loop over characters;
                        // the outer loop still reads on to the end tag, which keeps the reader in
                        // step.
                        if (chars.size() >= MaxBase64Chars) {
                            tooLarge = true;
                            break;
                        }
                        // A character outside ASCII becomes "!", which is no Base64 character.
                        // Decoding then fails openly, whereas a dropped or narrowed character
                        // could yield wrong bytes unnoticed.
                        chars += c.unicode() < 0x80 ? char(c.unicode()) : '!';
                    }
            }
            // Embedded bytes are used only without a uri, because an empty src is how take() tells
            // embedded pictures from files of the package.
            if (embedded && image.src.isEmpty()) {
                const auto decoded = QByteArray::fromBase64Encoding(chars, QByteArray::AbortOnBase64DecodingErrors);
                image.embeddedBad = tooLarge || !decoded;
                if (decoded && !tooLarge)
                    image.embedded = decoded.decoded;
            }
            if (into.images.size() <= 100)
                into.images.push_back(std::move(image));
        } else if (name == QLatin1String("matbreak")) {
            into.add(QStringLiteral("<br>"));
            xml.skipCurrentElement();
        } else {
            ++depth; // material, flow_mat, mat_extension and other wrappers: their content counts
        }
    }
}

// One respcondition reduced to what scoring needs: the answers it tests, the points it gives and
// the feedback it shows. The and/or structure is not kept, so readItem12 relies on the number of
// tested answers to interpret it.
struct Condition {
    std::vector<QString> positive;
    std::vector<QString> negative;
    bool other = false;
    double points = 0;
    bool hasPoints = false;
    // The condition gives SCORE.max instead of a number. points stays 0 then, so a reader must
    // look at this flag before points.
    bool setsMax = false;
    bool set = false; // action Set, not Add
    std::vector<QString> feedback;
};

Condition readCondition(QXmlStreamReader &xml)
{
    Condition c;
    qint64 depth = 1;
    // Keeping the depths, not just a counter, shows which end tags belong to a not element without
    // looking at their names.
    std::vector<qint64> notDepths; // depths of the <not> elements we are inside
    while (depth > 0 && !xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::EndElement) {
            // Compared before depth is lowered: a not opened at depth 3 is recorded as 3, and its
            // own end tag arrives while depth is 3 again.
            if (!notDepths.empty() && notDepths.back() == depth)
                notDepths.pop_back();
            --depth;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = xml.name();
        if (name == QLatin1String("not")) {
            notDepths.push_back(depth);
        } else if (name == QLatin1String("varequal")) {
            // The value goes to negative under an odd number of enclosing not elements and to
            // positive otherwise, so a double negation cancels out.
            const QString value = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            --depth;
            (notDepths.size() % 2 ? c.negative : c.positive).push_back(value);
        } else if (name == QLatin1String("other")) {
            c.other = true;
        } else if (name == QLatin1String("setvar")) {
            const QString var = (xml.attributes().value(QLatin1String("varname")).toString() +
                                 xml.attributes().value(QLatin1String("variablename")).toString())
                                    .toUpper();
            const QString action = xml.attributes().value(QLatin1String("action")).toString();
            const QString value = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            --depth;
            // Conditions may set other variables, which say nothing about points. A setvar without
            // a name counts as the score, and names such as "que_score" match because the name was
            // put in upper case.
            if (!var.isEmpty() && !var.contains(QLatin1String("SCORE")))
                continue;
            bool ok = false;
            double v = value.toDouble(&ok);
            // "SCORE.max" is no number, so ok is set by hand; without that the next test would
            // drop the setvar.
            if (value.compare(QLatin1String("SCORE.max"), Qt::CaseInsensitive) == 0) {
                c.setsMax = true;
                ok = true;
                v = 0;
            }
            if (!ok)
                continue;
            c.hasPoints = true;
            c.set = action.compare(QLatin1String("Set"), Qt::CaseInsensitive) == 0;
            // Subtract becomes a negative number, so later code only has to tell Set from adding:
            // Subtract with 0.5 is stored as -0.5. If a condition has several usable setvar
            // elements, the last one determines points.
            c.points = action.compare(QLatin1String("Subtract"), Qt::CaseInsensitive) == 0 ? -v : v;
        } else if (name == QLatin1String("displayfeedback")) {
            c.feedback.push_back(xml.attributes().value(QLatin1String("linkrefid")).toString());
        }
    }
    return c;
}

// One item of a questestinterop file, the reader standing on it.
ItemFound readItem12(QXmlStreamReader &xml, Pictures &pictures)
{
    // Collects the parts of the item first, since conditions name answers and feedback by
    // identifier, and scores them after the loop. The metadata type is used only in messages; what
    // the item is gets decided by its response fields.
    ItemFound found;
    QString type;
    // A label and its entry are separate elements, so the last label is remembered until the entry
    // that follows it. It lives outside the loop over the metadata for that reason.
    QString pendingLabel;
    ReadText question;
    std::vector<Choice> choices;
    QString cardinality;
    int lids = 0;
    QStringList otherResponses;
    std::vector<Condition> conditions;
    std::map<QString, ReadText> feedback;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("itemmetadata")) {
            qint64 depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::StartElement) {
                    ++depth;
                    if (xml.name() == QLatin1String("fieldlabel")) {
                        pendingLabel = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                        --depth;
                    } else if (xml.name() == QLatin1String("fieldentry")) {
                        const QString entry = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                        --depth;
                        if (pendingLabel.compare(QLatin1String("QUESTIONTYPE"), Qt::CaseInsensitive) == 0 ||
                            pendingLabel == QLatin1String("question_type") ||
                            pendingLabel == QLatin1String("qmd_questiontype") || pendingLabel == QLatin1String("cc_profile"))
                            type = entry.left(100);
                    }
                } else if (t == QXmlStreamReader::EndElement) {
                    --depth;
                }
            }
        } else if (name == QLatin1String("presentation")) {
            // Material outside the answer fields is the question; response_lid holds the answers.
            qint64 depth = 1;
            // Wrappers such as flow are entered and counted, while material and response fields
            // are read to their ends by their branches, so the question text is found at whatever
            // depth it stands.
            while (depth > 0 && !xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::EndElement) {
                    --depth;
                    continue;
                }
                if (t != QXmlStreamReader::StartElement)
                    continue;
                const QStringView element = xml.name();
                if (element == QLatin1String("material")) {
                    readMaterial(xml, question);
                } else if (element == QLatin1String("response_lid")) {
                    ++lids;
                    // If the item has several such fields the last value stays, which does no harm
                    // because items with more than one are refused below.
                    cardinality = xml.attributes().value(QLatin1String("rcardinality")).toString();
                    qint64 inner = 1;
                    while (inner > 0 && !xml.atEnd()) {
                        const auto u = xml.readNext();
                        if (u == QXmlStreamReader::EndElement) {
                            --inner;
                        } else if (u == QXmlStreamReader::StartElement) {
                            // The label and its texts are consumed by readMaterial, so inner is
                            // not raised for it. Wrappers around the labels are counted, which
                            // lets labels be found at different depths.
                            if (xml.name() == QLatin1String("response_label") && choices.size() < 1000) {
                                Choice c;
                                c.identifier = xml.attributes().value(QLatin1String("ident")).toString().trimmed();
                                readMaterial(xml, c.text);
                                choices.push_back(std::move(c));
                            } else if (xml.name() == QLatin1String("material")) {
                                readMaterial(xml, question); // a prompt inside the field
                            } else {
                                ++inner;
                            }
                        }
                    }
                } else if (element.startsWith(QLatin1String("response_"))) {
                    // response_lid was handled above, so this catches the remaining kinds, such as
                    // typed answers, and leads to the item being refused.
                    otherResponses << element.toString();
                    xml.skipCurrentElement();
                } else {
                    ++depth;
                }
            }
        } else if (name == QLatin1String("resprocessing")) {
            qint64 depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::EndElement) {
                    --depth;
                } else if (t == QXmlStreamReader::StartElement) {
                    // Conditions keep their source order, on which the outcome depends where one
                    // sets points that another adds to.
                    if (xml.name() == QLatin1String("respcondition") && conditions.size() < 10000)
                        conditions.push_back(readCondition(xml));
                    else
                        ++depth;
                }
            }
        } else if (name == QLatin1String("itemfeedback")) {
            const QString id = xml.attributes().value(QLatin1String("ident")).toString();
            ReadText text;
            readMaterial(xml, text);
            // emplace leaves an existing entry alone, so the first feedback with an identifier is
            // the one used.
            feedback.emplace(id, std::move(text));
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError())
        return found;
    const QString kind = type.isEmpty() ? QString() : QStringLiteral(" „%1“").arg(type);
    if (!otherResponses.isEmpty() || lids == 0) {
        found.built.reason = lids == 0 && otherResponses.isEmpty()
                                 ? QStringLiteral("Beschreibung (ohne Antworten) übersprungen")
                                 : QStringLiteral("Frage%1 ohne Auswahl (%2) übersprungen")
                                       .arg(kind, otherResponses.value(0));
        return found;
    }
    if (lids > 1) {
        found.built.reason = QStringLiteral("Frage%1 mit mehreren Auswahlfeldern (Zuordnung) übersprungen").arg(kind);
        return found;
    }
    bool cut = question.cut;
    for (const Choice &c : choices)
        cut = cut || c.text.cut;
    if (cut) {
        found.built.reason = QStringLiteral("Frage mit einem Text über eine Million Zeichen übersprungen");
        return found;
    }
    // Points and feedback per answer, from the conditions that test one answer.
    const bool multiple = cardinality.compare(QLatin1String("Multiple"), Qt::CaseInsensitive) == 0;
    // Raw points in the scale of the source; only their ratio matters, as they are scaled to
    // percent further down.
    std::vector<double> points(choices.size(), 0.0);
    std::vector<QString> feedbackOf(choices.size());
    std::vector<QString> allRight;
    bool anyPoints = false;
    // Gives the first choice with this identifier, or -1 if the condition names one that is not
    // among the choices.
    auto indexOf = [&choices](const QString &id) -> qsizetype {
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i].identifier == id)
                return qsizetype(i);
        return -1;
    };
    QString explanationId;
    for (const Condition &c : conditions) {
        // A condition that tests no answer cannot be credited to one. All it may contribute is the
        // identifier of the general feedback, which becomes the explanation; a later match
        // replaces an earlier one.
        if (c.other || (c.positive.empty() && c.negative.empty())) {
            for (const QString &f : c.feedback)
                if (f == QLatin1String("general_fb") || f.compare(QLatin1String("solution"), Qt::CaseInsensitive) == 0)
                    explanationId = f;
            continue;
        }
        // Exactly one ticked answer and no negated one: the points can be put down to that answer
        // alone.
        if (c.positive.size() == 1 && c.negative.empty()) {
            const qsizetype i = indexOf(c.positive.front());
            if (i < 0)
                continue;
            if (c.hasPoints) {
                // The full score is taken as 100. Where all points come from such conditions the
                // figure itself cancels out in the scaling.
                const double v = c.setsMax ? 100.0 : c.points;
                // Adding 1 and then 0.5 makes 1.5, while a Set of 0.5 after the 1 leaves 0.5.
                points[size_t(i)] = c.set ? v : points[size_t(i)] + v;
                anyPoints = anyPoints || v != 0;
            }
            // The first condition that shows feedback for an answer wins, and only the first
            // feedback it links is used.
            if (!c.feedback.empty() && feedbackOf[size_t(i)].isEmpty())
                feedbackOf[size_t(i)] = c.feedback.front();
        } else if (!c.positive.empty() && c.hasPoints && (c.setsMax || c.points > 0)) {
            // Negated answers need no entry, since those not listed are treated as wrong anyway: A
            // and C required with B negated gives the set A, C. If several conditions qualify, the
            // last one counts.
            allRight = c.positive; // only this set of ticks gives the point
        }
    }
    std::vector<double> credits(choices.size(), 0.0);
    // Points for single answers take precedence over a required set. With several ticks allowed
    // and points of 50, 50 and -50 the sum is 100, so the credits are the same figures; with one
    // tick the best answer becomes 100.
    if (anyPoints) {
        double best = 0;
        double sum = 0;
        for (const double p : points) {
            best = std::max(best, p);
            sum += std::max(p, 0.0);
        }
        const double max = multiple ? sum : best;
        for (size_t i = 0; i < choices.size(); ++i)
            credits[i] = max > 0 ? std::clamp(100.0 * points[i] / max, -100.0, 100.0) : 0.0;
    } else if (!allRight.empty()) {
        // Identifiers that match no choice are left out, and the share is divided among those
        // found. If none is found the item is refused, since no answer could be marked as right.
        std::vector<qsizetype> right;
        for (const QString &id : allRight)
            if (const qsizetype i = indexOf(id); i >= 0)
                right.push_back(i);
        if (right.empty()) {
            found.built.reason = QStringLiteral("Frage übersprungen: die Auswertung nennt keine der Antworten");
            return found;
        }
        // Same rule as in version 2.1: for a set of two among four answers the credits are 50, 50,
        // -100, -100, and for a single right answer 100 and 0.
        for (double &c : credits)
            c = right.size() == 1 ? 0.0 : -100.0;
        for (const qsizetype i : right)
            credits[size_t(i)] = 100.0 / double(right.size());
    }
    std::vector<FoundAnswer> answers;
    for (size_t i = 0; i < choices.size(); ++i) {
        FoundAnswer a{fragmentOf(choices[i].text, found.removed), credits[i]};
        const auto fb = feedback.find(feedbackOf[i]);
        if (!feedbackOf[i].isEmpty() && fb != feedback.end())
            a.feedback = fragmentOf(fb->second, found.removed);
        if (!choices[i].text.images.empty()) {
            a.picture.fileName = QStringLiteral("#%1").arg(i);
            a.picture.alt = choices[i].text.images.front().alt;
        }
        answers.push_back(std::move(a));
    }
    FoundExtras extras;
    if (const auto e = feedback.find(explanationId); !explanationId.isEmpty() && e != feedback.end())
        extras.explanation = fragmentOf(e->second, found.removed);
    finishItem(found, question, choices, answers, extras, pictures);
    return found;
}

// --- Files -----------------------------------------------------------------------

// Reads one XML file of either version; where names the file in messages
// (empty for a file on its own).
void readXmlFile(QByteArrayView bytes, const QString &where, Pictures &pictures, ReadResult &result,
                 bool &saw21, bool &saw12)
{
    // fromRawData does not copy, so the memory behind bytes must stay valid and unchanged until
    // this reader is gone.
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), bytes.size()));
    const QString prefix = where.isEmpty() ? QString() : QStringLiteral("„%1“: ").arg(where);
    // Looks for items at any depth, so those nested in sections or assessments are found too. The
    // item readers return on the end tag of their item, and the search goes on from there.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const bool item21 = xml.name() == QLatin1String("assessmentItem");
        const bool item12 = xml.name() == QLatin1String("item");
        if (!item21 && !item12)
            continue;
        saw21 = saw21 || item21;
        saw12 = saw12 || item12;
        // Taken before the item is read, so messages point at its start tag; afterwards the reader
        // would stand at its end.
        const int line = int(xml.lineNumber());
        pictures.notes.clear();
        ItemFound found = item21 ? readItem21(xml, pictures) : readItem12(xml, pictures);
        // The item in which the XML broke is dropped, but questions finished before it stay in the
        // result. The message after the loop covers the rest of the file.
        if (xml.hasError())
            break;
        if (found.built.question) {
            result.questions.push_back(std::move(*found.built.question));
            if (!found.removed.isEmpty()) {
                found.removed.removeDuplicates();
                result.noteRemoved({line, prefix + found.removed.join(QStringLiteral(", "))});
            }
            // Picture notes appear only for questions that were taken; for a skipped item the
            // reason is the one message.
            for (const QString &n : pictures.notes)
                result.note({line, prefix + n});
        } else {
            result.skip({line, prefix + found.built.reason});
        }
    }
    if (xml.hasError())
        result.skip({int(xml.lineNumber()),
                     prefix + QStringLiteral("fehlerhaftes XML, der Rest der Datei wird übersprungen (%1)")
                                  .arg(xml.errorString())});
}

// The root element's name of an XML text; empty when there is none in it.
QString rootName(QByteArrayView bytes)
{
    // Looks at no more than the first 65536 bytes. The cut end does no harm, as the function
    // returns at the first start tag; a root that begins later counts as none.
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), std::min<qsizetype>(bytes.size(), 1 << 16)));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name().toString();
    }
    return {};
}

// The files a manifest lists, in its order (href of each resource and file).
QStringList manifestOrder(QByteArrayView manifest)
{
    QStringList hrefs;
    QXmlStreamReader xml(QByteArray::fromRawData(manifest.data(), manifest.size()));
    while (!xml.atEnd() && hrefs.size() < 100000) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("resource") || xml.name() == QLatin1String("file")) {
            const QString href = xml.attributes().value(QLatin1String("href")).toString();
            // A file listed under both its resource and a file element keeps its first place, so
            // the order stays that of the first mention.
            if (!href.isEmpty() && !hrefs.contains(href))
                hrefs << href;
        }
    }
    return hrefs;
}

// Handles the files one by one, so an unreadable one is reported and the rest are still imported.
// Questions and messages of all files gather in the one result.
void readPackage(QByteArrayView bytes, const QString &pictureDirectory, ReadResult &result, bool &saw21, bool &saw12)
{
    ZipReader zip(bytes);
    if (!zip.problem().isEmpty()) {
        result.skip({1, QStringLiteral("Archiv nicht gelesen: %1").arg(zip.problem())});
        return;
    }
    // The XML files, in the manifest's order where it names them, the others by name.
    std::vector<const ZipEntry *> xmlFiles;
    for (const ZipEntry &e : zip.entries())
        if (e.name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) && !e.name.endsWith(QLatin1Char('/')))
            xmlFiles.push_back(&e);
    QStringList order;
    // Only the first manifest found is used, at the top or in a folder. If it cannot be read,
    // order stays empty and the files are simply sorted by name.
    for (const ZipEntry *e : xmlFiles)
        if (e->name == QLatin1String("imsmanifest.xml") || e->name.endsWith(QLatin1String("/imsmanifest.xml"))) {
            if (const std::optional<QByteArray> m = zip.read(*e)) {
                // The paths are relative to the folder of the manifest, so they are resolved to
                // full names that can be compared with the zip entries. Those leading out of the
                // package are dropped.
                for (const QString &href : manifestOrder(*m))
                    if (const std::optional<QString> path = packagePath(folderOf(e->name), href))
                        order << *path;
            }
            break;
        }
    // Files the manifest does not list all get order.size(), one more than the last listed
    // position, and so come after the listed ones. With the order b.xml, a.xml and a further
    // c.xml, the result is b, a, c.
    auto rank = [&order](const ZipEntry *e) {
        const qsizetype at = order.indexOf(e->name);
        return at < 0 ? order.size() : at;
    };
    std::stable_sort(xmlFiles.begin(), xmlFiles.end(), [&](const ZipEntry *a, const ZipEntry *b) {
        const qsizetype ra = rank(a);
        const qsizetype rb = rank(b);
        return ra != rb ? ra < rb : a->name < b->name;
    });
    // Shared by all files of the package and holding a pointer to zip, so it must not outlive it.
    // Only base changes from file to file.
    Pictures pictures{&zip, {}, pictureDirectory, {}};
    for (const ZipEntry *e : xmlFiles) {
        QString problem;
        const std::optional<QByteArray> file = zip.read(*e, &problem);
        if (!file) {
            result.skip({1, QStringLiteral("„%1“ nicht gelesen: %2").arg(e->name, problem)});
            continue;
        }
        // The manifest, tests and other XML are passed over without a message, since they are a
        // normal part of a package and hold no items of their own.
        const QString root = rootName(*file);
        if (root != QLatin1String("assessmentItem") && root != QLatin1String("questestinterop"))
            continue;
        // Must be set before the items are read, because take() resolves picture names against it.
        pictures.base = folderOf(e->name);
        readXmlFile(*file, e->name, pictures, result, saw21, saw12);
    }
}

} // namespace

// Decides by the first start tag alone, so a head that ends in the middle of the file is enough.
// Another root, or text that breaks before any tag, gives nothing.
std::optional<ExchangeFormat> qtiFormatOfXml(QStringView head)
{
    QXmlStreamReader xml(head.toString());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("questestinterop"))
            return ExchangeFormat::Qti12;
        if (xml.name() == QLatin1String("assessmentItem"))
            return ExchangeFormat::Qti21;
        return std::nullopt;
    }
    return std::nullopt;
}

ReadResult readQti(QByteArrayView bytes, const QString &pictureDirectory, ExchangeFormat *format)
{
    ReadResult result;
    bool saw21 = false;
    bool saw12 = false;
    if (looksLikeZip(bytes)) {
        readPackage(bytes, pictureDirectory, result, saw21, saw12);
    } else {
        // Without a zip no picture file can be looked up, so only embedded pictures can be taken;
        // others end as notes.
        Pictures pictures{nullptr, {}, pictureDirectory, {}};
        readXmlFile(bytes, {}, pictures, result, saw21, saw12);
    }
    // Qti12 is reported only when items of that version alone were seen. A mix of both, or no item
    // at all, gives Qti21. The caller may pass null if it does not need the format.
    if (format)
        *format = saw12 && !saw21 ? ExchangeFormat::Qti12 : ExchangeFormat::Qti21;
    return result;
}

} // namespace velbo
