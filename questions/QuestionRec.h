#pragma once
// One question as the quiz files are written from it.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace velbo {

// A short single-byte text: at most 100 Windows-1252 characters, kept in
// place as a length and the bytes, so a record needs no allocation per text.
struct String50 {
    static constexpr qsizetype Capacity = 100;

    class Bytes {
    public:
        qsizetype size() const { return m_size; }
        bool isEmpty() const { return m_size == 0; }
        const char *data() const { return m_data; }
        operator QByteArrayView() const { return QByteArrayView(m_data, m_size); }
        QByteArray toByteArray() const { return QByteArray(m_data, m_size); }
        // The first Capacity bytes of source.
        void assign(QByteArrayView source);
        // Room for n bytes (at most Capacity), to be filled by the caller.
        char *resizeForOverwrite(qsizetype n);

        friend bool operator==(const Bytes &a, const Bytes &b) { return QByteArrayView(a) == QByteArrayView(b); }
        friend bool operator==(const Bytes &a, QByteArrayView b) { return QByteArrayView(a) == b; }

    private:
        std::uint8_t m_size = 0;
        char m_data[Capacity] = {};
    };
    Bytes bytes; // never longer than Capacity

    // The text in Windows-1252 (best-fit substitutes), cut to 100 bytes.
    static String50 fromText(QStringView text);
    // The first 100 of bytes that are Windows-1252 already.
    static String50 fromAnsi(QByteArrayView ansi);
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
