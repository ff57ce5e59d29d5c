#pragma once
// The page "Einstellungen": the output directory and "Nur INC-Dateien
// erzeugen", the server access with protocol and port, the note when no
// keychain keeps the password, and the look of the generated pages with the
// contrast warning.
#include "settings/QuizSettings.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace velbo {

class ColorPicker;
class ContrastWarningLabel;

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget *parent = nullptr);

    // The settings of the session this page shows and edits: the output
    // directory, the server access and the look of the pages. Every edit is
    // written into them as it is made; the rest of the value is left alone.
    // showSettings shows them again after they were replaced.
    void attach(QuizSettings *live);
    void showSettings();
    // Without a keychain the page says that the password stays in the
    // settings file.
    void setKeychainAvailable(bool available);

Q_SIGNALS:
    // "Quiz auch auf FTP-Server speichern" was switched.
    void useServerChanged(bool on);

private:
    void buildFileGroup();
    void buildLookGroup();
    void layOutPage();
    void showContrastWarning(const QuizSettings &settings);
    void relayOut();
    void chooseOutputDirectory();
    void enableServerFields();
    TransferProtocol protocol() const;
    // Writes what the fields show into the session's settings.
    void store();

    QuizSettings *m_live = nullptr;
    bool m_showing = false; // while showSettings fills the fields
    QScrollArea *m_scroll;
    QWidget *m_content;
    QGroupBox *m_fileGroup;
    QLabel *m_outputDirectoryLabel;
    QLineEdit *m_outputDirectoryEdit;
    QToolButton *m_chooseDirectoryButton;
    QCheckBox *m_onlyIncFiles;
    QCheckBox *m_useServer;
    QLabel *m_serverLabel;
    QLabel *m_serverPathLabel;
    QLabel *m_userLabel;
    QLabel *m_passwordLabel;
    QLineEdit *m_serverEdit;
    QLineEdit *m_serverPathEdit;
    QLineEdit *m_userEdit;
    QLineEdit *m_passwordEdit;
    QComboBox *m_protocolBox; // FTP, FTPS, SFTP in this order
    QLabel *m_portLabel;
    QLineEdit *m_portEdit;    // empty: the protocol's default port
    QLabel *m_noKeychainNote;
    QGroupBox *m_lookGroup;
    ColorPicker *m_pageBackgroundColor;
    ColorPicker *m_titleColor;
    ColorPicker *m_headerColor;
    ColorPicker *m_questionColor;
    QSpinBox *m_pageWidth;
    QSpinBox *m_titleSize;
    QSpinBox *m_headerSize;
    QSpinBox *m_questionSize;
    QSpinBox *m_questionPadding;
    ContrastWarningLabel *m_contrastWarning;
};

} // namespace velbo
