#pragma once
// One question as the quiz files are written from it.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace velbo {

// A short single-byte text: at most 100 Windows-1252 characters.
struct String50 {
    static constexpr qsizetype Capacity = 100;
    QByteArray bytes; // never longer than Capacity

    // The text in Windows-1252 (best-fit substitutes), cut to 100 bytes.
    static String50 fromText(QStringView text);
    QString text() const; // decoded from Windows-1252
    bool operator==(const String50 &) const = default;
};

struct QuestionRec {
    String50 Header;                // the question text
    std::uint8_t rightAnsw = 0;     // right answer, from 1; 0 when none is marked
    std::vector<String50> questions; // the answer texts, answer a first
    bool operator==(const QuestionRec &) const = default;
};

using QuestionArr = std::vector<QuestionRec>;

} // namespace velbo
