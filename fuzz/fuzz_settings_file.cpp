// Any bytes as "Velbo.ini": reading never fails, and the settings read from
// it, written back into it, read back the same.
#include "settings/SettingsFile.h"
#include "tools/Scramble.h"

#include <cstdio>
#include <cstdlib>

using namespace velbo;

// Reads the input once into settings, writes them back into the same IniFile, parses its bytes
// anew and demands equal settings. Returning 0 ends an input as passed; std::abort reports it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    IniFile ini(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QString programDirectory = QStringLiteral("/quiz/");
    const QuizSettings first = readSettings(ini, programDirectory);
    // Goes into the ini parsed from the input, not into an empty one, so the round trip also
    // covers whatever odd lines the input brought along.
    writeSettings(ini, first);
    const QuizSettings again = readSettings(IniFile(ini.toBytes()), programDirectory);
    // Values near the 2047-character read limit may be cut when read back.
    for (const QString *text : {&first.outputDirectory, &first.server.host, &first.server.directory, &first.server.user})
        if (text->size() > 2000)
            return 0;
    // The password is measured in its scrambled form, which is longer than the plain text: at two
    // digits per byte, 1001 ASCII characters already give 2002.
    if (scramble(first.server.password, SettingsScrambleKey).size() > 2000)
        return 0;
    // Neither the password nor the options are printed, so two identical lines mean a difference
    // there or in digits that %g rounds away.
    if (!(again == first)) {
        std::fprintf(stderr, "first: %s|%d|%d|%s|%s|%s|%08X %08X %08X %08X %g %g %g %g %g\n"
                             "again: %s|%d|%d|%s|%s|%s|%08X %08X %08X %08X %g %g %g %g %g\n",
                     qPrintable(first.outputDirectory), first.includeFilesOnly, first.server.uploadEnabled, qPrintable(first.server.host),
                     qPrintable(first.server.directory), qPrintable(first.server.user), first.look.pageBackground, first.look.titleColor,
                     first.look.headerColor, first.look.questionColor, first.look.pageWidth, first.look.titleSize,
                     first.look.headerSize, first.look.questionSize, first.look.questionPadding,
                     qPrintable(again.outputDirectory), again.includeFilesOnly, again.server.uploadEnabled, qPrintable(again.server.host),
                     qPrintable(again.server.directory), qPrintable(again.server.user), again.look.pageBackground, again.look.titleColor,
                     again.look.headerColor, again.look.questionColor, again.look.pageWidth, again.look.titleSize,
                     again.look.headerSize, again.look.questionSize, again.look.questionPadding);
        std::abort();
    }
    return 0;
}
