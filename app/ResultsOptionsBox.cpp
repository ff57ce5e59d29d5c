/*
 * Builds the group in which collecting quiz results is switched on and set up, and carries its
 * values to and from ResultsSettings. The constructor creates the fields and ties their enabled
 * state to the check box. setSettings() fills the fields and settings() reads them back into a
 * copy of the settings it is given. The switch itself is not part of ResultsSettings here, so a
 * caller transfers it separately with collects() and setCollects(). Nothing is checked or stored
 * in this class.
 */
#include "app/ResultsOptionsBox.h"

#include "app/ClampingSpinBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velbo {
namespace {

// A line edit with its label in a row of the grid, at column column.
QLineEdit *field(const QString &label, const QString &name, const QString &tip, QGridLayout *grid, int row,
                 int column, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    QString accessible = label;
    // Relies on the label ending in a colon: "Port:" becomes "Port", while a label without one
    // would lose its last letter.
    accessible.chop(1); // without the colon
    edit->setAccessibleName(accessible);
    edit->setAccessibleDescription(tip);
    edit->setToolTip(tip);
    auto *text = new QLabel(label, parent);
    text->setObjectName(name + QStringLiteral("Label"));
    text->setAccessibleName(label);
    text->setBuddy(edit);
    grid->addWidget(text, row, column);
    // A field fills two grid columns, label and edit, so callers on the same row pass 0, 2 and 4.
    grid->addWidget(edit, row, column + 1);
    return edit;
}

} // namespace

// The widgets are children of this box or of the database group, and Qt deletes them with it.
ResultsOptionsBox::ResultsOptionsBox(QWidget *parent) : QGroupBox(QStringLiteral("Ergebnisse"), parent)
{
    setObjectName(QStringLiteral("resultsOptions"));
    setAccessibleName(QStringLiteral("Ergebnisse"));
    // Compact, so that the options above keep their room at the smallest
    // window size: the address and the days on one line, the database on two.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 6);
    column->setSpacing(4);
    collect = new QCheckBox(QStringLiteral("Ergebnisse sammeln"), this);
    collect->setObjectName(QStringLiteral("collectResults"));
    collect->setAccessibleName(QStringLiteral("Ergebnisse sammeln"));
    const QString collectTip = QStringLiteral(
        "Jedes abgeschickte Quiz wird auf dem Server gespeichert: Zeit, ein freiwilliges Kürzel, die gewählten "
        "Antworten und die Punkte, keine Namen und keine IP-Adressen. Nur dieses Programm kann sie abholen.");
    collect->setAccessibleDescription(collectTip);
    collect->setToolTip(collectTip);
    column->addWidget(collect);

    auto *line = new QGridLayout;
    line->setHorizontalSpacing(6);
    column->addLayout(line);
    quizAddress = field(QStringLiteral("Quiz-Adresse:"), QStringLiteral("quizAddressEdit"),
                        QStringLiteral("Die öffentliche Adresse des Quiz-Ordners, z. B. https://schule.example/quiz/"),
                        line, 0, 0, this);
    quizAddress->setPlaceholderText(QStringLiteral("https://schule.example/quiz/"));
    deleteAfterDays = new ClampingSpinBox(this);
    deleteAfterDays->setObjectName(QStringLiteral("deleteAfterDaysBox"));
    deleteAfterDays->setRange(0, MaxDeleteAfterDays);
    // QSpinBox shows the special text in place of its minimum, so the range above has to start at
    // 0 for 0 to read "Schuljahresende".
    deleteAfterDays->setSpecialValueText(QStringLiteral("Schuljahresende"));
    // Wide enough for the whole word beside the arrows, whatever the style.
    deleteAfterDays->setMinimumWidth(deleteAfterDays->sizeHint().width() +
                                     deleteAfterDays->fontMetrics().horizontalAdvance(QStringLiteral("nn")));
    const QString daysTip = QStringLiteral("Der Server löscht ältere Ergebnisse bei jedem Speichern; "
                                           "„Schuljahresende“: alles vor dem letzten 1. August.");
    deleteAfterDays->setAccessibleName(QStringLiteral("Löschen nach Tagen"));
    deleteAfterDays->setAccessibleDescription(daysTip);
    deleteAfterDays->setToolTip(daysTip);
    // The spin box creates its own line edit, which gets a name here because it is a separate
    // object for assistive technology.
    if (auto *edit = deleteAfterDays->findChild<QLineEdit *>()) {
        edit->setObjectName(QStringLiteral("deleteAfterDaysEdit"));
        edit->setAccessibleName(QStringLiteral("Löschen nach Tagen"));
    }
    auto *daysLabel = new QLabel(QStringLiteral("Löschen nach Tagen:"), this);
    daysLabel->setObjectName(QStringLiteral("deleteAfterDaysLabel"));
    daysLabel->setAccessibleName(daysLabel->text());
    daysLabel->setBuddy(deleteAfterDays);
    line->addWidget(daysLabel, 0, 2);
    line->addWidget(deleteAfterDays, 0, 3);
    // Spare width goes to the address; the days keep their own size.
    line->setColumnStretch(1, 1);

    database = new QGroupBox(QStringLiteral("Datenbank (leer: SQLite)"), this);
    database->setObjectName(QStringLiteral("databaseGroup"));
    database->setAccessibleName(QStringLiteral("Datenbank (leer: SQLite)"));
    auto *dbGrid = new QGridLayout(database);
    dbGrid->setContentsMargins(8, 4, 8, 4);
    dbGrid->setHorizontalSpacing(6);
    dbGrid->setVerticalSpacing(4);
    // The five database fields have the group as their parent, not this box, so that enabling or
    // disabling the group reaches them too.
    databaseServer = field(QStringLiteral("Server:"), QStringLiteral("databaseServerEdit"),
                           QStringLiteral("Der MariaDB- oder MySQL-Server des Webspeichers; leer: SQLite beim Quiz"),
                           dbGrid, 0, 0, database);
    databaseName = field(QStringLiteral("Datenbank:"), QStringLiteral("databaseNameEdit"),
                         QStringLiteral("Der Name der Datenbank"), dbGrid, 0, 2, database);
    databasePort = field(QStringLiteral("Port:"), QStringLiteral("databasePortEdit"),
                         QStringLiteral("Leer: der übliche Port 3306"), dbGrid, 0, 4, database);
    databaseUser = field(QStringLiteral("Benutzer:"), QStringLiteral("databaseUserEdit"),
                         QStringLiteral("Der Benutzer der Datenbank"), dbGrid, 1, 0, database);
    databasePassword = field(QStringLiteral("Passwort:"), QStringLiteral("databasePasswordEdit"),
                             QStringLiteral("Das Passwort der Datenbank; es wird im Schlüsselbund gespeichert"), dbGrid,
                             1, 2, database);
    databasePassword->setEchoMode(QLineEdit::Password);
    // Spare width is shared 2 : 2 : 1 between the edits in columns 1, 3 and 5, which leaves the
    // port the narrowest.
    dbGrid->setColumnStretch(1, 2);
    dbGrid->setColumnStretch(3, 2);
    dbGrid->setColumnStretch(5, 1);
    column->addWidget(database);

    // The check box is left out of the list, or it could not be switched on again. The database
    // group passes its state on to its fields.
    const auto enable = [this](bool on) {
        for (QWidget *w : std::initializer_list<QWidget *>{quizAddress, deleteAfterDays, database})
            w->setEnabled(on);
    };
    connect(collect, &QCheckBox::toggled, this, enable);
    // toggled is emitted on a change, and the new check box starts unchecked, so the first state
    // has to be set by hand.
    enable(false);
}

