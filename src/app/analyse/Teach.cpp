#include "app/analyse/Teach.h"

#include <charconv>
#include <filesystem>
#include <optional>

#include "app/analyse/Analyse.h"
#include "app/analyse/AnalyseImage.h"
#include "app/analyse/LookCheck.h"
#include "game/Look.h"
#include "game/LookFolder.h"
#include "game/LookPictures.h"
#include "game/LookTeaching.h"

namespace {
constexpr int ExitDone = 0;
constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;
constexpr int ExitReadsWrong = 3;

const char* const Usage =
    "usage: zentaro --teach LOOK --from PICTURE --screen KIND --origin X,Y [--picture ID[=X,Y]]...\n"
    "               [--number NAME=DIGITS]...\n"
    "  LOOK     a look's name (kept in the looks folder) or its folder\n"
    "  KIND     board, bonus, question, end, start or next (or 1 to 6)\n"
    "  X,Y      the centre of the screen's anchor, and of each picture, in the picture's pixels\n"
    "  ID       a picture of that screen; an anchor without a place is at the origin\n"
    "  NAME     choice or layout (board), score or tokens (end)\n";

// The arguments as typed, before anything is known about screens or pictures. The origin is
// optional so that a given 0,0 differs from none; a picture without a place waits for RunTeach to
// decide whether it may stand at the origin.
struct TeachArgs {
    std::string look, from, screen;
    std::optional<Point> origin;
    std::vector<std::pair<int, std::optional<Point>>> pictures;
    std::vector<std::pair<std::string, std::string>> numbers;
};

// The whole text must be the number: "12x", "+5", " 5" and a value beyond 32 bits are all refused,
// since from_chars must succeed and stop exactly at the end.
bool ParseInt(std::string_view text, std::int32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

// Splits at the first comma, so "10,20" gives x 10 and y 20, while "10,20,30" fails because
// "20,30" is not one number. On failure `p` may already hold the new x; callers must not use it.
bool ParsePoint(std::string_view text, Point& p) {
    const std::size_t comma = text.find(',');
    return comma != text.npos && ParseInt(text.substr(0, comma), p.x) &&
           ParseInt(text.substr(comma + 1), p.y);
}

bool ParseArgs(const std::vector<std::string>& args, TeachArgs& out, std::string& why) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            why = option + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        if (option == "--teach") {
            out.look = value;
        } else if (option == "--from") {
            out.from = value;
        } else if (option == "--screen") {
            out.screen = value;
        } else if (option == "--origin") {
            Point p;
            if (!ParsePoint(value, p)) {
                why = "--origin is X,Y";
                return false;
            }
            out.origin = p;
        } else if (option == "--picture") {
            const std::size_t equals = value.find('=');
            std::int32_t id = 0;
            Point p;
            // Without '=' the position is npos and substr takes the whole text as the ID.
            // "7=10,20" gives picture 7 at 10,20; "7" gives picture 7 with no place.
            if (!ParseInt(std::string_view(value).substr(0, equals), id) ||
                (equals != value.npos && !ParsePoint(std::string_view(value).substr(equals + 1), p))) {
                why = "--picture is ID or ID=X,Y";
                return false;
            }
            out.pictures.emplace_back(id, equals == value.npos ? std::nullopt : std::optional<Point>(p));
        } else if (option == "--number") {
            const std::size_t equals = value.find('=');
            if (equals == value.npos) {
                why = "--number is NAME=DIGITS";
                return false;
            }
            // Neither the name nor the digits are judged here; they reach TeachScreen as typed,
            // split at the first '='.
            out.numbers.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else {
            why = "unknown option " + option;
            return false;
        }
    }
    if (out.look.empty() || out.from.empty() || out.screen.empty() || !out.origin) {
        why = "--teach, --from, --screen and --origin are all needed";
        return false;
    }
    return true;
}

}  // namespace

int RunTeach(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TeachArgs given;
    std::string why;
    if (!ParseArgs(args, given, why)) {
        err << "zentaro: " << why << '\n' << Usage;
        return ExitUsage;
    }
    const std::string folder = LookFolderOf(given.look);
    if (folder.empty()) {
        err << "zentaro: the built-in look is Zentaro's own and cannot be taught; name a look of yours\n";
        return ExitUsage;
    }
    TaughtScreen screen;
    screen.screenKind = ScreenKindNamed(given.screen.c_str());
    if (screen.screenKind == ScreenKind::NotFound) {
        err << "zentaro: no screen is called " << given.screen << '\n' << Usage;
        return ExitUsage;
    }
    if (!LoadPicture(given.from, screen.window, why)) {
        err << "zentaro: cannot read picture " << given.from << ": " << why << '\n';
        return ExitUsage;
    }
    screen.origin = *given.origin;
    screen.when = TeachingTime();
    std::vector<std::string> refused;
    for (const auto& [id, place] : given.pictures) {
        const LookPicture* picture = FindLookPicture(id);
        const bool anchor =
            picture && (picture->role == PictureRole::Anchor || picture->role == PictureRole::Edge);
        if (!place && !anchor) {
            refused.push_back("picture " + std::to_string(id) + " needs a place: --picture " +
                              std::to_string(id) + "=X,Y");
            continue;
        }
        screen.places[id] = place.value_or(screen.origin);
    }
    for (const auto& [name, digits] : given.numbers) screen.numbers[name] = digits;

    std::vector<std::string> problems;
    Look look;
    std::error_code error;
    if (const std::string refusal = LookFolderRefusal(folder); !refusal.empty()) {
        refused.push_back(refusal);
    } else if (std::filesystem::exists(folder, error) || error) {
        look = ReadLookFolder(folder, problems);
    }
    for (const std::string& problem : problems) refused.push_back("the look as it is: " + problem);

    std::vector<std::string> taught;
    TeachScreen(screen, look, taught, refused);
    for (const std::string& line : taught) out << "cut: " << line << '\n';
    if (!refused.empty()) {
        for (const std::string& line : refused) err << "zentaro: refused: " << line << '\n';
        err << "zentaro: nothing was saved\n";
        return ExitRefused;
    }
    if (!WriteLookFolder(look, folder, why)) {
        err << "zentaro: the look could not be saved in " << folder << ": " << why << '\n';
        return ExitRefused;
    }
    out << "saved: " << folder << " (" << look.pictures.size() << " pictures, " << look.digits.size()
        << " digits)\n";
    const LookCheck check = CheckTaughtScreen(screen, look);
    out << "read with the look:\n" << CheckText(check);
    return check.AllRight() ? ExitDone : ExitReadsWrong;
}
