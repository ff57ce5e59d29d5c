#pragma once
// Pictures of the quiz: what a picture file is (format and size, read from
// its first bytes, never decoded), and its copy in the picture folder beside
// the question file.
#include "questions/QuestionRec.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace velbo {

// Larger files are not taken: a quiz page should load on a pupil's phone.
inline constexpr qsizetype MaxPictureBytes = 10 * 1024 * 1024;
// Larger pictures are not taken: a phone could not show them. The limits
// hold for the size the file declares (an SVG's width and height).
inline constexpr int MaxPictureSide = 16384;
inline constexpr qint64 MaxPicturePixels = 50'000'000;
// A wider picture is shown at this width, its height in proportion.
inline constexpr int MaxShownPictureWidth = 800;

struct PictureKind {
    QString suffix;   // "png", "jpg", "gif", "webp", "svg"; empty: not a picture the quiz takes
    int width = 0;    // as the file says; 0 when it does not say
    int height = 0;
    QString problem;  // why it is not taken, in the user's words
};

// Looks at the bytes of a file: PNG, JPEG, GIF, WebP or SVG, and its size
// (within MaxPictureSide and MaxPicturePixels). An SVG is taken only when it
// is a drawing and nothing else (see SvgCheck.h).
PictureKind inspectPicture(QByteArrayView bytes);

// The folder of the quiz's pictures beside the question file in directory
// (which ends with "/").
QString pictureFolder(const QString &directory);

// Copies the picture file at sourcePath into the picture folder beside the
// question file in directory, under a name made of the file's name and its
// content (the same picture twice is one file). The picture's shown size is
// its own, narrowed to MaxShownPictureWidth. Throws velbo::Failure with a
// message that names the file when it cannot be read, is not a picture the
// quiz takes, or cannot be copied.
Picture storePicture(const QString &directory, const QString &sourcePath, const QString &alt);
// The same for the bytes of a picture (an import's embedded file);
// suggestedName gives the name its stem and may be anything.
Picture storePictureBytes(const QString &directory, QByteArrayView bytes, const QString &suggestedName,
                          const QString &alt);

// The picture files the records use, each once, sorted.
std::vector<QString> picturesOf(const QuestionRecords &records);

} // namespace velbo
