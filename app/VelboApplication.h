#pragma once
// The application object. Every error that leaves an event handler ends up
// here: the handler is abandoned, the error dialog shows the message, and the
// program goes on with the next event.
#include <QApplication>
#include <exception>

namespace velbo {

class VelboApplication : public QApplication {
public:
    VelboApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The message of an error as the error dialog shows it: the innermost
// non-empty message of a chain of nested errors.
QString errorMessageOf(const std::exception &error);

} // namespace velbo
