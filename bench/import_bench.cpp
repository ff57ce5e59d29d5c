// Import benchmark (not a test): reads a file and imports its questions as
// "Importieren…" and velbo-cli import do, then says how many it found.
//   velbo-bench-import FILE
#include "exchange/QuestionExchange.h"
#include "tools/SaveFile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velbo-bench-import FILE\n");
        return 2;
    }
    QByteArray bytes;
    if (!velbo::readWholeFile(QString::fromLocal8Bit(argv[1]), bytes)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const velbo::ImportResult result = velbo::importQuestions(bytes);
    std::printf("%s: %zu questions, %zu skipped\n", qPrintable(velbo::formatName(result.format)),
                result.questions.size(), result.skipped.size());
    return 0;
}
