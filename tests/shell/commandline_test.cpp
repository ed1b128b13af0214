// The command lines of kelmar and vzip: what each argument means, and the answers on the terminal
// with their exit codes, given without a display.
#include "shell/commandline.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmar {
namespace {

using Action = KelmarCommandLine::Action;

TEST(KelmarCommandLine, ArgumentsAndOptions)
{
    // The parser asks this function instead of the disk, so the table does not depend on the
    // machine. Just these two names count as directories.
    const auto isDirectory = [](const std::string& arg) { return arg == "/home" || arg == "c:\\work"; };
    struct Case {
        std::vector<std::string> args;
        // The first option that settles the matter wins: "--version --bogus" shows the version,
        // while "--bogus --help" is wrong.
        Action action;
        // Files named before the deciding option are kept. After "--" everything is a file, even
        // "--help", and so is a lone "-". Qt's own options drop out together with their value, as
        // "-style Fusion" does.
        std::vector<std::string> files;
        bool fileManager;
        // A separate argument is taken as the directory only if it is one, so in "--file-manager
        // a.zip" the archive stays a file. After "=" the text is taken unasked: "/srv" is accepted
        // though isDirectory denies it.
        std::string directory;
        std::string wrong;
    } cases[] = {
        {{}, Action::Run, {}, false, "", ""},
        {{"a.zip", "b c.zip", "d.exe"}, Action::Run, {"a.zip", "b c.zip", "d.exe"}, false, "", ""},
        {{"--file-manager"}, Action::Run, {}, true, "", ""},
        {{"--file-manager", "/home", "a.zip"}, Action::Run, {"a.zip"}, true, "/home", ""},
        {{"--file-manager", "a.zip"}, Action::Run, {"a.zip"}, true, "", ""},
        {{"a.zip", "--file-manager", "c:\\work"}, Action::Run, {"a.zip"}, true, "c:\\work", ""},
        {{"--file-manager=/srv"}, Action::Run, {}, true, "/srv", ""},
        {{"--", "--help", "-x.zip"}, Action::Run, {"--help", "-x.zip"}, false, "", ""},
        {{"-", "a.zip"}, Action::Run, {"-", "a.zip"}, false, "", ""},
        {{"-style", "Fusion", "a.zip", "--platform", "xcb", "-reverse", "-display=:1"},
         Action::Run,
         {"a.zip"},
         false,
         "",
         ""},
        {{"a.zip", "--help"}, Action::ShowHelp, {"a.zip"}, false, "", ""},
        {{"-h"}, Action::ShowHelp, {}, false, "", ""},
        {{"--version", "--bogus"}, Action::ShowVersion, {}, false, "", ""},
        {{"a.zip", "--bogus", "--help"}, Action::Wrong, {"a.zip"}, false, "", "--bogus"},
        {{"-v"}, Action::Wrong, {}, false, "", "-v"},
    };
    for (const Case& c : cases) {
        // The joined arguments name the failing row in the message, since the loop gives no other
        // hint.
        std::string joined;
        for (const std::string& arg : c.args) joined += arg + " ";
        const KelmarCommandLine line = ParseKelmarCommandLine(c.args, isDirectory);
        EXPECT_EQ(line.action, c.action) << joined;
        EXPECT_EQ(line.files, c.files) << joined;
        EXPECT_EQ(line.fileManager, c.fileManager) << joined;
        EXPECT_EQ(line.fileManagerDirectory, c.directory) << joined;
        EXPECT_EQ(line.wrongOption, c.wrong) << joined;
    }
}

// The exit code of -1 stands for a run that did not start or finish in time; the tests expect 0 or
// a specific error code, so such a run fails them.
struct Answer {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program without a display or a platform plugin to fall back on.
Answer RunWithoutDisplay(const char* program, const QStringList& arguments)
{
    QProcess process;
    // Starts from the full environment so that library paths survive, then takes out what could
    // lead Qt to a display. The HOME that does not exist keeps the user's own settings out of the
    // run.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
    process.setProcessEnvironment(env);
    process.start(QString::fromLatin1(program), arguments);
    // False covers both a program that could not be started and one still running after 20
    // seconds, for instance because it opened a window instead of answering. It is killed and
    // waited for, so no process is left behind.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Requested answers go to standard output with exit code 0, and a wrong option goes to standard
// error with its own code. The other stream must be empty, so that scripts can tell the two apart.
TEST(KelmarCommandLine, HelpVersionAndAWrongOptionAreAnsweredWithoutADisplay)
{
    const Answer help = RunWithoutDisplay(KELMAR_PROGRAM, {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: kelmar [FILE]..."))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--file-manager [DIR]")));
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

    const Answer version = RunWithoutDisplay(KELMAR_PROGRAM, {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("Kelmar Version 1.2\n"));

    // The valid file in front must not start the program: the unknown option behind it ends the
    // run before a window is needed.
    const Answer wrong = RunWithoutDisplay(KELMAR_PROGRAM, {QStringLiteral("a.zip"), QStringLiteral("--frobnicate")});
    EXPECT_EQ(wrong.exitCode, kExitWrongCommandLine);
    EXPECT_TRUE(wrong.out.isEmpty());
    EXPECT_EQ(wrong.err,
              QStringLiteral("kelmar: unknown option --frobnicate\nTry \"kelmar --help\" for more information.\n"));
}

TEST(VzipCommandLine, HelpVersionAndAWrongCommand)
{
    for (const char* option : {"--help", "-h"}) {
        const Answer help = RunWithoutDisplay(VZIP_PROGRAM, {QString::fromLatin1(option)});
        EXPECT_EQ(help.exitCode, 0) << option;
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: vzip a "))) << option;
        EXPECT_TRUE(help.err.isEmpty()) << option;
    }
    const Answer version = RunWithoutDisplay(VZIP_PROGRAM, {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("vzip 1.2 (Kelmar)\n"));

    // No command at all, an unknown command, and a known one without its archive. The three get
    // the same usage text as --help, but on standard error and with exit code 16.
    for (const QStringList& wrong :
         {QStringList{}, QStringList{QStringLiteral("q"), QStringLiteral("a.zip")}, QStringList{QStringLiteral("l")}}) {
        const Answer usage = RunWithoutDisplay(VZIP_PROGRAM, wrong);
        EXPECT_EQ(usage.exitCode, 16) << wrong.join(' ').toStdString();
        EXPECT_TRUE(usage.out.isEmpty());
        EXPECT_TRUE(usage.err.startsWith(QStringLiteral("usage: vzip a ")));
    }
}

}  // namespace
}  // namespace kelmar
