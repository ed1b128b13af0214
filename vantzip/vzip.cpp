// vzip: the engine's command line, for scripts, benchmarks and checks from outside.
//
//   vzip a [-r] [-0..-9] [-j] [-P pw] [-x pattern] [-i pattern] archive paths...
//   vzip l archive
//   vzip x [-d dir] [-o|-n|-u] [-P pw] archive [patterns]
//   vzip t [-P pw] archive
//   vzip d archive patterns...
//   vzip c archive [comment]          (without a comment, it is read from standard input)
//   --literal: every path or name is taken exactly, none is a pattern;
//   --ignore-case: patterns ignore case (names and -x/-i patterns otherwise match exact case).
//
// Paths are host paths; `vzip a` stores them as given, relative to the current directory.
// "*" and "?" in a path or name are wildcards, as for zip and unzip, unless --literal is given.
// `-P -` (or -P as the last argument) reads the password from the terminal without echo (from
// standard input when that is not a terminal); without -P it is taken from VZIP_PASSWORD if set.
// The exit status is the engine's result code; messages go to standard error.

#include "vantzip.h"
#include "zip/format.h"
#include "zip/methods.h"
#include "zip/repair.h"
#include "enginecall.h"
#include "resultcodes.h"

#include "host/drives.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// The caller picks the stream: --help sends this text to standard output and exits with 0, while a
// wrong command line sends it to standard error through usage(), which returns 16.
void printUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: vzip a [-r] [-0..-9] [-j] [-Z method] [-e encryption] [-P pw] [-x pattern] [-i pattern]\n"
                 "              archive paths...\n"
                 "       vzip l [-O codepage] archive\n"
                 "       vzip x [-d dir] [-o|-n|-u] [-P pw] [-O codepage] archive [patterns]\n"
                 "       vzip t [-P pw] [-O codepage] archive\n"
                 "       vzip d archive patterns...\n"
                 "       vzip c archive [comment]\n"
                 "       vzip repair [-P pw] damaged.zip new.zip\n"
                 "options: --literal     paths and names are exact, never patterns\n"
                 "         --ignore-case patterns match without regard to case\n"
                 "         -Z method     deflate (the default), bzip2, lzma, xz, zstd or store\n"
                 "         -e encryption with a password: zipcrypto (the default), aes128, aes192 or aes256\n"
                 "         -O codepage   names that are not UTF-8 are in this code page (CP850, CP866,\n"
                 "                       ISO-8859-1, SHIFT_JIS, GBK, ...) instead of CP437\n"
                 "A password given as -P pw is visible to other users of the system (in the process list);\n"
                 "-P - (or -P last) asks for it without echo, or set it in the environment variable VZIP_PASSWORD.\n"
                 "vzip --help shows this text, vzip --version the version. The manual: man vzip.\n");
}

// A wrong command line: the usage on standard error and the engine's code for bad parameters.
int usage()
{
    printUsage(stderr);
    return 16;
}

// Ask is what holds without -o, -n or -u. extract() turns Always and Newer into command flags; Ask
// and Never set none and are told apart in printMessage().
enum class OverwriteMode { Ask, Always, Never, Newer };

// Filled once by parseOptions() and then handed to one verb. It must outlive the engine call,
// because setProcedures() gives the engine a pointer to overwrite. An empty password means none,
// and args[0] is the archive.
struct Options {
    bool recurse = false;
    bool noPaths = false;
    bool literal = false;
    bool ignoreCase = false;
    int level = 6;
    uint16_t method = 0;
    uint16_t aesStrength = 0;
    std::string codePage;  // of names that are not UTF-8 (-O)
    std::string password;
    std::string include, exclude;
    std::string destination;
    OverwriteMode overwrite = OverwriteMode::Ask;
    std::vector<std::string> args;
};

// A relative path is joined to the current directory before normalising, so "a.zip" in /home/x
// becomes /home/x/a.zip. If the current directory cannot be read, the path counts from the root.
std::string absoluteHost(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return host::NormaliseHostPath(path);
    char buf[PATH_MAX];
    std::string cwd = ::getcwd(buf, sizeof buf) ? buf : "/";
    return host::NormaliseHostPath(cwd + "/" + path);
}

// Reports its own failure, so callers just return 16 without another message. On failure dos keeps
// its former value.
bool toDos(const std::string& hostPath, std::string& dos)
{
    auto d = host::HostToDos(absoluteHost(hostPath));
    if (!d) {
        std::fprintf(stderr, "vzip: %s has no DOS form (no drive maps it, or a name holds a backslash)\n",
                     hostPath.c_str());
        return false;
    }
    dos = *d;
    return true;
}

