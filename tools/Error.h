#pragma once
// The one exception type of the program. Its message is German text for the
// user; an exception that leaves an event handler reaches the error dialog.
#include <QString>
#include <exception>

namespace velbo {

class Failure : public std::exception {
public:
    explicit Failure(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace velbo
