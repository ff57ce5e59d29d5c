#pragma once
// The group "Ergebnisse" on the page "Quiz-Optionen": "Ergebnisse sammeln",
// the quiz's public address, how many days the server keeps them (0 shown
// as "Schuljahresende") and the database, whose fields left empty mean
// SQLite beside the quiz.
#include "settings/ResultsSettings.h"

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace velbo {

class ResultsOptionsBox : public QGroupBox {
    Q_OBJECT
public:
    explicit ResultsOptionsBox(QWidget *parent = nullptr);

    bool collects() const;
    void setCollects(bool on);
    // The fields' values in base; what the box does not show stays as it is.
    ResultsSettings settings(ResultsSettings base = {}) const;
    void setSettings(const ResultsSettings &settings);

    QCheckBox *collect;
    QLineEdit *quizAddress;
    QSpinBox *deleteAfterDays;
    QGroupBox *database;
    QLineEdit *databaseServer;
    QLineEdit *databaseName;
    QLineEdit *databaseUser;
    QLineEdit *databasePassword;
    QLineEdit *databasePort;
};

} // namespace velbo