// One line from standard input; from a terminal after a prompt and without echo.
bool readPassword(std::string& out)
{
    // Piped input gets no prompt and no terminal calls; the first line is the password, and end of
    // input makes this false.
    if (!isatty(0)) return static_cast<bool>(std::getline(std::cin, out));
    std::fprintf(stderr, "Password: ");
    struct termios old {};
    // The old settings are put back only if they were read here; otherwise a zeroed structure
    // would be applied to the terminal.
    bool restore = ::tcgetattr(0, &old) == 0;
    if (restore) {
        struct termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(0, TCSAFLUSH, &quiet);
    }
    bool ok = static_cast<bool>(std::getline(std::cin, out));
    if (restore) ::tcsetattr(0, TCSAFLUSH, &old);
    // With echo off the user's Enter does not show, so the line is ended here.
    std::fprintf(stderr, "\n");
    return ok;
}

// Only a lone "-" leads to reading; any other value is the password itself. An empty value clears
// one taken from the environment.
bool passwordOption(const std::string& value, Options& o)
{
    if (value != "-") {
        o.password = value;
        return true;
    }
    return readPassword(o.password);
}

// An unknown name returns false, which parseOptions() turns into the usage text.
bool methodOption(const std::string& name, Options& o)
{
    auto method = vantzip::zip::methodNamed(name);
    if (!method) return false;
    o.method = *method;
    // Storing also sets the level to 0, the same level that -0 gives.
    if (*method == vantzip::zip::kMethodStored) o.level = 0;
    return true;
}

// The position in the table is the strength passed to the engine, so the order of the names
// matters: "zipcrypto" gives 0, "aes192" gives 2 and "aes256" gives 3.
bool encryptionOption(const std::string& name, Options& o)
{
    static const char* const kNames[] = {"zipcrypto", "aes128", "aes192", "aes256"};
    for (uint16_t strength = 0; strength < 4; ++strength)
        if (name == kNames[strength]) {
            o.aesStrength = strength;
            return true;
        }
    return false;
}

// The engine calls this for its messages and questions; user is the pointer to Options::overwrite
// set by setProcedures(). Kind 8 is handled as a question, and its return value is the answer.
// Other kinds are printed and answered with 1.
int16_t printMessage(int16_t kind, int16_t, int16_t code, int16_t, const char* text, char*, void* user)
{
    auto mode = *static_cast<OverwriteMode*>(user);
    if (kind == 8) {
        // This is where -n takes effect: the question is answered with no before anything is
        // printed.
        if (mode == OverwriteMode::Never) return 7;
        std::fprintf(stderr, "%s [y]es, [n]o, [A]ll, [c]ancel: ", text);
        std::string answer;
        // Without a terminal, or at end of input, the answer is no, so a script does not wait and
        // its standard input is not consumed as answers.
        if (!isatty(0) || !std::getline(std::cin, answer)) return 7;
        // The letters are case sensitive: "y" gives 6, "A" gives 1094 and "c" gives 2. Everything
        // else, such as "n", "a" or an empty line, gives 7 and counts as no.
        return answer == "y" ? 6 : answer == "A" ? 1094 : answer == "c" ? 2 : 7;
    }
    if (kind == 11)
        std::fprintf(stderr, "vzip: %s (%d)\n", text, code);
    else
        std::fprintf(stderr, "vzip: %s\n", text);
    return 1;
}

// Options and names may be mixed in any order; names collect in args. False means a bad option or
// a missing value, and main() then prints the usage.
bool parseOptions(int argc, char** argv, Options& o)
{
    // Read before the arguments, so that a later -P replaces it.
    if (const char* fromEnvironment = std::getenv("VZIP_PASSWORD")) o.password = fromEnvironment;
    // argv[1] is the verb, so options start at 2.
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // see it again. At the end of the line it returns false and leaves i alone.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "-r")
            o.recurse = true;
        else if (a == "--literal")
            o.literal = true;
        else if (a == "--ignore-case")
            o.ignoreCase = true;
        else if (a == "-j")
            o.noPaths = true;
        else if (a.size() == 2 && a[0] == '-' && a[1] >= '0' && a[1] <= '9')
            o.level = a[1] - '0';
        else if (a == "-P") {
            // The preset "-" stays when -P is the last argument, so that form asks for the
            // password just as "-P -" does.
            std::string p = "-";
            if ((i + 1 < argc && !value(p)) || !passwordOption(p, o)) return false;
        } else if (a == "-x") {
            std::string p;
            if (!value(p)) return false;
            // Repeated patterns are joined with a space: -x "*.o" -x "*.tmp" gives "*.o *.tmp".
            o.exclude += (o.exclude.empty() ? "" : " ") + p;
        } else if (a == "-i") {
            std::string p;
            if (!value(p)) return false;
            o.include += (o.include.empty() ? "" : " ") + p;
        } else if (a == "-Z") {
            std::string m;
            if (!value(m) || !methodOption(m, o)) return false;
        } else if (a == "-e") {
            std::string e;
            if (!value(e) || !encryptionOption(e, o)) return false;
        } else if (a == "-d") {
            if (!value(o.destination)) return false;
        } else if (a == "-o")
            o.overwrite = OverwriteMode::Always;
        else if (a == "-n")
            o.overwrite = OverwriteMode::Never;
        else if (a == "-u")
            o.overwrite = OverwriteMode::Newer;
        else if (a == "-O") {
            if (!value(o.codePage)) return false;
        } else if (a == "--") {
            // After "--" the rest are names even when they begin with a dash. This also runs i to
            // argc, which ends the outer loop.
            for (++i; i < argc; ++i) o.args.push_back(argv[i]);
        } else if (a.size() > 1 && a[0] == '-')
            return false;
        else
            o.args.push_back(a);
    }
    return true;
}

