#pragma once
// Small builders shared by the generator tests.
#include "generator/OutputFile.h"
#include "questions/QuestionRec.h"

#include <QList>
#include <initializer_list>
#include <string>
#include <vector>

namespace gentest {

// Lines as std::string, so that a failed comparison prints them readably.
inline std::vector<std::string> asStrings(const QList<QByteArray> &lines)
{
    std::vector<std::string> out;
    out.reserve(size_t(lines.size()));
    for (const QByteArray &l : lines)
        out.emplace_back(l.constData(), size_t(l.size()));
    return out;
}

inline std::vector<std::string> splitFileLines(const QByteArray &bytes)
{
    std::vector<std::string> out;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf("\r\n", start);
        if (end < 0)
            break;
        out.emplace_back(bytes.constData() + start, size_t(end - start));
        start = end + 2;
    }
    return out;
}

// A record from UTF-8 texts, held as the question file holds it.
inline velbo::QuestionRec rec(const char *header, int rightAnswer, std::initializer_list<const char *> answers)
{
    velbo::QuestionRec r;
    r.question = velbo::RecordText::fromText(QString::fromUtf8(header));
    r.rightAnswer = std::uint8_t(rightAnswer);
    for (const char *a : answers)
        r.answers.push_back(velbo::RecordText::fromText(QString::fromUtf8(a)));
    return r;
}

inline velbo::QuestionRec recWithAnswers(const char *header, int rightAnswer, int answerCount)
{
    velbo::QuestionRec r = rec(header, rightAnswer, {});
    for (int i = 1; i <= answerCount; ++i)
        r.answers.push_back(velbo::RecordText::fromText(QStringLiteral("Antwort %1").arg(i)));
    return r;
}

inline bool contains(const std::vector<std::string> &lines, const std::string &line)
{
    for (const std::string &l : lines)
        if (l == line)
            return true;
    return false;
}

// The lines of a generated file as the file holds them, each ended by CR LF.
inline QByteArray joined(const velbo::LineList &list)
{
    QByteArray bytes;
    for (const QByteArray &l : list.lines)
        bytes += l + "\r\n";
    return bytes;
}

} // namespace gentest
