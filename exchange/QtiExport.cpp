/*
 * Turns questions into a QTI 2.1 package, a ZIP of a manifest, one XML file per question, a test
 * that refers to them, and the pictures they show. writeQti21Package runs one ItemWriter per
 * question, whose write() builds the XML and gathers the names of the pictures used, so pictures()
 * is read after it. The identifier from itemIdentifier ties an item's file name, its manifest
 * resource and the test's reference together. Scoring is split between a declaration, which holds
 * the right answers and weights, and a processing part, which turns the response into SCORE.
 */
#include "exchange/QtiExport.h"

#include "exchange/AnswerWeights.h"
#include "exchange/HtmlFragment.h"
#include "tools/ZipArchive.h"

#include <set>

namespace velbo {
namespace {

// Used by items and test alike, as default namespace and as first half of xsi:schemaLocation,
// which pairs a namespace with its schema file.
const QString QtiNamespace = QStringLiteral("http://www.imsglobal.org/xsd/imsqti_v2p1");
const QString QtiSchema = QStringLiteral("http://www.imsglobal.org/xsd/qti/qtiv2p1/imsqti_v2p1.xsd");
const QString PictureDir = QStringLiteral("images/");

// Index 0 gives "item-001" and index 999 "item-1000": three digits are the least width, not a
// limit. The leading word matters too, since an XML identifier may not begin with a digit.
QString itemIdentifier(size_t index)
{
    return QStringLiteral("item-%1").arg(index + 1, 3, 10, QLatin1Char('0'));
}

// A number as QTI writes a float: no exponent, at most five decimals.
QString floatText(double value)
{
    return creditText(value);
}

// Builds the XML of one question. It keeps references to the question, the formula function and
// the picture bytes, so these must outlive it. One object serves one write(), because the picture
// names gather in m_pictures and are not cleared.
class ItemWriter {
public:
    ItemWriter(const ExchangeQuestion &q, const QString &identifier, const FormulaPieces &formulas,
               const std::map<QString, QByteArray> &pictureBytes)
        : m_q(q), m_identifier(identifier), m_formulas(formulas), m_pictureBytes(pictureBytes)
    {
    }

    QByteArray write();
    // The pictures the item shows, by their names in the package.
    const std::set<QString> &pictures() const { return m_pictures; }

private:
    // Besides returning the markup, this adds the picture to m_pictures, so it is called just for
    // texts that really go into the item.
    QString text(const QString &fragment, const Picture &picture);
    void responseDeclaration(const std::vector<int> &right, const std::vector<double> &credits, bool mapped);
    void responseProcessing(bool mapped);

