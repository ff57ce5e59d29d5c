#pragma once
// Questions from IMS QTI: a QTI 2.1 (or 2.2) item file, a QTI 1.2
// questestinterop file, or a zip archive holding them (a content package
// with its manifest, an ILIAS question pool). Choice items become
// questions; every other item is skipped with its kind.
#include "exchange/ExchangeFormats.h"
#include "exchange/ExchangeQuestion.h"

#include <QByteArrayView>
#include <optional>

namespace velbo {

// The QTI format of an XML text by its root element (the start of the
// file is enough); nothing for other XML.
std::optional<ExchangeFormat> qtiFormatOfXml(QStringView head);

// Reads the bytes (an XML file or a zip archive). Pictures go into the
// picture folder beside the question file in pictureDirectory (ending in
// "/"); without one they are not taken. format tells which QTI the file
// held (2.1 when both or none).
ReadResult readQti(QByteArrayView bytes, const QString &pictureDirectory, ExchangeFormat *format = nullptr);

} // namespace velbo
