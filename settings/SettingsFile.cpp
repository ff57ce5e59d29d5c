/*
 * Turns the settings file into QuizSettings and back. Reading loads an IniFile and takes key by
 * key, with a default for what is missing or malformed; writing loads the present file first and
 * sets keys in it, so that foreign lines and comments survive. The functions that take an IniFile
 * do the work without touching the disk, and those that take a path wrap them. Options and result
 * settings are left to their own read and write functions, which use the same PHP section.
 */
#include "settings/SettingsFile.h"

#include "settings/Colors.h"
#include "settings/IniFile.h"
#include "tools/DirectoryPath.h"
#include "tools/Error.h"
#include "tools/IntegerText.h"
#include "tools/Scramble.h"

namespace velbo {
namespace {

const QString FormSection = QStringLiteral("Form");
const QString ProgramSection = QStringLiteral("Programmeinstellungen");
const QString FtpSection = QStringLiteral("FTP-Servereinstellungen");
const QString PhpSection = QStringLiteral("PHP-Einstellungen");

const QString FtpProtocolKey = QStringLiteral("FTP-Protokoll");
const QString FtpPortKey = QStringLiteral("FTP-Port");

int readInteger(const IniFile &ini, const QString &section, const QString &key, int defaultValue)
{
    const auto text = ini.value(section, key);
    if (!text)
        return defaultValue;
    // A text that is no integer gives the default as well, so a damaged entry does not stop the
    // reading.
    return parseInt32(*text).value_or(defaultValue);
}

bool readBool(const IniFile &ini, const QString &section, const QString &key, bool defaultValue)
{
    // Any number but 0 is true. The default passes through as 1 or 0, so a missing key and a text
    // that is no number both give it.
    return readInteger(ini, section, key, defaultValue ? 1 : 0) != 0;
}

// A colour text that is no colour gives the key's default.
Color readColor(const IniFile &ini, const QString &key, const QString &defaultText)
{
    try {
        return colorFromText(ini.readString(PhpSection, key, defaultText));
    } catch (const Failure &) {
        // This second call is outside the try block: a default text that is no colour would let
        // the Failure out of readSettings.
        return colorFromText(defaultText);
    }
}

QString integerText(long long value)
{
    return QString::number(value);
}

const QString ColumnWidthsKey = QStringLiteral("Spaltenbreiten");

// "320,120,120": positive integers separated by commas; anything else
// gives none.
QList<int> readWidths(const IniFile &ini)
{
    QList<int> widths;
    const auto text = ini.value(FormSection, ColumnWidthsKey);
    if (!text)
        return widths;
    for (const QString &part : text->split(QLatin1Char(','))) {
        const std::optional<int> w = parseInt32(part);
        // One bad part discards the whole list, because dropping it alone would shift the later
        // widths to the wrong columns: "320,0,120" gives none, not "320,120".
        if (!w || *w <= 0 || *w > 100000)
            return {};
        widths << *w;
    }
    // A single width is not taken as a column layout; the empty list stands for the program's
    // default widths.
    return widths.size() >= 2 ? widths : QList<int>{};
}

QString widthsText(const QList<int> &widths)
{
    // Gives the form readWidths expects: 320, 120 and 120 become "320,120,120".
    QStringList parts;
    for (int w : widths)
        parts << QString::number(w);
    return parts.join(QLatin1Char(','));
}

QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QuizSettings readSettingsFile(const QString &iniPath, const QString &programDirectory)
{
    IniFile ini;
    // The result of load is ignored on purpose: on failure the IniFile is empty, and each setting
    // gets its default. writeSettingsFile, in contrast, has to check it.
    ini.load(iniPath); // an unreadable file reads like a missing one
    return readSettings(ini, programDirectory);
}

QuizSettings readSettings(const IniFile &ini, const QString &programDirectory)
{
    // A default-constructed object supplies the window geometry defaults, so these numbers are
    // kept only in QuizSettings.
    const QuizSettings defaults;
    QuizSettings s;

    s.width = readInteger(ini, FormSection, QStringLiteral("width"), defaults.width);
    s.height = readInteger(ini, FormSection, QStringLiteral("height"), defaults.height);
    s.top = readInteger(ini, FormSection, QStringLiteral("top"), defaults.top);
    s.left = readInteger(ini, FormSection, QStringLiteral("left"), defaults.left);
    s.gridColumnWidths = readWidths(ini);

    s.outputDirectory = ini.readString(ProgramSection, QStringLiteral("PHP-Pfad"), programDirectory);
    // An empty or blank value names no directory: the working directory, as
    // without the key (not the root directory).
    if (s.outputDirectory.trimmed().isEmpty())
        s.outputDirectory = programDirectory;
    // Comes after the fallback, so that programDirectory gets its trailing delimiter too.
    s.outputDirectory = withTrailingDelimiter(s.outputDirectory);
    s.includeFilesOnly = readBool(ini, ProgramSection, QStringLiteral("OnlyINC"), true);
    s.server.uploadEnabled = readBool(ini, ProgramSection, QStringLiteral("FTP verwenden"), false);

    s.server.host = ini.readString(FtpSection, QStringLiteral("FTP-Server"), QString());
    s.server.directory = ini.readString(FtpSection, QStringLiteral("FTP-Path"), QString());
    s.server.user = ini.readString(FtpSection, QStringLiteral("FTP-Benutzer"), QString());
    // The password is plain in memory from here on; writeSettings scrambles it again with the same
    // key.
    s.server.password = unscramble(ini.readString(FtpSection, QStringLiteral("FTP-Passwort"), QString()),
                                     SettingsScrambleKey);

    // A missing, empty or unknown protocol becomes FTP. Reading stays silent about it;
    // settingsNotes is what tells the user.
    s.server.protocol = protocolFromText(ini.readString(FtpSection, FtpProtocolKey, QString()))
                        .value_or(TransferProtocol::Ftp);
    s.server.port = ini.readString(FtpSection, FtpPortKey, QString());

    s.look.pageBackground = readColor(ini, QStringLiteral("Velbo-Hintergrundfarbe"), QStringLiteral("white"));
    s.look.titleColor = readColor(ini, QStringLiteral("Velbo-Titelfarbe"), QStringLiteral("black"));
    s.look.headerColor = readColor(ini, QStringLiteral("Velbo-Ueberschriftenfarbe"), QStringLiteral("black"));
    s.look.questionColor = readColor(ini, QStringLiteral("Velbo-Fragenfarbe"), QStringLiteral("blue"));

    s.look.pageWidth = readInteger(ini, PhpSection, QStringLiteral("Velbo-Quizbreite"), 400);
    s.look.titleSize = readInteger(ini, PhpSection, QStringLiteral("Velbo-Titelsize"), 24);
    s.look.headerSize = readInteger(ini, PhpSection, QStringLiteral("Velbo-Ueberschriftensize"), 15);
    s.look.questionSize = readInteger(ini, PhpSection, QStringLiteral("Velbo-Fragensize"), 10);
    s.look.questionPadding = readInteger(ini, PhpSection, QStringLiteral("Velbo-Fragenabstand"), 4);
    // The sizes above are taken from the file as they are and brought into range only here: a page
    // width of 5000 becomes 900, one of 50 becomes 200.
    s.clampSizes();
    s.options = readQuizOptions(ini);
    s.results = readResultsSettings(ini);
    return s;
}

QStringList settingsFileNotes(const QString &iniPath)
{
    IniFile ini;
    ini.load(iniPath);
    return settingsNotes(ini, iniPath);
}

QStringList settingsNotes(const IniFile &ini, const QString &iniPath)
{
    QStringList notes;
    const std::optional<QString> protocol = ini.value(FtpSection, FtpProtocolKey);
    // A missing or empty protocol is ordinary and gives no note. writeSettings replaces an unknown
    // text, because the key is already there, so the notes have to be taken before saving.
    if (protocol && !protocol->isEmpty() && !protocolFromText(*protocol))
        notes << QStringLiteral("Unbekanntes FTP-Protokoll „%1“ in %2; es wird FTP verwendet.").arg(*protocol, iniPath);
    return notes;
}

void writeSettingsFile(const QString &iniPath, const QuizSettings &settings)
{
    IniFile ini;
    // A missing file passes this check as an empty one and is created by save. Only a file that
    // exists but cannot be read stops here, since saving would reduce it to the keys written
    // below.
    if (!ini.load(iniPath)) // never replace a file whose other lines cannot be kept
        throw Failure(QStringLiteral("In %1 kann nicht geschrieben werden").arg(iniPath));
    writeSettings(ini, settings);
    ini.save(iniPath);
}

void writeSettings(IniFile &ini, const QuizSettings &settings)
{
    // Works on a copy, so the caller's settings keep their sizes even when those written to the
    // file are clamped.
    QuizSettings s = settings;
    s.clampSizes(); // as the spin boxes hold them

    // These keys are written without a condition, so they appear at the first save. Where the
    // value is unchanged, writeString leaves the line as it is.
    ini.writeString(FormSection, QStringLiteral("width"), integerText(s.width));
    ini.writeString(FormSection, QStringLiteral("height"), integerText(s.height));
    ini.writeString(FormSection, QStringLiteral("top"), integerText(s.top));
    ini.writeString(FormSection, QStringLiteral("left"), integerText(s.left));
    if (!s.gridColumnWidths.isEmpty()) // only once the user has set them
        ini.writeString(FormSection, ColumnWidthsKey, widthsText(s.gridColumnWidths));

    ini.writeString(ProgramSection, QStringLiteral("PHP-Pfad"), s.outputDirectory);
    ini.writeString(ProgramSection, QStringLiteral("OnlyINC"), boolText(s.includeFilesOnly));
    ini.writeString(ProgramSection, QStringLiteral("FTP verwenden"), boolText(s.server.uploadEnabled));

    ini.writeString(FtpSection, QStringLiteral("FTP-Server"), s.server.host);
    ini.writeString(FtpSection, QStringLiteral("FTP-Path"), s.server.directory);
    ini.writeString(FtpSection, QStringLiteral("FTP-Benutzer"), s.server.user);
    // Like the other server fields, the password is written even when empty, which clears an old
    // one from the file.
    ini.writeString(FtpSection, QStringLiteral("FTP-Passwort"), scramble(s.server.password, SettingsScrambleKey));

    // The connection keys are written only when they differ from the
    // default or are already there, so a file stays as it was with plain FTP.
    if (s.server.protocol != TransferProtocol::Ftp || ini.value(FtpSection, FtpProtocolKey))
        ini.writeString(FtpSection, FtpProtocolKey, protocolText(s.server.protocol));
    // The port is kept as text, and empty means the protocol's default. If the key exists it must
    // be overwritten with the empty text, or the old port would return on the next read.
    if (!s.server.port.isEmpty() || ini.value(FtpSection, FtpPortKey))
        ini.writeString(FtpSection, FtpPortKey, s.server.port);

    ini.writeString(PhpSection, QStringLiteral("Velbo-Hintergrundfarbe"), colorText(s.look.pageBackground));
    ini.writeString(PhpSection, QStringLiteral("Velbo-Titelfarbe"), colorText(s.look.titleColor));
    ini.writeString(PhpSection, QStringLiteral("Velbo-Ueberschriftenfarbe"), colorText(s.look.headerColor));
    ini.writeString(PhpSection, QStringLiteral("Velbo-Fragenfarbe"), colorText(s.look.questionColor));

    // The sizes are doubles in memory, but readSettings takes only integers, so they are rounded
    // here and fractions do not survive a save. A tie goes to the even number: 10.5 is written as
    // 10, 11.5 as 12.
    ini.writeString(PhpSection, QStringLiteral("Velbo-Quizbreite"), integerText(roundHalfEven(s.look.pageWidth)));
    ini.writeString(PhpSection, QStringLiteral("Velbo-Titelsize"), integerText(roundHalfEven(s.look.titleSize)));
    ini.writeString(PhpSection, QStringLiteral("Velbo-Ueberschriftensize"), integerText(roundHalfEven(s.look.headerSize)));
    ini.writeString(PhpSection, QStringLiteral("Velbo-Fragensize"), integerText(roundHalfEven(s.look.questionSize)));
    ini.writeString(PhpSection, QStringLiteral("Velbo-Fragenabstand"), integerText(roundHalfEven(s.look.questionPadding)));
    // Both calls add their keys to the same IniFile, so they have to run before the caller saves
    // it.
    writeQuizOptions(ini, s.options);
    writeResultsSettings(ini, s.results);
}

} // namespace velbo