    const ExchangeQuestion &m_q;
    QString m_identifier;
    const FormulaPieces &m_formulas;
    const std::map<QString, QByteArray> &m_pictureBytes;
    std::set<QString> m_pictures;
    QString m_out;
    // This and m_feedback are set at the start of write(); the two response methods read them and
    // must run after that.
    bool m_multiple = false;
    bool m_feedback = false;
};

// A text with its formulas as MathML and its picture after it.
QString ItemWriter::text(const QString &fragment, const Picture &picture)
{
    // Without a formula function the whole fragment goes on as one piece with its flag off.
    std::vector<TextPiece> pieces = m_formulas ? m_formulas(fragment) : std::vector<TextPiece>{{fragment, false}};
    QString xhtml = qtiXhtml(pieces);
    // A picture without bytes is left out of the markup and of m_pictures alike, so the package
    // never refers to a file it does not hold.
    if (!picture.isEmpty() && m_pictureBytes.count(picture.fileName)) {
        // The same string serves as the image source here, as the manifest's href and as the name
        // in the ZIP, so the three must change together.
        const QString name = PictureDir + picture.fileName;
        m_pictures.insert(name);
        // Both values go into one arg call, which fills the places in a single pass: a "%2" inside
        // a file name stays as it is instead of being replaced by the alternative text.
        xhtml += QStringLiteral(" <img src=\"%1\" alt=\"%2\"").arg(xmlEscaped(name), xmlEscaped(picture.alt));
        if (picture.width > 0 && picture.height > 0)
            xhtml += QStringLiteral(" width=\"%1\" height=\"%2\"").arg(picture.width).arg(picture.height);
        xhtml += QStringLiteral("/>");
    }
    return xhtml;
}

// The identifiers written here must be those of the simpleChoice elements, so both come from
// qtiChoiceIdentifier with the answer's index.
void ItemWriter::responseDeclaration(const std::vector<int> &right, const std::vector<double> &credits, bool mapped)
{
    m_out += QStringLiteral("  <responseDeclaration identifier=\"RESPONSE\" cardinality=\"%1\" baseType=\"identifier\">\n")
                 .arg(m_multiple ? QStringLiteral("multiple") : QStringLiteral("single"));
    if (!right.empty()) { // a question without a marked answer has none
        m_out += QStringLiteral("    <correctResponse>\n");
        for (const int i : right)
            m_out += QStringLiteral("      <value>%1</value>\n").arg(qtiChoiceIdentifier(i));
        m_out += QStringLiteral("    </correctResponse>\n");
    }
    if (mapped) {
        // Each ticked answer adds its weight; the sum counts within 0 and the point.
        m_out += QStringLiteral("    <mapping lowerBound=\"0\" upperBound=\"1\" defaultValue=\"0\">\n");
        // Credits are percentages and the item is worth one point, so 50 is written as 0.5. With
        // weights of 0.5 and -1 ticked the sum is -0.5, which the lower bound lifts to 0.
        for (size_t i = 0; i < credits.size(); ++i)
            m_out += QStringLiteral("      <mapEntry mapKey=\"%1\" mappedValue=\"%2\"/>\n")
                         .arg(qtiChoiceIdentifier(int(i)), floatText(credits[i] / 100.0));
        m_out += QStringLiteral("    </mapping>\n");
    }
    m_out += QStringLiteral("  </responseDeclaration>\n");
}

void ItemWriter::responseProcessing(bool mapped)
{
    m_out += QStringLiteral("  <responseProcessing>\n");
    // A response with nothing ticked is given 0 directly; any other one is summed through the
    // mapping, which responseDeclaration writes under the same flag.
    if (mapped) {
        m_out += QStringLiteral("    <responseCondition>\n      <responseIf>\n        <isNull>\n"
                                "          <variable identifier=\"RESPONSE\"/>\n        </isNull>\n"
                                "        <setOutcomeValue identifier=\"SCORE\">\n"
                                "          <baseValue baseType=\"float\">0</baseValue>\n"
                                "        </setOutcomeValue>\n      </responseIf>\n      <responseElse>\n"
                                "        <setOutcomeValue identifier=\"SCORE\">\n"
                                "          <mapResponse identifier=\"RESPONSE\"/>\n        </setOutcomeValue>\n"
                                "      </responseElse>\n    </responseCondition>\n");
    } else {
        // The response must equal the correct one as a whole. With A and C right, ticking just A,
        // or A, B and C, scores 0; the order of ticking does not matter.
        m_out += QStringLiteral("    <responseCondition>\n      <responseIf>\n        <match>\n"
                                "          <variable identifier=\"RESPONSE\"/>\n"
                                "          <correct identifier=\"RESPONSE\"/>\n        </match>\n"
                                "        <setOutcomeValue identifier=\"SCORE\">\n"
                                "          <baseValue baseType=\"float\">1</baseValue>\n"
                                "        </setOutcomeValue>\n      </responseIf>\n      <responseElse>\n"
                                "        <setOutcomeValue identifier=\"SCORE\">\n"
                                "          <baseValue baseType=\"float\">0</baseValue>\n"
                                "        </setOutcomeValue>\n      </responseElse>\n    </responseCondition>\n");
    }
    // The outcome becomes a copy of the response, so each ticked choice shows the modalFeedback
    // with its identifier. A choice without feedback simply matches none.
    if (m_feedback)
        m_out += QStringLiteral("    <setOutcomeValue identifier=\"FEEDBACK\">\n"
                                "      <variable identifier=\"RESPONSE\"/>\n    </setOutcomeValue>\n");
    // Set outside the scoring condition, so the explanation appears whatever was answered. SHOWN
    // must match the identifier of the modalFeedback that write() adds for it.
    if (!m_q.details.explanation.isEmpty())
        m_out += QStringLiteral("    <setOutcomeValue identifier=\"EXPLANATION\">\n"
                                "      <baseValue baseType=\"identifier\">SHOWN</baseValue>\n"
                                "    </setOutcomeValue>\n");
    m_out += QStringLiteral("  </responseProcessing>\n");
}

// The parts follow the order the QTI schema demands: response declaration, outcome declarations,
// body, response processing, modal feedback. Moving one makes the item invalid.
QByteArray ItemWriter::write()
{
    const QuestionDetails &d = m_q.details;
    const std::vector<int> right = rightIndices(m_q);
    const std::vector<double> credits = answerCredits(m_q);
    m_multiple = right.size() > 1;
    // Several right answers: weights per answer, unless only all of them count.
    const bool mapped = m_multiple && d.scoring != Scoring::AllOrNothing;
    m_feedback = d.hasFeedback();
    // The title is an XML attribute, so it takes the plain text of the question. A longer one is
    // cut to 57 characters plus three dots, at most 60 in all.
    QString title = fragmentText(m_q.text);
    if (title.size() > 60)
        title = title.left(57).trimmed() + QStringLiteral("...");
    m_out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<assessmentItem xmlns=\"%1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                           "    xsi:schemaLocation=\"%1 %2\"\n"
                           "    identifier=\"%3\" title=\"%4\" adaptive=\"false\" timeDependent=\"false\">\n")
                .arg(QtiNamespace, QtiSchema, m_identifier, xmlEscaped(title));
    responseDeclaration(right, credits, mapped);
    m_out += QStringLiteral("  <outcomeDeclaration identifier=\"SCORE\" cardinality=\"single\" baseType=\"float\">\n"
                            "    <defaultValue>\n      <value>0</value>\n    </defaultValue>\n"
                            "  </outcomeDeclaration>\n"
                            "  <outcomeDeclaration identifier=\"MAXSCORE\" cardinality=\"single\" baseType=\"float\">\n"
                            "    <defaultValue>\n      <value>1</value>\n    </defaultValue>\n"
                            "  </outcomeDeclaration>\n");
    // FEEDBACK receives the value of RESPONSE, so it needs the same cardinality and base type.
    if (m_feedback)
        m_out += QStringLiteral("  <outcomeDeclaration identifier=\"FEEDBACK\" cardinality=\"%1\" baseType=\"identifier\"/>\n")
                     .arg(m_multiple ? QStringLiteral("multiple") : QStringLiteral("single"));
    if (!d.explanation.isEmpty())
        m_out += QStringLiteral("  <outcomeDeclaration identifier=\"EXPLANATION\" cardinality=\"single\" "
                                "baseType=\"identifier\"/>\n");
    m_out += QStringLiteral("  <itemBody>\n    <div>%1</div>\n").arg(text(m_q.text, d.questionPicture));
    // In QTI a maxChoices of 0 means no limit, so several right answers do not reveal how many
    // there are; 1 allows a single choice.
    m_out += QStringLiteral("    <choiceInteraction responseIdentifier=\"RESPONSE\" shuffle=\"false\" maxChoices=\"%1\">\n")
                 .arg(m_multiple ? 0 : 1);
    for (int i = 0; i < m_q.answers.size(); ++i)
        m_out += QStringLiteral("      <simpleChoice identifier=\"%1\">%2</simpleChoice>\n")
                     .arg(qtiChoiceIdentifier(i), text(m_q.answers[i], d.answerPictureOf(size_t(i))));
    m_out += QStringLiteral("    </choiceInteraction>\n  </itemBody>\n");
    responseProcessing(mapped);
    // The empty picture passed to text() means no image follows the feedback.
    for (int i = 0; i < m_q.answers.size(); ++i)
        if (!d.feedbackOf(size_t(i)).isEmpty())
            m_out += QStringLiteral("  <modalFeedback outcomeIdentifier=\"FEEDBACK\" identifier=\"%1\" "
                                    "showHide=\"show\">%2</modalFeedback>\n")
                         .arg(qtiChoiceIdentifier(i), text(d.feedbackOf(size_t(i)), {}));
    if (!d.explanation.isEmpty())
        m_out += QStringLiteral("  <modalFeedback outcomeIdentifier=\"EXPLANATION\" identifier=\"SHOWN\" "
                                "showHide=\"show\">%1</modalFeedback>\n")
                     .arg(text(d.explanation, {}));
    m_out += QStringLiteral("</assessmentItem>\n");
    return m_out.toUtf8();
}

// The references are relative to test.xml, which lies beside the item files in the package. count
// must be the number of items written, as the identifiers are built anew from the index.
QByteArray testXml(size_t count, const QString &title)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<assessmentTest xmlns=\"%1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                                 "    xsi:schemaLocation=\"%1 %2\"\n"
                                 "    identifier=\"test\" title=\"%3\">\n"
                                 "  <outcomeDeclaration identifier=\"SCORE\" cardinality=\"single\" baseType=\"float\"/>\n"
                                 "  <testPart identifier=\"part\" navigationMode=\"nonlinear\" submissionMode=\"simultaneous\">\n"
                                 "    <assessmentSection identifier=\"section\" title=\"%3\" visible=\"true\">\n")
                      .arg(QtiNamespace, QtiSchema, xmlEscaped(title));
    for (size_t i = 0; i < count; ++i)
        out += QStringLiteral("      <assessmentItemRef identifier=\"%1\" href=\"%1.xml\"/>\n").arg(itemIdentifier(i));
    // The test's score is the sum of the item scores. As an item gives at most 1, a test of 20
    // questions gives at most 20.
    out += QStringLiteral("    </assessmentSection>\n  </testPart>\n  <outcomeProcessing>\n"
                          "    <setOutcomeValue identifier=\"SCORE\">\n      <sum>\n"
                          "        <testVariables variableIdentifier=\"SCORE\"/>\n      </sum>\n"
                          "    </setOutcomeValue>\n  </outcomeProcessing>\n</assessmentTest>\n");
    return out.toUtf8();
}

} // namespace

