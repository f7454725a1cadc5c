#include "app/CommandLine.h"

const char UsageText[] =
    "usage: zentaro [--autoplay] [--trace FILE] [--look NAME|DIR]\n"
    "       zentaro --analyse FILE [--annotate OUT.png] [--look NAME|DIR]\n"
    "       zentaro --teach LOOK --from PICTURE --screen KIND --origin X,Y [--picture ID[=X,Y]]...\n"
    "               [--number NAME=DIGITS]...\n"
    "       zentaro --export-look LOOK --to FILE | --import-look FILE --as LOOK\n"
    "       zentaro --help | --version\n"
    "\n"
    "  --autoplay      start AutoPlay as soon as the game is located\n"
    "  --trace FILE    append one JSON line per monitor, AutoPlay and solver-wait tick\n"
    "                  and per synthesised click to FILE\n"
    "  --look NAME|DIR read the game with a look taught from your screen (its name, or its\n"
    "                  folder); remembered for later starts; \"built-in\" goes back to Zentaro's own\n"
    "  --analyse FILE  read one picture of the game window and print what is seen, as JSON\n"
    "  --teach LOOK    cut the pictures and digits of one screen of the game window's picture\n"
    "                  into a look (a name or a folder), then read the picture with it\n"
    "  --export-look LOOK --to FILE\n"
    "                  write a look as one file, to share it (NAME.zlook)\n"
    "  --import-look FILE --as LOOK\n"
    "                  install a shared look as a look of yours (a name or a folder)\n"
    "  --help          show this text\n"
    "  --version       show the name and version, as the window's caption does\n";

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    // Starts from the defaults, so nothing from an earlier call stays in a reused record; `error`
    // is written only on failure.
    out = CommandLine{};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--autoplay") {
            out.autoPlay = true;
        } else if (a == "--look") {
            // The bound is tested first, so args[i + 1] is not read past the end; an empty value
            // counts as missing.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--look needs the name or folder of a look";
                return false;
            }
            // Stepping i consumes the value: with {"--look", "built-in", "--autoplay"} the name is
            // taken at 1 and the next round reads index 2.
            out.look = args[++i];
        } else if (a == "--trace") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--trace needs a file name";
                return false;
            }
            out.traceFile = args[++i];
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}
