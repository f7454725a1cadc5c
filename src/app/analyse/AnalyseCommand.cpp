/*
 * Turns the command line into one analysis: the look option is taken out first, the remaining
 * arguments are checked by position, then the picture is loaded, analysed, printed as JSON and, if
 * asked, saved annotated. Errors and usage go to `err`, which leaves `out` holding nothing but the
 * JSON.
 */
#include "app/analyse/Analyse.h"
#include "app/analyse/AnalyseImage.h"
#include "app/analyse/LookOption.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitAnnotateFailed = 1;
constexpr int ExitUsage = 2;

const char* const Usage = "usage: zentaro --analyse FILE [--annotate OUT.png] [--look NAME|DIR]\n";

// A file or output name that starts with a dash is an option, never a file: `--help`
// asks for the usage, anything else is a mistake. (A file of that name is ./-name.)
bool OptionWhereANameBelongs(const std::vector<std::string>& args, std::ostream& err) {
    // Names sit at the odd positions: in `--analyse a.png --annotate b.png` these are 1 and 3.
    // Empty ones are skipped here, which also keeps front() off an empty string.
    for (std::size_t i = 1; i < args.size(); i += 2) {
        const std::string& arg = args[i];
        if (arg.empty() || arg.front() != '-') continue;
        if (arg != "--help" && arg != "-h") err << "zentaro: unknown option " << arg << '\n';
        err << Usage;
        return true;
    }
    return false;
}

}  // namespace

int RunAnalyse(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args;
    std::optional<std::string> look;
    if (!TakeLookOption(given, args, look)) {
        err << Usage;
        return ExitUsage;
    }
    if (OptionWhereANameBelongs(args, err)) return ExitUsage;
    // The size is tested first, so no index below can run past the end.
    const bool shapeOk = (args.size() == 2 || (args.size() == 4 && args[2] == "--annotate")) &&
                         args[0] == "--analyse" && !args[1].empty() && (args.size() == 2 || !args[3].empty());
    if (!shapeOk) {
        err << Usage;
        return ExitUsage;
    }
    Bitmap picture;
    std::string why;
    if (!LoadPicture(args[1], picture, why)) {
        err << "zentaro: cannot read picture " << args[1] << ": " << why << '\n';
        return ExitUsage;
    }
    const AnalyseResult result = AnalysePicture(picture, LookFor(look, err));
    out << AnalyseJson(result) << '\n';
    // The JSON is already out by now, so exit code 1 still comes with a full result.
    if (args.size() == 4 && !SaveAnnotatedPicture(picture, result, args[3], why)) {
        err << "zentaro: cannot write annotated picture " << args[3] << ": " << why << '\n';
        return ExitAnnotateFailed;
    }
    return ExitDone;
}