// With --literal the name goes through exactItem(), so wildcards in it lose their meaning;
// otherwise it is passed on as typed.
std::string itemOf(const Options& o, const std::string& name)
{
    return o.literal ? vantzip::exactItem(name) : name;
}

std::vector<std::string> entryItems(const Options& o)
{
    std::vector<std::string> items;
    for (std::size_t i = 1; i < o.args.size(); ++i) items.push_back(itemOf(o, o.args[i]));
    return items;
}

// A template because ZIPCMD and UNZIPCMD are separate types that share these three fields.
template <typename Cmd>
void setProcedures(Cmd& cmd, Options& o)
{
    cmd.messageProc = printMessage;
    cmd.messageUserData = &o.overwrite;
    cmd.patternsIgnoreCase = o.ignoreCase ? 1 : 0;
}

int add(Options& o)
{
    if (o.args.size() < 2) return usage();
    vantzip::ZIPCMD cmd;
    cmd.function = vantzip::kZipAdd;
    std::string dos;
    if (!toDos(o.args[0], dos)) return 16;
    cmd.archive = dos;
    for (std::size_t i = 1; i < o.args.size(); ++i) {
        if (!toDos(o.args[i], dos)) return 16;
        cmd.items.push_back(itemOf(o, dos));
    }
    // The current directory is the base that stored names are relative to.
    if (!toDos(".", dos)) return 16;
    cmd.baseDirectory = dos;
    cmd.addMarker = 1;
    cmd.recurse = o.recurse;
    cmd.noPaths = o.noPaths;
    cmd.compressionLevel = uint16_t(o.level);
    cmd.compressionMethod = o.method;
    cmd.aesStrength = o.aesStrength;
    cmd.includeHiddenSystem = 1;
    cmd.includeGiven = !o.include.empty();
    if (cmd.includeGiven) cmd.includeList = o.include;
    cmd.excludeGiven = !o.exclude.empty();
    if (cmd.excludeGiven) cmd.excludeList = o.exclude;
    // The password's length goes with it, and is 0 when there is none.
    cmd.encryption = uint16_t(o.password.size());
    if (!o.password.empty()) cmd.password = o.password;
    setProcedures(cmd, o);
    return vantzip::DZIP(cmd);
}

int removeEntries(Options& o)
{
    if (o.args.size() < 2) return usage();
    vantzip::ZIPCMD cmd;
    cmd.function = vantzip::kZipDelete;
    std::string dos;
    if (!toDos(o.args[0], dos)) return 16;
    cmd.archive = dos;
    cmd.items = entryItems(o);
    setProcedures(cmd, o);
    return vantzip::DZIP(cmd);
}

