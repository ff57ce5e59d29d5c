/*
 * Looks up a fixed list of keys and reports whether one of them has a value; the content is not
 * unscrambled or checked. IniFile::save asks this to choose the file's access.
 */
#include "settings/PrivateSettings.h"

namespace velbo {

bool holdsSecret(const IniFile &ini)
{
    static const struct {
        const char *section;
        const char *key;
    } secrets[] = {
        {"FTP-Servereinstellungen", "FTP-Passwort"},
        {"PHP-Einstellungen", "Datenbank-Passwort"},
        {"PHP-Einstellungen", "Ergebnisse-Schlüssel"},
    };
    for (const auto &s : secrets) {
        const std::optional<QString> value = ini.value(QString::fromUtf8(s.section), QString::fromUtf8(s.key));
        // A key that is present but blank, as after clearing a password, counts as no secret.
        if (value && !value->trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace velbo
