#pragma once
// The question of a publish run whose server directory is missing: create it?
#include <QWidget>
#include <QString>
#include <functional>

namespace velbo {

// "Das Verzeichnis „…“ gibt es auf dem Server nicht. Soll es angelegt
// werden?" with "Ja" and "Nein" (the default). True for "Ja".
bool askToCreateServerDirectory(QWidget *parent, const QString &serverDir);

// The same question for the uploading thread: it is put to the user on
// the thread of context, over its window, and the uploading thread waits
// for the answer.
std::function<bool(const QString &)> createServerDirectoryQuestionFor(QWidget *context);

} // namespace velbo
