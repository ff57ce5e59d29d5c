#pragma once
// The quiz files a generation run hands to the uploads, in their order (the
// generator's list, written out here: these tests do not generate).
#include "publish/PublishRun.h"

#include <QStringList>

namespace publishtest {

inline QStringList quizFiles(bool onlyInc, bool collect = false)
{
    QStringList files{QStringLiteral("style.css")};
    if (collect)
        files << QStringLiteral("ergebnisse-speicher.php") << QStringLiteral("ergebnisse.php");
    files << QStringLiteral("result.inc") << QStringLiteral("quiz.inc");
    if (!onlyInc)
        files << QStringLiteral("result.php") << QStringLiteral("quiz.php");
    return files;
}

// The request's files as a run of a quiz with these settings names them.
inline void setQuizFiles(velbo::PublishRequest &r, bool onlyInc, bool collect = false)
{
    r.files = quizFiles(onlyInc, collect);
    r.otherFiles.clear();
    for (const QString &name : quizFiles(false, collect))
        if (!r.files.contains(name))
            r.otherFiles << name;
}

} // namespace publishtest
