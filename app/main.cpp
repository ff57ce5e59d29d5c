// velbo-generator: the desktop program. It works in the current working
// directory, where its question file "fragen.txt" and its settings file
// "Velbo.ini" live.
#include "app/Startup.h"
#include "app/MainWindow.h"
#include "app/VelboApplication.h"
#include "tools/ProgramInfo.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // Answered before anything needs a display, so that it works on any terminal.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("velbo-generator %s\n", velbo::ProgramVersion.toLatin1().constData());
        return 0;
    }
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (const std::optional<QString> message = velbo::missingDisplayMessage(environment)) {
        std::fprintf(stderr, "%s\n", message->toLocal8Bit().constData());
        return 1;
    }
    velbo::VelboApplication app(argc, argv);
    velbo::MainWindow window;
    velbo::armDeveloperModes(window, environment);
    window.show();
    return app.exec();
}
