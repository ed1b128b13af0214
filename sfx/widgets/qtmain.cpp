// sfx: the self-extractor. With a display and no options it opens its window; the options run it
// headless, and without a display it prints its usage.

#include "sfx/headless.h"
#include "sfx/selfpath.h"
#include "sfx/widgets/stubwindow.h"

#include <QApplication>
#include <QPalette>

#include <iostream>
#include <unistd.h>

namespace {

// The look of the Windows 3.1 program: the built-in "Windows" style on light grey.
void SetLook(QApplication& app)
{
    QApplication::setStyle("Windows");
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    palette.setColor(QPalette::Button, QColor(192, 192, 192));
    palette.setColor(QPalette::WindowText, Qt::black);
    app.setPalette(palette);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace kelmar::sfx;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedCommandLine parsed = ParseCommandLine(args);
    const bool window = parsed.command && parsed.command->action == StubAction::Window;
    if (!window || !HasDisplay(CurrentDisplayEnvironment())) {
        Terminal terminal{std::cin, std::cout, std::cerr, ::isatty(0) == 1};
        return RunWithoutWindow(parsed, argv[0], terminal);
    }
    QApplication app(argc, argv);
    SetLook(app);
    SfxArchive archive(OwnProgramPath());
    StubWindow stub(archive, ProposedDestination());
    stub.show();
    const int status = app.exec();
    return stub.LastOutcome() ? ExitCodeOf(*stub.LastOutcome()) : status;
}