// 0 gives "A", 25 gives "Z" and 26 gives "A27". The number keeps later identifiers apart from the
// single letters.
QString qtiChoiceIdentifier(int n)
{
    return n < 26 ? QString(QChar(u'A' + n)) : QStringLiteral("A%1").arg(n + 1);
}

QByteArray writeQti21Package(const std::vector<ExchangeQuestion> &questions, const QString &title,
                             const std::map<QString, QByteArray> &pictureBytes, const FormulaPieces &formulas)
{
    const QString shownTitle = title.trimmed().isEmpty() ? QStringLiteral("Fragen") : title.trimmed();
    std::vector<std::pair<QString, QByteArray>> files; // after the manifest
    QString resources;
    // Names already queued for the ZIP. A picture shown by two questions is listed under both
    // resources but stored once.
    std::set<QString> packed;
    std::vector<std::pair<QString, QByteArray>> pictureFiles;
    for (size_t i = 0; i < questions.size(); ++i) {
        const QString id = itemIdentifier(i);
        ItemWriter item(questions[i], id, formulas, pictureBytes);
        files.emplace_back(id + QStringLiteral(".xml"), item.write());
        resources += QStringLiteral("    <resource identifier=\"res-%1\" type=\"imsqti_item_xmlv2p1\" href=\"%1.xml\">\n"
                                    "      <file href=\"%1.xml\"/>\n")
                         .arg(id);
        for (const QString &picture : item.pictures()) {
            resources += QStringLiteral("      <file href=\"%1\"/>\n").arg(xmlEscaped(picture));
            // Cutting off the folder turns "images/karte.png" back into the key "karte.png". The
            // lookup with at() finds it because text() records just pictures whose bytes are
            // there.
            if (packed.insert(picture).second)
                pictureFiles.emplace_back(picture, pictureBytes.at(picture.mid(PictureDir.size())));
        }
        resources += QStringLiteral("    </resource>\n");
    }
    files.emplace_back(QStringLiteral("test.xml"), testXml(questions.size(), shownTitle));
    QString manifest = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<manifest xmlns=\"http://www.imsglobal.org/xsd/imscp_v1p1\"\n"
                                      "    xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                                      "    xsi:schemaLocation=\"http://www.imsglobal.org/xsd/imscp_v1p1 "
                                      "http://www.imsglobal.org/xsd/imscp_v1p1.xsd\"\n"
                                      "    identifier=\"manifest\">\n"
                                      "  <metadata>\n    <schema>QTIv2.1 Package</schema>\n"
                                      "    <schemaversion>1.0.0</schemaversion>\n  </metadata>\n"
                                      "  <organizations/>\n  <resources>\n"
                                      "    <resource identifier=\"res-test\" type=\"imsqti_test_xmlv2p1\" href=\"test.xml\">\n"
                                      "      <file href=\"test.xml\"/>\n");
    // The test resource names each item as a dependency, so a reader that imports the test knows
    // which items belong to it.
    for (size_t i = 0; i < questions.size(); ++i)
        manifest += QStringLiteral("      <dependency identifierref=\"res-%1\"/>\n").arg(itemIdentifier(i));
    manifest += QStringLiteral("    </resource>\n") + resources + QStringLiteral("  </resources>\n</manifest>\n");
    ZipWriter zip;
    // IMS packages are recognised by a manifest of exactly this name at the top level of the
    // archive.
    zip.add(QStringLiteral("imsmanifest.xml"), manifest.toUtf8());
    for (const auto &[name, bytes] : files)
        zip.add(name, bytes);
    for (const auto &[name, bytes] : pictureFiles)
        zip.add(name, bytes);
    return zip.finish();
}

} // namespace velbo
