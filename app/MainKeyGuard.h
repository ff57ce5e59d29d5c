#pragma once
// The main keys of a window (Strg+S, Strg+E, Strg+U) work from every field
// in it. A line edit claims Strg+E (end of line) and Strg+U (erase the line)
// for itself before any shortcut is asked; here the window's own keys win,
// and they never edit a field: a key whose button is greyed reaches no
// field but is reported, so that the window can say why nothing happens.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace velbo {

class MainKeyGuard : public QObject {
    Q_OBJECT
public:
    // Watches the whole application while it lives, acting only on the
    // fields inside window.
    // unavailable: called with the key when its shortcut could not run.
    MainKeyGuard(QWidget *window, QList<QKeySequence> keys,
                 std::function<void(const QKeySequence &)> unavailable = {});
    ~MainKeyGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QList<QKeySequence> m_keys;
    std::function<void(const QKeySequence &)> m_unavailable;
};

} // namespace velbo
