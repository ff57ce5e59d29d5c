#pragma once
// The reply of a quiz's ergebnisse.php, read strictly and within bounds:
//
//     VELBO-ERGEBNISSE 1
//     FRAGEN <questions of the quiz>
//     <id>\t<YYYY-MM-DD HH:MM>\t<kuerzel>\t<punkte>\t<von>\t<antworten>
//     ...
//     ENDE <number of submission lines>
//
// <kuerzel> is percent-encoded UTF-8; <antworten> holds one item per
// question shown, "<question>:<answers>:<points>", joined by ";", the
// answers as numbers from 1 joined by ",". One page of a longer list ends
// in "WEITER <id>" before "ENDE": the next page holds the ids after it. The
// reply of a deletion is "VELBO-ERGEBNISSE 1" and "GELOESCHT <count>". A
// byte-order mark before the reply is passed over. A submission line that
// breaks the format is passed over and counted; a reply that is not such a
// list, that came cut off or that goes beyond the bounds below is refused
// with a message, and nothing of it is kept.
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>
#include <optional>
#include <vector>

namespace velbo {

inline constexpr qsizetype MaxResultsReplyBytes = qsizetype(64) << 20; // 64 MiB
inline constexpr int MaxResultsQuestions = 10000;
// The most answers a question of the question file can have.
inline constexpr int MaxResultsAnswers = 1000;
inline constexpr qsizetype MaxPseudonymLength = 12;
// Answered questions in all submissions together: the list stays within a
// few hundred MiB of memory whatever the server sends.
inline constexpr qsizetype MaxResultsAnsweredQuestions = 4'000'000;

struct AnsweredQuestion {
    int question = 0;         // from 1, in the order of the question file
    QVarLengthArray<int, 3> chosen; // answer numbers from 1, ascending, in the order of the question file
    double points = 0;        // 1 = fully right
    bool operator==(const AnsweredQuestion &) const = default;
};

struct Submission {
    QString id;
    QString time;      // "YYYY-MM-DD HH:MM"
    QString pseudonym; // may be empty
    double points = 0;
    double maxPoints = 0;
    std::vector<AnsweredQuestion> answers; // in the order they came, one per question shown
    bool operator==(const Submission &) const = default;
};

struct Results {
    int questionCount = 0;
    std::vector<Submission> submissions;
};

struct ResultsReading {
    std::optional<Results> results;
    QString error;         // when there are none: why, in German
    qsizetype skipped = 0; // submission lines passed over
    QString skippedReason; // the first of them: its line and what is wrong
    QByteArray next;       // "WEITER": the last id of this page of a longer list
    // When asked for: the lines of the submissions read, each with its "\n".
    std::vector<QByteArray> lines;
};

// Reads a reply to "abholen"; keepLines fills reading.lines.
ResultsReading readResults(QByteArrayView reply, bool keepLines = false);

struct DeletionReading {
    std::optional<qint64> deleted;
    QString error;
};

// Reads a reply to "loeschen".
DeletionReading readDeletion(QByteArrayView reply);

// A decimal as the reply writes it: "2.5", "4".
QString resultsDecimal(double value);

} // namespace velbo
