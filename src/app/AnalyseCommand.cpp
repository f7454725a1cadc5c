/*
 * Checks the arguments, loads the picture, has it analysed and prints the result, stopping at the
 * first failure with a message on `err`. The JSON goes out before the annotated picture is tried,
 * so exit code 1 still comes with a full result.
 */
#include "app/Analyse.h"
#include "app/AnalyseImage.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitAnnotateFailed = 1;
constexpr int ExitUsage = 2;

const char* const Usage = "usage: zentaro --analyse FILE [--annotate OUT.png]\n";

}  // namespace

int RunAnalyse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The size is tested first, so no missing argument is ever indexed.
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
    const AnalyseResult result = AnalysePicture(picture);
    out << AnalyseJson(result) << '\n';
    if (args.size() == 4 && !SaveAnnotatedPicture(picture, result, args[3])) {
        err << "zentaro: cannot write annotated picture " << args[3] << '\n';
        return ExitAnnotateFailed;
    }
    return ExitDone;
}