// Runs the add function with a comment and no items.
int setComment(Options& o)
{
    if (o.args.empty() || o.args.size() > 2) return usage();
    vantzip::ZIPCMD cmd;
    cmd.function = vantzip::kZipAdd;
    std::string dos;
    if (!toDos(o.args[0], dos)) return 16;
    cmd.archive = dos;
    cmd.commentGiven = 1;
    // The count of arguments decides, not the text: an empty second argument is taken as the
    // comment, and standard input is left unread.
    if (o.args.size() == 2) {
        cmd.comment = o.args[1];
    } else {
        // Reads to the end of input, so line breaks, including a final one, become part of the
        // comment.
        cmd.comment = std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    setProcedures(cmd, o);
    return vantzip::DZIP(cmd);
}

// Works in two stages: one call gets the number of entries, then one call per entry fetches its
// details. The calls carry no index, so they depend on running in this order.
int list(Options& o)
{
    if (o.args.size() != 1) return usage();
    vantzip::UNZIPCMD cmd;
    std::string dos;
    if (!toDos(o.args[0], dos)) return 16;
    cmd.function = vantzip::kUnzipCount;
    cmd.archive = dos;
    cmd.nameCodePage = o.codePage;
    setProcedures(cmd, o);
    int code = vantzip::DUNZIP(cmd);
    if (code != 0) return code;
    uint64_t n = cmd.countOrSize;
    for (uint64_t i = 0; i < n; ++i) {
        vantzip::ZIPENTRYINFO info;
        vantzip::UNZIPCMD next;
        next.function = vantzip::kUnzipNextEntry;
        next.archive = dos;
        next.info = &info;
        // These commands get no message procedure; a failure ends the list with the engine's code,
        // after the lines already printed.
        next.quiet = 1;
        next.nameCodePage = o.codePage;
        if ((code = vantzip::DUNZIP(next)) != 0) return code;
        // The columns are the full size, the packed size, the date, a star for an encrypted entry,
        // and the name.
        std::printf("%12llu %12llu  %s %c %s\n", static_cast<unsigned long long>(info.uncompressedSize),
                    static_cast<unsigned long long>(info.compressedSize), info.dateText.c_str(),
                    (info.attributes & vantzip::kEntryEncrypted) ? '*' : ' ', info.name.c_str());
    }
    return 0;
}

// Serves both x and t. Testing differs in setting testOnly and passing an empty destination, so -d
// has no effect on it.
int extract(Options& o, bool testOnly)
{
    if (o.args.empty()) return usage();
    vantzip::UNZIPCMD cmd;
    cmd.function = vantzip::kUnzipExtract;
    cmd.nameCodePage = o.codePage;
    std::string dos;
    if (!toDos(o.args[0], dos)) return 16;
    cmd.archive = dos;
    // The default "*.*" bypasses itemOf(), so it stays a pattern even with --literal.
    if (o.args.size() > 1)
        cmd.items = entryItems(o);
    else
        cmd.items = {"*.*"};
    cmd.recurse = 1;
    cmd.testOnly = testOnly;
    if (!testOnly) {
        if (!toDos(o.destination.empty() ? "." : o.destination, dos)) return 16;
        cmd.destination = dos;
    } else {
        cmd.destination = "";
    }
    // -u sets both flags, -o just the first. With -n neither is set, and printMessage() answers
    // the engine's question with no.
    cmd.overwrite = o.overwrite == OverwriteMode::Always || o.overwrite == OverwriteMode::Newer;
    cmd.onlyNewer = o.overwrite == OverwriteMode::Newer;
    cmd.decryption = uint16_t(o.password.size());
    if (!o.password.empty()) cmd.password = o.password;
    setProcedures(cmd, o);
    return vantzip::DUNZIP(cmd);
}

// Rebuilds a damaged archive into a new one: 0 when every entry found was intact, 3 when some
// were lost, 13 when none was recovered, 18 when the archive cannot be read or the output is it.
int repair(Options& o)
{
    if (o.args.size() != 2) return usage();
    vantzip::zip::RepairOptions options;
    if (!o.password.empty()) options.password = o.password;
    vantzip::zip::RepairReport report;
    // Repair takes absolute host paths, not DOS names, so it also works where no drive maps the
    // files.
    vantzip::zip::ZipError e =
        vantzip::zip::repairArchive(absoluteHost(o.args[0]), absoluteHost(o.args[1]), options, report);
    if (e != vantzip::zip::ZipError::None) {
        std::fprintf(stderr, "vzip: %s cannot be repaired into %s\n", o.args[0].c_str(), o.args[1].c_str());
        return vantzip::zipCodeOf(e);
    }
    for (const auto& name : report.lost) std::printf("lost: %s\n", name.c_str());
    for (const auto& name : report.unchecked) std::printf("kept unchecked (encrypted): %s\n", name.c_str());
    std::printf("recovered %zu entries, lost %zu\n", report.recovered.size(), report.lost.size());
    // Tested before the losses, so a file in which nothing at all was found gives this code and
    // not success.
    if (report.recovered.empty()) return vantzip::kZipMissingOrEmpty;
    return report.lost.empty() ? vantzip::kZipOk : vantzip::kZipStructure;
}

}  // namespace

// --help and --version are handled first because they need no archive. Any verb needs at least one
// more argument, and the verb's result becomes the exit status.
int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        printUsage(stdout);
        return 0;
    }
    if (first == "--version") {
        std::printf("vzip %s (Kelmar)\n", KELMAR_VERSION);
        return 0;
    }
    if (argc < 3) return usage();
    Options o;
    if (!parseOptions(argc, argv, o)) return usage();
    std::string verb = argv[1];
    if (verb == "a") return add(o);
    if (verb == "d") return removeEntries(o);
    if (verb == "c") return setComment(o);
    if (verb == "l") return list(o);
    if (verb == "x") return extract(o, false);
    if (verb == "t") return extract(o, true);
    if (verb == "repair") return repair(o);
    return usage();
}
