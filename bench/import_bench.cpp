// Import benchmark (not a test): imports the questions of a file as
// "Importieren…" and velbo-cli import do (read a block at a time), then says
// how many it found.
//   velbo-bench-import FILE
#include "exchange/QuestionExchange.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velbo-bench-import FILE\n");
        return 2;
    }
    const std::optional<velbo::ImportResult> read = velbo::importFile(QString::fromLocal8Bit(argv[1]));
    if (!read) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const velbo::ImportResult &result = *read;
    std::printf("%s: %zu questions, %zu skipped\n", qPrintable(velbo::formatName(result.format)),
                result.questions.size(), result.skipped.size());
    return 0;
}
