#pragma once
// "Velbo.ini": the settings and the window geometry between runs.
#include "settings/IniFile.h"
#include "settings/QuizSettings.h"

#include <QStringList>

namespace velbo {

inline const QString SettingsFileName = QStringLiteral("Velbo.ini");

// Reads the settings file at iniPath; a missing file or key gives the
// default. programDirectory (ending in "/") is the default output directory.
QuizSettings readSettingsFile(const QString &iniPath, const QString &programDirectory);

// Writes the twenty keys, and the quiz options that are set, into the settings
// file at iniPath, keeping its other lines; the new file replaces the old one
// atomically. Throws velbo::Failure "In <path> kann nicht geschrieben werden"
// when it cannot.
void writeSettingsFile(const QString &iniPath, const QuizSettings &settings);

// Notes for the user about values of the settings file that were not
// understood and read as their default (velbo-cli prints them).
QStringList settingsFileNotes(const QString &iniPath);

// The same on a file already in memory.
QuizSettings readSettings(const IniFile &ini, const QString &programDirectory);
// The notes of settingsFileNotes for the file read from iniPath into ini.
QStringList settingsNotes(const IniFile &ini, const QString &iniPath);
void writeSettings(IniFile &ini, const QuizSettings &settings);

} // namespace velbo
