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

// Look of the generated pages ("PHP" section of the settings file).
struct PageLook {
    Color pageBackground = 0xFFFFFFFF;
    Color titleColor = 0xFF000000;
    Color headerColor = 0xFF000000;
    Color questionColor = 0xFF0000FF;
    double pageWidth = 400;
    double titleSize = 24;
    double headerSize = 15;
    double questionSize = 10;
    double questionPadding = 4; // space between the questions
    bool operator==(const PageLook &) const = default;
};

// Where "Auf Server übertragen" uploads to, whatever the protocol.
struct ServerSettings {
    bool uploadEnabled = false;
    QString host;
    QString directory;
    QString user;
    QString password; // plain; scrambled only in the settings file
    TransferProtocol protocol = TransferProtocol::Ftp;
    QString port; // as typed; empty: the protocol's default
    bool operator==(const ServerSettings &) const = default;
};

struct QuizSettings {
    PageLook look;
    QuizOptions options; // shuffling, phones and screen readers
    ResultsSettings results; // where collected results are reached and kept
    // Program settings.
    QString outputDirectory; // output directory, ending in "/"
    bool includeFilesOnly = true; // only the include files, not the page shells
    ServerSettings server;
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
