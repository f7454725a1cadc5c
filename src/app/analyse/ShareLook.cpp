/*
 * Carries out the two commands that pass a look around as one file. The arguments are gathered
 * into four strings, and the set given must match one command exactly. The look's name is then
 * turned into its folder before any exporting or importing starts, so usage errors end first. Both
 * commands leave the reason for a refusal in `why`, and RunShareLook does the printing and picks
 * the exit code.
 */
#include "app/analyse/ShareLook.h"

#include "game/Look.h"
#include "game/LookFolder.h"
#include "game/LookShare.h"

namespace {
constexpr int ExitDone = 0;
constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;

const char* const Usage =
    "usage: zentaro --export-look LOOK --to FILE\n"
    "       zentaro --import-look FILE --as LOOK\n"
    "  LOOK     a look's name (kept in the looks folder) or its folder\n"
    "  FILE     a shared look, one file (name it NAME.zlook)\n";

std::string Counted(const Look& look) {
    return std::to_string(look.pictures.size()) + " pictures, " + std::to_string(look.digits.size()) +
           " digits";
}
}  // namespace

int RunShareLook(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string exported, imported, to, as;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Tested before the option's name is looked at, so an unknown option standing last is
        // reported as lacking a value. Refusing empty values lets an empty string mean "not given"
        // further down.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            err << "zentaro: " << option << " needs a value\n" << Usage;
            return ExitUsage;
        }
        const std::string& value = args[++i];
        std::string* slot = option == "--export-look"   ? &exported
                            : option == "--import-look" ? &imported
                            : option == "--to"          ? &to
                            : option == "--as"          ? &as
                                                        : nullptr;
        if (!slot) {
            err << "zentaro: unknown option " << option << '\n' << Usage;
            return ExitUsage;
        }
        *slot = value;
    }
    // All four strings take part, so a stray option spoils the command: --export-look A --to F
    // --as B makes both flags false.
    const bool exporting = !exported.empty() && !to.empty() && imported.empty() && as.empty();
    const bool importing = !imported.empty() && !as.empty() && exported.empty() && to.empty();
    if (!exporting && !importing) {
        err << "zentaro: --export-look needs --to, --import-look needs --as, one of them at a time\n"
            << Usage;
        return ExitUsage;
    }
    // The look is the source of an export but the target of an import, hence `as` there.
    const std::string folder = LookFolderOf(exporting ? exported : as);
    if (folder.empty()) {
        err << "zentaro: the built-in look is Zentaro's own" << (exporting ? "" : " and cannot be replaced")
            << "; name a look of yours\n";
        return ExitUsage;
    }
    std::string why;
    if (exporting) {
        if (!ExportLookFolder(folder, to, why)) {
            err << "zentaro: refused: " << why << "\nzentaro: nothing was exported\n";
            return ExitRefused;
        }
        out << "exported: " << folder << " to " << to << '\n';
        return ExitDone;
    }
    Look look;
    if (!ImportLook(imported, folder, look, why)) {
        err << "zentaro: refused: " << why << "\nzentaro: nothing was imported\n";
        return ExitRefused;
    }
    out << "imported: " << imported << " as " << folder << " (" << Counted(look) << ")\n";
    return ExitDone;
}
