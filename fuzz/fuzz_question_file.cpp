// Any bytes as a question file: the reader must not crash, and a file it
// accepts must come back with the same records after a pass through the grid
// table and a save, as the program does at every close and next start.
#include "questions/QuestionFile.h"
#include "questions/QuestionTable.h"
#include "tools/Ansi1252.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <unistd.h>

using namespace velbo;

namespace {

// What the grid keeps of a record: an empty row is dropped, a row with
// answers and no question gets the placeholder, empty answers are skipped and
// the mark follows its answer.
QuestionRecords asTheGridKeepsThem(const QuestionRecords &records)
{
    QuestionRecords kept;
    for (const QuestionRec &r : records) {
        QuestionRec k;
        const QuestionDetails &d = r.details.get();
        QuestionDetails details;
        const std::vector<int> right = rightAnswersOf(r);
        std::vector<int> keptRight;
        int position = 0;
        for (size_t i = 0; i < r.answers.size(); ++i) {
            if (r.answers[i].isEmpty())
                continue;
            k.answers.push_back(r.answers[i]);
            ++position;
            if (std::find(right.begin(), right.end(), int(i + 1)) != right.end())
                keptRight.push_back(position);
            details.setFeedback(size_t(position - 1), d.feedbackOf(i));
            details.setAnswerPicture(size_t(position - 1), d.answerPictureOf(i));
        }
        k.rightAnswer = keptRight.empty() ? 0 : std::uint8_t(keptRight.front());
        if (keptRight.size() > 1)
            details.rightAnswers = keptRight;
        details.scoring = d.scoring;
        details.explanation = d.explanation;
        details.questionPicture = d.questionPicture;
        k.details = details;
        k.question = r.question;
        if (k.question.isEmpty() && (!k.answers.empty() || !d.questionPicture.isEmpty()))
            k.question = RecordText::fromText(PlaceholderQuestion);
        if (k.question.isEmpty())
            continue;
        kept.push_back(std::move(k));
    }
    return kept;
}

// The generation run reads its copy back in one pass; it must agree with
// the two steps of the start.
void compareWithOnePassReader(QByteArrayView bytes, std::uint8_t result, const QuestionRecords &records,
                              const QString &title)
{
    static const QString path = QStringLiteral("/dev/shm/velbo-fuzz-%1.txt").arg(getpid());
    static const bool cleanUp = (std::atexit([] { QFile::remove(path); }) == 0);
    (void)cleanUp;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
    file.close();
    QuestionLines text;
    QString fileVer, onePassTitle;
    QuestionRecords onePass;
    const std::uint8_t onePassResult = loadQuestionRecords(path, text, fileVer, onePassTitle, onePass);
    if (onePassResult != result || (result == Loaded && (onePass != records || onePassTitle != title)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QuestionLines text;
    QString fileVer, title;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::uint8_t result = loadQuestionBytes(bytes, text, fileVer, title);
    const QuestionRecords records = result == Loaded ? recordsOfLines(text.lines) : QuestionRecords();
    compareWithOnePassReader(bytes, result, records, title);
    if (result != Loaded)
        return 0;

    QuestionLines saved{questionFileLines(QuestionTable::fromRecords(records), title), text.encoding};
    if (saved.encoding == TextEncoding::Ansi && !isAnsiRepresentable(saved.lines.join(QString())))
        saved.encoding = TextEncoding::Utf8;
    const QByteArray again = encodeText(saved.lines, saved.encoding);

    QuestionLines reread;
    QString ver2, title2;
    if (loadQuestionBytes(again, reread, ver2, title2) != Loaded)
        std::abort(); // a saved grid must always load
    if (title2 != title)
        std::abort();
    if (recordsOfLines(reread.lines) != asTheGridKeepsThem(records))
        std::abort();
    return 0;
}
