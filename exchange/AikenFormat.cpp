/*
 * Turns Aiken text into questions and questions back into Aiken text. Both kinds of input supply
 * their lines to readAikenLines, which gathers one question at a time in a Pending and settles it
 * at its ANSWER line. A question that cannot be built is reported with a line number and reading
 * goes on. Writing expects questions for which aikenCannotHold returned nothing, because the
 * letters are computed straight from the indices.
 */
#include "exchange/AikenFormat.h"

#include "exchange/HtmlFragment.h"
#include "exchange/ImportPieces.h"
#include "exchange/ImportText.h"

#include <QRegularExpression>

namespace velbo {
namespace {

const QRegularExpression &choicePattern()
{
    // Capitals only: "B) Rom" and " C. Rom" are choices, "b) Rom" is not.
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Z])[.)]\\s*(.*)$"));
    return re;
}

const QRegularExpression &answerPattern()
{
    // The lazy group leaves trailing spaces outside the capture. A bare "ANSWER:" matches too,
    // with an empty capture that gets its own message later.
    static const QRegularExpression re(QStringLiteral("^\\s*ANSWER\\s*:\\s*(.*?)\\s*$"));
    return re;
}

// One question while it is being read.
struct Pending {
    // Counted from 1; 0 means that no question is open.
    int line = 0;
    QString text;
    // Runs parallel to choices: letters[i] stood before choices[i]. The letters are kept as
    // written and need not follow each other without gaps.
    std::vector<QChar> letters;
    std::vector<QString> choices;
    bool active() const { return line > 0; }
};

} // namespace

namespace {

ReadResult readAikenLines(const std::function<void(const LineTaker &)> &lines)
{
    ReadResult result;
    Pending q;
    auto skip = [&](int line, const QString &reason) { result.skip({line, reason}); };
    lines([&](QStringView view, int number, bool cut) {
        const int n = number - 1;
        // The cut line is reported and left out, but q stays as it is, so the question around it
        // can still be completed.
        if (cut) {
            skip(number, tooLongLine());
            return true;
        }
        // Blank lines are passed over without closing the open question; only an ANSWER line or a
        // stray line after the choices does that.
        if (view.trimmed().isEmpty())
            return true;
        const QString line = view.toString();
        if (!q.active()) {
            // Whatever comes first is the question, even "A. Lincoln ..." or "ANSWER: ...".
            q.line = n + 1;
            q.text = line;
            return true;
        }
        const QRegularExpressionMatch answer = answerPattern().match(line);
        if (answer.hasMatch()) {
            const QString letter = answer.captured(1);
            std::vector<FoundAnswer> found;
            bool known = false;
            QStringList letters;
            for (size_t i = 0; i < q.choices.size(); ++i) {
                // The comparison is exact: with choices A, B and C, "ANSWER: B" gives the credits
                // 0, 100, 0, while "b" or "A, B" matches none and the question is skipped.
                const bool right = letter.size() == 1 && letter[0] == q.letters[i];
                known = known || right;
                found.push_back({plainTextFragment(q.choices[i]), right ? 100.0 : 0.0});
                letters << q.letters[i];
            }
            if (q.choices.size() < 2)
                skip(q.line, QStringLiteral("Frage mit weniger als zwei Antworten übersprungen"));
            else if (!known)
                skip(q.line, letter.isEmpty()
                                 ? QStringLiteral("Frage übersprungen: die ANSWER-Zeile (Zeile %1) nennt keine der Antworten")
                                       .arg(n + 1)
                                 : QStringLiteral("Frage übersprungen: die ANSWER-Zeile (Zeile %1) nennt „%2“, es gibt aber "
                                                  "nur die Antworten %3")
                                       .arg(QString::number(n + 1), cleanText(letter.left(20)),
                                            letters.join(QStringLiteral(", "))));
            else {
                BuiltQuestion built = buildQuestion(plainTextFragment(q.text), found);
                if (built.question)
                    result.questions.push_back(std::move(*built.question));
                else
                    skip(q.line, built.reason);
            }
            // Kept or skipped, the question is over, and the next line that is not blank opens a
            // new one.
            q = Pending();
            return true;
        }
        const QRegularExpressionMatch choice = choicePattern().match(line);
        if (choice.hasMatch()) {
            q.letters.push_back(choice.captured(1)[0]);
            q.choices.push_back(choice.captured(2));
            return true;
        }
        if (q.choices.empty()) {
            // The size is tested before appending, so the text can pass the limit by one line at
            // most; further lines are dropped.
            if (q.text.size() < MaxImportText)
                q.text += QLatin1Char(' ') + line.trimmed(); // the question goes on
            return true;
        }
        // A line that is neither a choice nor ANSWER: the question before
        // it ended without its ANSWER line, and this line begins the next.
        skip(q.line, QStringLiteral("Frage ohne ANSWER-Zeile übersprungen"));
        q = Pending();
        q.line = n + 1;
        q.text = line;
        return true;
    });
    // The last question has no following line that would reveal its missing ANSWER, so the end of
    // the input has to.
    if (q.active())
        skip(q.line, QStringLiteral("Frage ohne ANSWER-Zeile übersprungen"));
    return result;
}

} // namespace

ReadResult readAiken(const QString &text)
{
    return readAikenLines([&text](const LineTaker &take) { forEachTextLine(text, take); });
}

ReadResult readAikenBytes(QByteArrayView bytes)
{
    // The temporary ImportBytes lives until the call has returned, which is long enough because
    // the lines are read within it.
    return readAikenBytes(ImportBytes(bytes));
}

ReadResult readAikenBytes(const ImportBytes &bytes)
{
    return readAikenLines([&bytes](const LineTaker &take) { forEachImportLine(bytes, take); });
}

QString aikenCannotHold(const ExchangeQuestion &question)
{
    // writeAiken adds right to 'A', so -1 would yield "@" instead of a letter.
    if (question.right < 0)
        return QStringLiteral("keine richtige Antwort markiert");
    // The letters end at Z, and choicePattern() reads no others.
    if (question.answers.size() > 26)
        return QStringLiteral("mehr als 26 Antworten");

    return {};
}

QByteArray writeAiken(const std::vector<ExchangeQuestion> &questions)
{
    QString out;
    // Aiken carries plain text: what the texts show.
    for (const ExchangeQuestion &q : questions) {
        out += fragmentText(q.text) + QLatin1Char('\n');
        for (int i = 0; i < q.answers.size(); ++i)
            out += QChar(u'A' + i) + QStringLiteral(") ") + fragmentText(q.answers[i]) + QLatin1Char('\n');
        // For example, right = 2 becomes "ANSWER: C".
        out += QStringLiteral("ANSWER: ") + QChar(u'A' + q.right) + QStringLiteral("\n\n");
    }
    return out.toUtf8();
}

} // namespace velbo
