#pragma once
// The values of the settings tab, and the window geometry kept beside them.
#include "settings/QuizOptions.h"
#include "settings/ResultsSettings.h"
#include "settings/TransferProtocol.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace velbo {

using Color = std::uint32_t; // AARRGGBB

struct SpinRange {
    int min;
    int max;
    double clamp(double v) const { return v < min ? min : (v > max ? max : v); }
};

inline constexpr SpinRange PageWidthRange{200, 900};
inline constexpr SpinRange TitleSizeRange{3, 60};
inline constexpr SpinRange HeaderSizeRange{3, 60};
inline constexpr SpinRange QuestionSizeRange{3, 40};
inline constexpr SpinRange QuestionsPaddingRange{0, 10};

struct QuizSettings {
    // Look of the generated pages.
    Color PHPPageBGColor = 0xFFFFFFFF;
    Color PHPTitleColor = 0xFF000000;
    Color PHPHeaderColor = 0xFF000000;
    Color PHPQuestionColor = 0xFF0000FF;
    double PHPPageWidth = 400;
    double PHPTitleSize = 24;
    double PHPHeaderSize = 15;
    double PHPQuestionSize = 10;
    double PHPQuestionsPadding = 4;
    QuizOptions options; // shuffling, phones and screen readers
    ResultsSettings results; // where collected results are reached and kept
    // Program settings.
    QString outputDirectory; // output directory, ending in "/"
    bool genOnlyInc = true;
    bool useFTP = false;
    QString FTPServer;
    QString FTPPath;
    QString FTPUser;
    QString FTPPassword; // plain; scrambled only in the settings file
    TransferProtocol FTPProtocol = TransferProtocol::Ftp;
    QString FTPPort; // as typed; empty: the protocol's default
    // Main window.
    int width = 807;
    int height = 444;
    int top = 0;
    int left = 0;
    // Widths of the question grid's columns as the user set them, question
    // first; empty: the program's default (the key is then not written).
    QList<int> gridColumnWidths;

    // The five sizes held within their ranges, as the spin boxes hold them.
    void clampSizes();
    bool operator==(const QuizSettings &) const = default;
};

// A number written into the style sheet or the settings file: rounded to the
// nearest integer, a tie to the even neighbour.
long long roundHalfEven(double v);

} // namespace velbo
