// Any bytes as a question file: the reader must not crash, and a file it
// accepts must come back with the same records after a pass through the grid
// table and a save, as the program does at every close and next start.
#include "questions/QuestionFile.h"
#include "questions/QuestionTable.h"
#include "tools/Ansi1252.h"

#include <cstdlib>

using namespace velbo;

namespace {

// What the grid keeps of a record: an empty row is dropped, a row with
// answers and no question gets the placeholder, empty answers are skipped and
// the mark follows its answer.
QuestionArr asTheGridKeepsThem(const QuestionArr &records)
{
    QuestionArr kept;
    for (const QuestionRec &r : records) {
        QuestionRec k;
        int position = 0;
        for (size_t i = 0; i < r.questions.size(); ++i) {
            if (r.questions[i].bytes.isEmpty())
                continue;
            k.questions.push_back(r.questions[i]);
            ++position;
            if (i + 1 == r.rightAnsw)
                k.rightAnsw = std::uint8_t(position);
        }
        k.Header = r.Header;
        if (k.Header.bytes.isEmpty() && !k.questions.empty())
            k.Header = String50::fromText(PlaceholderQuestion);
        if (k.Header.bytes.isEmpty())
            continue;
        kept.push_back(std::move(k));
    }
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QuestionLines text;
    QString fileVer, title;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (loadQuestionBytes(bytes, text, fileVer, title) != Loaded)
        return 0;
    const QuestionArr records = SetQuestions_Rec(text.lines);

    QuestionLines saved{Grid2Questions_Text(QuestionTable::fromRecords(records), title), text.encoding};
    if (saved.encoding == TextEncoding::Ansi && !isAnsiRepresentable(saved.lines.join(QString())))
        saved.encoding = TextEncoding::Utf8;
    const QByteArray again = encodeText(saved.lines, saved.encoding);

    QuestionLines reread;
    QString ver2, title2;
    if (loadQuestionBytes(again, reread, ver2, title2) != Loaded)
        std::abort(); // a saved grid must always load
    if (title2 != title)
        std::abort();
    if (SetQuestions_Rec(reread.lines) != asTheGridKeepsThem(records))
        std::abort();
    return 0;
}
