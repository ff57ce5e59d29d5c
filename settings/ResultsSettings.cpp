/*
 * Carries the settings for collected results between ResultsSettings and the PHP section of an
 * IniFile, and makes, checks and stores the identifier of a quiz. Plain text fields share one
 * table of keys and members, while the password and the number of days have their own steps for
 * scrambling and range. Reading and writing the password must use the same scramble key.
 */
#include "settings/ResultsSettings.h"

#include "tools/IntegerText.h"
#include "tools/Scramble.h"

#include <QRandomGenerator>

#include <algorithm>

namespace velbo {
namespace {

const QString PhpSection = QStringLiteral("PHP-Einstellungen");
const QString DaysKey = QStringLiteral("Ergebnisse löschen nach Tagen");
const QString PasswordKey = QStringLiteral("Datenbank-Passwort");

struct TextKey {
    const char *key;
    QString ResultsSettings::*field;
};

const TextKey TextKeys[] = {
    {"Quiz-Adresse", &ResultsSettings::quizAddress},
    {"Datenbank-Server", &ResultsSettings::databaseServer},
    {"Datenbank-Name", &ResultsSettings::databaseName},
    {"Datenbank-Benutzer", &ResultsSettings::databaseUser},
    {"Datenbank-Port", &ResultsSettings::databasePort},
};

} // namespace

ResultsSettings readResultsSettings(const IniFile &ini)
{
    ResultsSettings s;
    for (const TextKey &k : TextKeys)
        s.*k.field = ini.value(PhpSection, QString::fromUtf8(k.key)).value_or(QString()).trimmed();
    s.databasePassword = unscramble(ini.value(PhpSection, PasswordKey).value_or(QString()), SettingsScrambleKey);
    if (const auto text = ini.value(PhpSection, DaysKey)) {
        const QString trimmed = text->trimmed();
        // Ten or more digits count as the largest value without parsing. Shorter numbers are
        // clamped: "4000" gives 3650 and "-3" gives 0.
        const bool manyDigits = trimmed.size() > 9
                                && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); });
        const qint64 n = manyDigits ? MaxDeleteAfterDays : parseInt64(trimmed).value_or(0);
        s.deleteAfterDays = int(std::clamp<qint64>(n, 0, MaxDeleteAfterDays));
    }
    return s;
}

void writeResultsSettings(IniFile &ini, const ResultsSettings &settings)
{
    for (const TextKey &k : TextKeys) {
        const QString key = QString::fromUtf8(k.key);
        const QString &value = settings.*k.field;
        // An empty value is still written over a key in the file, so that clearing a field takes
        // effect; a key that was never set stays out.
        if (!value.isEmpty() || ini.value(PhpSection, key))
            ini.writeString(PhpSection, key, value);
    }
    if (!settings.databasePassword.isEmpty() || ini.value(PhpSection, PasswordKey))
        ini.writeString(PhpSection, PasswordKey, scramble(settings.databasePassword, SettingsScrambleKey));
    const int days = std::clamp(settings.deleteAfterDays, 0, MaxDeleteAfterDays);
    if (days != 0 || ini.value(PhpSection, DaysKey))
        ini.writeString(PhpSection, DaysKey, QString::number(days));
}

std::optional<QString> readResultsIdentifier(const IniFile &ini)
{
    const QString text = ini.value(PhpSection, ResultsIdentifierKey).value_or(QString()).trimmed();
    // all_of is true for an empty text, so it is the length check that turns away a missing key.
    // Uppercase digits are refused too.
    const bool hex = std::all_of(text.begin(), text.end(),
                                 [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
    if (text.size() != 32 || !hex)
        return std::nullopt;
    return text;
}

void writeResultsIdentifier(IniFile &ini, const QString &identifier)
{
    // The text is stored unchecked: one that is not 32 lowercase hexadecimal digits would be read
    // back as nothing.
    ini.writeString(PhpSection, ResultsIdentifierKey, identifier);
}

QString newResultsIdentifier()
{
    // 16 bytes become 32 lowercase hexadecimal digits, the form readResultsIdentifier accepts. The
    // buffer may start uninitialized because generate fills all of it.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

QString databaseAccount(const ResultsSettings &settings)
{
    // Both user and server are part of the name, so changing either one leads to a different
    // keychain entry.
    return QStringLiteral("Datenbank:") + settings.databaseUser + QLatin1Char('@') + settings.databaseServer;
}

} // namespace velbo