bool ResultsOptionsBox::collects() const
{
    return collect->isChecked();
}

// Goes through the check box, so a change emits toggled and the fields are enabled or disabled
// with it.
void ResultsOptionsBox::setCollects(bool on)
{
    collect->setChecked(on);
}

// The parameter is a copy: its seven members shown here are overwritten and the rest is returned
// unchanged. Fields are read even while they are disabled, so switching collecting off does not
// lose what was entered.
ResultsSettings ResultsOptionsBox::settings(ResultsSettings s) const
{
    s.quizAddress = quizAddress->text().trimmed();
    s.deleteAfterDays = deleteAfterDays->value();
    s.databaseServer = databaseServer->text().trimmed();
    s.databaseName = databaseName->text().trimmed();
    s.databaseUser = databaseUser->text().trimmed();
    // Not trimmed, unlike the other texts, because spaces can belong to a password.
    s.databasePassword = databasePassword->text();
    s.databasePort = databasePort->text().trimmed();
    return s;
}

// Leaves the check box alone, and works while the fields are disabled.
void ResultsOptionsBox::setSettings(const ResultsSettings &s)
{
    quizAddress->setText(s.quizAddress);
    // QSpinBox pulls a value outside its range to the nearest bound, so settings() can return
    // another number than was set: -5 comes back as 0.
    deleteAfterDays->setValue(s.deleteAfterDays);
    databaseServer->setText(s.databaseServer);
    databaseName->setText(s.databaseName);
    databaseUser->setText(s.databaseUser);
    databasePassword->setText(s.databasePassword);
    databasePort->setText(s.databasePort);
}

} // namespace velbo
