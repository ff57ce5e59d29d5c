/*
 * Lays out a page of links, an update button and the terms of use, and runs the update check
 * behind that button. Web addresses are built from the site function at the time of the click. A
 * check passes through two phases: the query, which cancelForClose can end from outside through
 * m_query, and then the answer boxes. The flags for both phases are reset by scope guards, so an
 * exception leaves the button usable.
 */
#include "app/HelpPage.h"

#include "app/ClickLabel.h"
#include "app/MessageBoxes.h"
#include "app/OpenDocument.h"
#include "tools/Error.h"
#include "update/UpdateTexts.h"
#include "update/VersionCheck.h"
#include "update/WebLinks.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <utility>

namespace velbo {

namespace {

QFont pixelFont(const QFont &base, int pixels)
{
    QFont f = base;
    f.setPixelSize(pixels);
    return f;
}

} // namespace

HelpPage::HelpPage(std::function<Site()> site, QWidget *parent) : QWidget(parent), m_site(std::move(site))
{
    setObjectName(QStringLiteral("helpPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(8);

    m_heading = new QLabel(QStringLiteral("Velbo-Generator – Multiple-Choice-Quiz für PHP"), this);
    m_heading->setObjectName(QStringLiteral("helpHeading"));
    m_heading->setFont(pixelFont(font(), 26));
    column->addWidget(m_heading);

    auto link = [this](const QString &text, int pixels) {
        auto *l = new ClickLabel(text, this);
        l->setFont(pixelFont(font(), pixels));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(pal);
        l->setCursor(Qt::PointingHandCursor);
        // Maximum keeps the label from growing beyond its text, so the empty space beside it is
        // not part of the link.
        l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        l->setFocusPolicy(Qt::StrongFocus); // reached with Tab, followed with Enter
        return l;
    };
    m_helpLink = link(QStringLiteral("Klicken Sie hier für die Online-Hilfe und Programminfo"), 18);
    m_helpLink->setObjectName(QStringLiteral("helpLink"));
    column->addWidget(m_helpLink);
    m_feedbackLink = link(QStringLiteral("Verbesserungsvorschläge machen"), 16);
    m_feedbackLink->setObjectName(QStringLiteral("feedbackLink"));
    column->addWidget(m_feedbackLink);

    m_checkUpdateButton = new QPushButton(QStringLiteral("Prüfen ob Updates verfügbar sind"), this);
    m_checkUpdateButton->setObjectName(QStringLiteral("checkUpdateButton"));
    m_checkUpdateButton->setFixedSize(217, 22);
    column->addWidget(m_checkUpdateButton);

    m_terms = new QLabel(this);
    m_terms->setObjectName(QStringLiteral("termsText"));
    m_terms->setTextFormat(Qt::RichText);
    m_terms->setWordWrap(true);
    m_terms->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_terms->setFont(pixelFont(font(), 16));
    m_terms->setText(QStringLiteral(
        "<b>Nutzungsbedingungen:</b> Der Velbo-Generator darf kostenlos genutzt werden. Die mit ihm "
        "erzeugten Quiz-Dateien gehören Ihnen und dürfen frei veröffentlicht werden. Die Software wird "
        "ohne Gewähr bereitgestellt; für Schäden aus ihrer Nutzung wird keine Haftung übernommen."));
    column->addWidget(m_terms, 1);

    connect(m_helpLink, &ClickLabel::clicked, this, &HelpPage::openHelp);
    connect(m_feedbackLink, &ClickLabel::clicked, this, &HelpPage::openFeedback);
    connect(m_checkUpdateButton, &QPushButton::clicked, this, &HelpPage::checkForUpdate);
}

void HelpPage::openHelp()
{
    openDocument(helpPageAddress(m_site().baseUrl), QString());
}

void HelpPage::openFeedback()
{
    openDocument(feedbackPageAddress(m_site().baseUrl), QString());
}

void HelpPage::cancelForClose()
{
    // Without a query there is nothing to cancel, and setting m_closing here would silence the
    // next check instead.
    if (!m_queryRunning)
        return;
    m_closing = true;
    if (m_query)
        m_query->cancel();
}

void HelpPage::checkForUpdate()
{
    // One check at a time, its answer boxes included.
    if (m_queryRunning || m_checkOpen)
        return;
    m_checkOpen = true;
    const auto checkEnds = qScopeGuard([this] { m_checkOpen = false; });
    // Asked once per check, so the page opened at the end belongs to the same server that was
    // queried.
    const Site site = m_site();
    m_queryRunning = true;
    m_checkUpdateButton->setEnabled(false);
    VersionAnswer answer;
    {
        VersionQuery query;
        m_query = &query;
        // Declared after query, so it runs before query is destroyed and m_query never points to a
        // dead object.
        const auto queryEnds = qScopeGuard([this] {
            m_query = nullptr;
            m_queryRunning = false;
            m_checkUpdateButton->setEnabled(true);
        });
        answer = query.run(versionUrl(site.baseUrl), site.queryTimeout);
    }
    // Either sign is enough: the close request may arrive when the answer is already there. The
    // flag is reset so that a later check shows its boxes again.
    if (m_closing || answer.cancelled) {
        // The window was asked to close meanwhile: it goes without a box.
        m_closing = false;
        Q_EMIT versionQueryEnded();
        return;
    }
    // Emitted after the inner block, when versionQueryRunning is already false: a listener that
    // waits to close the window asks for it. It comes before the boxes, which are not part of the
    // query.
    Q_EMIT versionQueryEnded();
    if (!answer.ok)
        throw Failure(answer.error);
    // Yes alone opens the home page; No and Cancel just end the check.
    if (isCurrentVersion(answer.body)) {
        information(this, CurrentVersionText);
    } else if (question(this, UpdateOfferTitle, UpdateOfferText,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                        QMessageBox::Warning)
               == QMessageBox::Yes) {
        openDocument(homePageAddress(site.baseUrl), QString());
    }
}

} // namespace velbo
