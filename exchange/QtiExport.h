#pragma once
// Questions as an IMS QTI 2.1 content package: imsmanifest.xml, one
// assessmentItem per question with a choiceInteraction, the pictures it
// shows, and an assessmentTest of all items.
#include "exchange/ExchangeQuestion.h"
#include "exchange/QtiText.h"

#include <QByteArray>
#include <map>

namespace velbo {

// The package as a zip archive. pictureBytes holds the files of the
// pictures the questions show, by their names in the picture folder.
QByteArray writeQti21Package(const std::vector<ExchangeQuestion> &questions, const QString &title,
                             const std::map<QString, QByteArray> &pictureBytes,
                             const FormulaPieces &formulas = {});

// The identifier of the n-th answer (from 0) in an item: "A", "B", … "Z", "A27", …
QString qtiChoiceIdentifier(int n);

} // namespace velbo
