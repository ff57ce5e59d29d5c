#pragma once
// The questions an import found, held compactly until they go into the grid:
// their texts packed one after another in large blocks (UTF-8, which for
// German text takes about half the room of one string per text), so that a
// file of a million short questions does not need millions of strings.
#include <QByteArray>
#include <QtGlobal>
#include <cstddef>
#include <deque>
#include <iterator>
#include <vector>

namespace velbo {

struct ExchangeQuestion;

class ImportedQuestions {
public:
    // Reads the questions one at a time, each handed out as a copy.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ExchangeQuestion;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ExchangeQuestion;

        const_iterator() = default;
        const_iterator(const ImportedQuestions *owner, size_t at) : m_owner(owner), m_at(at) {}
        ExchangeQuestion operator*() const;
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_at == other.m_at; }

    private:
        const ImportedQuestions *m_owner = nullptr;
        size_t m_at = 0;
    };
    using iterator = const_iterator;
    using value_type = ExchangeQuestion;
    using size_type = size_t;

    void push_back(const ExchangeQuestion &question);
    size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }
    ExchangeQuestion operator[](size_t index) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_places.size()}; }
    std::vector<ExchangeQuestion> toVector() const;

    friend bool operator==(const ImportedQuestions &a, const ImportedQuestions &b);
    friend bool operator==(const ImportedQuestions &a, const std::vector<ExchangeQuestion> &b);

private:
    struct Place {
        quint32 block = 0;
        quint32 offset = 0;
    };
    std::vector<QByteArray> m_blocks; // each filled up to its capacity, never grown
    std::deque<Place> m_places;       // a deque: no copy of the whole index as it grows
};

} // namespace velbo
