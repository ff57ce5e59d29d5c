#include "app/ResultsOptionsBox.h"

#include "app/ClampingSpinBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velbo {
namespace {

QLineEdit *field(const QString &label, const QString &name, const QString &tip, QFormLayout *form, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    QString accessible = label;
    accessible.chop(1); // without the colon
    edit->setAccessibleName(accessible);
    edit->setAccessibleDescription(tip);
    edit->setToolTip(tip);
    auto *text = new QLabel(label, parent);
    text->setObjectName(name + QStringLiteral("Label"));
    text->setBuddy(edit);
    form->addRow(text, edit);
    return edit;
}

} // namespace

ResultsOptionsBox::ResultsOptionsBox(QWidget *parent) : QGroupBox(QStringLiteral("Ergebnisse"), parent)
{
    setObjectName(QStringLiteral("resultsOptions"));
    setAccessibleName(QStringLiteral("Ergebnisse"));
    auto *column = new QVBoxLayout(this);
    collect = new QCheckBox(QStringLiteral("Ergebnisse sammeln"), this);
    collect->setObjectName(QStringLiteral("collectResults"));
    collect->setAccessibleName(QStringLiteral("Ergebnisse sammeln"));
    const QString collectTip = QStringLiteral(
        "Jedes abgeschickte Quiz wird auf dem Server gespeichert: Zeit, ein freiwilliges Kürzel, die gewählten "
        "Antworten und die Punkte, keine Namen und keine IP-Adressen. Nur dieses Programm kann sie abholen.");
    collect->setAccessibleDescription(collectTip);
    collect->setToolTip(collectTip);
    column->addWidget(collect);

    auto *form = new QFormLayout;
    column->addLayout(form);
    quizAddress = field(QStringLiteral("Quiz-Adresse:"), QStringLiteral("quizAddressEdit"),
                        QStringLiteral("Die öffentliche Adresse des Quiz-Ordners, z. B. https://schule.example/quiz/"),
                        form, this);
    quizAddress->setPlaceholderText(QStringLiteral("https://schule.example/quiz/"));
    deleteAfterDays = new ClampingSpinBox(this);
    deleteAfterDays->setObjectName(QStringLiteral("deleteAfterDaysBox"));
    deleteAfterDays->setRange(0, MaxDeleteAfterDays);
    deleteAfterDays->setSpecialValueText(QStringLiteral("Schuljahresende"));
    const QString daysTip = QStringLiteral("Der Server löscht ältere Ergebnisse bei jedem Speichern; "
                                           "„Schuljahresende“: alles vor dem letzten 1. August.");
    deleteAfterDays->setAccessibleName(QStringLiteral("Löschen nach Tagen"));
    deleteAfterDays->setAccessibleDescription(daysTip);
    deleteAfterDays->setToolTip(daysTip);
    if (auto *edit = deleteAfterDays->findChild<QLineEdit *>()) {
        edit->setObjectName(QStringLiteral("deleteAfterDaysEdit"));
        edit->setAccessibleName(QStringLiteral("Löschen nach Tagen"));
    }
    auto *daysLabel = new QLabel(QStringLiteral("Löschen nach Tagen:"), this);
    daysLabel->setObjectName(QStringLiteral("deleteAfterDaysLabel"));
    daysLabel->setBuddy(deleteAfterDays);
    form->addRow(daysLabel, deleteAfterDays);

    database = new QGroupBox(QStringLiteral("Datenbank (leer: SQLite)"), this);
    database->setObjectName(QStringLiteral("databaseGroup"));
    database->setAccessibleName(QStringLiteral("Datenbank (leer: SQLite)"));
    auto *dbForm = new QFormLayout(database);
    databaseServer = field(QStringLiteral("Server:"), QStringLiteral("databaseServerEdit"),
                           QStringLiteral("Der MariaDB- oder MySQL-Server des Webspeichers; leer: SQLite beim Quiz"),
                           dbForm, database);
    databaseName = field(QStringLiteral("Datenbank:"), QStringLiteral("databaseNameEdit"),
                         QStringLiteral("Der Name der Datenbank"), dbForm, database);
    databaseUser = field(QStringLiteral("Benutzer:"), QStringLiteral("databaseUserEdit"),
                         QStringLiteral("Der Benutzer der Datenbank"), dbForm, database);
    databasePassword = field(QStringLiteral("Passwort:"), QStringLiteral("databasePasswordEdit"),
                             QStringLiteral("Das Passwort der Datenbank; es wird im Schlüsselbund gespeichert"), dbForm,
                             database);
    databasePassword->setEchoMode(QLineEdit::Password);
    databasePort = field(QStringLiteral("Port:"), QStringLiteral("databasePortEdit"),
                         QStringLiteral("Leer: der übliche Port 3306"), dbForm, database);
    column->addWidget(database);

    const auto enable = [this](bool on) {
        for (QWidget *w : std::initializer_list<QWidget *>{quizAddress, deleteAfterDays, database})
            w->setEnabled(on);
    };
    connect(collect, &QCheckBox::toggled, this, enable);
    enable(false);
}

bool ResultsOptionsBox::collects() const
{
    return collect->isChecked();
}

void ResultsOptionsBox::setCollects(bool on)
{
    collect->setChecked(on);
}

ResultsSettings ResultsOptionsBox::settings() const
{
    ResultsSettings s;
    s.quizAddress = quizAddress->text().trimmed();
    s.deleteAfterDays = deleteAfterDays->value();
    s.databaseServer = databaseServer->text().trimmed();
    s.databaseName = databaseName->text().trimmed();
    s.databaseUser = databaseUser->text().trimmed();
    s.databasePassword = databasePassword->text();
    s.databasePort = databasePort->text().trimmed();
    return s;
}

void ResultsOptionsBox::setSettings(const ResultsSettings &s)
{
    quizAddress->setText(s.quizAddress);
    deleteAfterDays->setValue(s.deleteAfterDays);
    databaseServer->setText(s.databaseServer);
    databaseName->setText(s.databaseName);
    databaseUser->setText(s.databaseUser);
    databasePassword->setText(s.databasePassword);
    databasePort->setText(s.databasePort);
}

} // namespace velbo
