#pragma once
// Choosing a picture for a question or an answer: the file dialog (PNG,
// JPEG, GIF, WebP, SVG) and the question for the text that stands for the
// picture, without which a picture is not taken.
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace velbo {

// The picture file chosen, from startDirectory on; empty when none was.
QString choosePictureFile(QWidget *parent, const QString &startDirectory);

// The text for the picture fileName ("Was zeigt das Bild?"), current in
// the field at first; none when the dialog was cancelled. OK takes only a
// text that is not blank.
std::optional<QString> askAltText(QWidget *parent, const QString &fileName, const QString &current = {});

// Test seam: while set, choosePictureFile returns its answer instead of
// showing the dialog. An empty function removes it.
using PictureFileSeam = std::function<QString()>;
void setPictureFileSeam(PictureFileSeam seam);

} // namespace velbo
