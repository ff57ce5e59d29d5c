// Any bytes as "Velbo.ini": reading never fails, and the settings read from
// it, written back into it, read back the same.
#include "settings/SettingsFile.h"
#include "tools/Scramble.h"

#include <cstdio>
#include <cstdlib>

using namespace velbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    IniFile ini(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QString programDirectory = QStringLiteral("/quiz/");
    const QuizSettings first = readSettings(ini, programDirectory);
    writeSettings(ini, first);
    const QuizSettings again = readSettings(IniFile(ini.toBytes()), programDirectory);
    // Values near the 2047-character read limit may be cut when read back.
    for (const QString *text : {&first.outputDirectory, &first.FTPServer, &first.FTPPath, &first.FTPUser})
        if (text->size() > 2000)
            return 0;
    if (ScrambleString(first.FTPPassword, SettingsScrambleKey).size() > 2000)
        return 0;
    if (!(again == first)) {
        std::fprintf(stderr, "first: %s|%d|%d|%s|%s|%s|%08X %08X %08X %08X %g %g %g %g %g\n"
                             "again: %s|%d|%d|%s|%s|%s|%08X %08X %08X %08X %g %g %g %g %g\n",
                     qPrintable(first.outputDirectory), first.genOnlyInc, first.useFTP, qPrintable(first.FTPServer),
                     qPrintable(first.FTPPath), qPrintable(first.FTPUser), first.PHPPageBGColor, first.PHPTitleColor,
                     first.PHPHeaderColor, first.PHPQuestionColor, first.PHPPageWidth, first.PHPTitleSize,
                     first.PHPHeaderSize, first.PHPQuestionSize, first.PHPQuestionsPadding,
                     qPrintable(again.outputDirectory), again.genOnlyInc, again.useFTP, qPrintable(again.FTPServer),
                     qPrintable(again.FTPPath), qPrintable(again.FTPUser), again.PHPPageBGColor, again.PHPTitleColor,
                     again.PHPHeaderColor, again.PHPQuestionColor, again.PHPPageWidth, again.PHPTitleSize,
                     again.PHPHeaderSize, again.PHPQuestionSize, again.PHPQuestionsPadding);
        std::abort();
    }
    return 0;
}
