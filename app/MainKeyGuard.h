#pragma once
// The main keys of a window (Strg+S, Strg+E, Strg+U) work from every field
// in it. A line edit claims Strg+E (end of line) and Strg+U (erase the line)
// for itself before any shortcut is asked; here the window's own keys win.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace velbo {

class MainKeyGuard : public QObject {
    Q_OBJECT
public:
    // Watches the whole application while it lives, acting only on the
    // fields inside window.
    MainKeyGuard(QWidget *window, QList<QKeySequence> keys);
    ~MainKeyGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QList<QKeySequence> m_keys;
};

} // namespace velbo
