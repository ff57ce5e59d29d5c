/*
 * Turns a target into a QUrl and hands it to the desktop or to a seam set in its place, where
 * openDocumentReported tries the reporting seam before the plain one.
 */
#include "app/OpenDocument.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace velbo {

namespace {

DocumentOpener &seam()
{
    static DocumentOpener s;
    return s;
}

ReportingDocumentOpener &reportingSeam()
{
    static ReportingDocumentOpener s;
    return s;
}

} // namespace

QUrl documentUrl(const QString &target)
{
    const QUrl url(target, QUrl::TolerantMode);
    // A drive letter ("C:/...") is no scheme.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    // A relative path is resolved against the current working directory, so the URL does not
    // depend on it later.
    return QUrl::fromLocalFile(QFileInfo(QDir::fromNativeSeparators(target)).absoluteFilePath());
}

void openDocument(const QString &target, const QString & /*parameters*/)
{
    const QUrl url = documentUrl(target);
    if (seam()) {
        seam()(url);
        return;
    }
    QDesktopServices::openUrl(url); // the outcome is not reported
}

bool openDocumentReported(const QString &target)
{
    const QUrl url = documentUrl(target);
    if (reportingSeam())
        return reportingSeam()(url);
    if (seam()) {
        // The plain seam returns nothing, so handing the address over counts as success.
        seam()(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

void setReportingDocumentOpenerSeam(ReportingDocumentOpener opener)
{
    reportingSeam() = std::move(opener);
}

void setDocumentOpenerSeam(DocumentOpener opener)
{
    seam() = std::move(opener);
}

} // namespace velbo
