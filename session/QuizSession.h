#pragma once
// What the program works on in one working directory: the settings of
// "Velbo.ini" and the questions of "fragen.txt", each read once.
//
// The window and velbo-cli start the same way:
//
//     QuizSession session = QuizSession::load(QDir::currentPath());
//     // or, for the settings alone: QuizSession session(dir); session.readSettings();
//     for (const QString &note : session.settingsNotes())
//         ...;                                   // tell the user
//     if (session.questionsLoad() == Defective)
//         ...;                                   // "Keine oder defekte Fragendatei!"
//     QuizSettings &settings = session.settings(); // values of "Velbo.ini"
//     QuestionData &data = session.questions();     // title, lines, records
//
// The session writes no file of its own accord. The passwords of the
// keychain come in with readPasswords; a run of the quiz (QuizRun) reads
// the settings as they are at that moment.
#include "keychain/PasswordKeychain.h"
#include "questions/QuestionFile.h"
#include "settings/QuizSettings.h"

#include <QString>
#include <QStringList>

namespace velbo {

class QuizSession {
public:
    // A session of workDir with nothing read yet (default settings, no
    // questions). The working directory is the default output directory and
    // the directory of the trusted servers.
    explicit QuizSession(const QString &workDir);

    // readSettings and then readQuestions.
    static QuizSession load(const QString &workDir);

    // Reads "Velbo.ini" once: the settings and their notes. A missing or
    // unreadable file gives the defaults.
    void readSettings();
    // Reads "fragen.txt"; see questionsLoad.
    void readQuestions();

    // The working directory, ending in "/".
    const QString &workDir() const { return m_workDir; }
    QString settingsFilePath() const;
    QString questionFilePath() const;

    const QuizSettings &settings() const { return m_settings; }
    QuizSettings &settings() { return m_settings; }
    // Values of the settings file that were not understood and were read as
    // their default, one line each, naming the file.
    const QStringList &settingsNotes() const { return m_settingsNotes; }

    // Loaded (the records are set), NoFile (none there, the data is empty)
    // or Defective (no records; the lines, title and encoding hold what was
    // read before the fault, as loadQuestionLines leaves them).
    LoadResult questionsLoad() const { return m_questionsLoad; }
    const QuestionData &questions() const { return m_questions; }
    QuestionData &questions() { return m_questions; }

    // The directory the quiz is written to, ending in "/": the one of the
    // settings, the working directory when none is named.
    QString outputDirectory() const;

    // Fills the FTP and the database password from the keychain where the
    // settings file holds none; with migrate, a password still scrambled in
    // the file is copied into the keychain. Once per session: afterwards
    // the settings hold what the user typed, an emptied field too. (The
    // window reads them at start, for its settings page; velbo-cli when a
    // run needs them.)
    void readPasswords(PasswordKeychain &keychain, bool migrate);
    bool passwordsRead() const { return m_passwordsRead; }

    // A defective question file read at start is kept: before the first
    // file replaces it (a save, or the copy a run writes when target is the
    // question file), it is copied to "fragen.txt.bak".
    bool keepsDefectiveQuestionFile() const { return m_backupPending; }
    void keepDefectiveQuestionFileBefore(const QString &target);

private:
    QString m_workDir;
    QuizSettings m_settings;
    QStringList m_settingsNotes;
    LoadResult m_questionsLoad = NoFile;
    QuestionData m_questions;
    bool m_passwordsRead = false;
    bool m_backupPending = false;
};

} // namespace velbo
