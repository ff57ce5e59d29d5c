#pragma once
// Opens a document or a web address with the program the desktop has for it
// (for an http address: the user's web browser).
#include <QString>
#include <QUrl>
#include <functional>

namespace velbo {

// Hands the target to the desktop. A target with a scheme ("http://...") is
// taken as an address, anything else as a local file. The desktop starts the
// program itself; no command line is built, so nothing in the target is ever
// run as a command. The parameter text is accepted for the callers' sake and
// not passed on (the desktop takes none). Whether the target could be opened
// is not reported.
void openDocument(const QString &target, const QString &parameters);

// The same, telling whether the desktop took the address: false when no
// program could be started for it (no browser, no desktop at all).
bool openDocumentReported(const QString &target);

// The address openDocument hands to the desktop for a target.
QUrl documentUrl(const QString &target);

// --- Test seam -------------------------------------------------------------

// While set, openDocument hands its address to this function instead of the
// desktop. An empty function removes the seam.
using DocumentOpener = std::function<void(const QUrl &url)>;
void setDocumentOpenerSeam(DocumentOpener opener);
// While set, openDocumentReported hands its address to this function and
// returns its answer.
using ReportingDocumentOpener = std::function<bool(const QUrl &url)>;
void setReportingDocumentOpenerSeam(ReportingDocumentOpener opener);

} // namespace velbo
