#include "game/LookFile.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "game/LookPictures.h"
#include "imaging/TemplatePictures.h"
#include "platform/Resources.h"

namespace {
// The leading '#' makes ParseLookFile skip this line when the file is read back.
constexpr const char* LookFileHeader = "# Zentaro look: the pictures are <id>.bmp beside this file.";
// Bounds that no glyph of the readers comes near, so that a damaged file cannot ask for much.
constexpr std::size_t MaxGlyphRows = 128;
constexpr std::size_t MaxRunsPerRow = 256;
constexpr std::int32_t MaxRun = 4096;
constexpr std::size_t MaxDigits = 4096;
constexpr std::size_t MaxWhenLength = 64;

// Keeps empty parts: "a,,b" gives three and an empty text gives one. The parts are views into
// `text`, so the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool Number(std::string_view text, std::int32_t& value) {
    // Nine digits reach at most 999999999, which fits an std::int32_t, so the conversion cannot
    // overflow.
    if (text.empty() || text.size() > 9) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end is compared too: "12x"
    // is refused instead of read as 12.
    return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

// "2,3,1/0,6" becomes the rows {2,3,1} and {0,6}. An empty item or row fails because Number
// refuses empty text. On failure `runs` may already hold the earlier rows, so the caller must drop
// it.
bool ParseRuns(std::string_view text, GlyphRuns& runs) {
    const std::vector<std::string_view> rows = Split(text, '/');
    if (rows.size() > MaxGlyphRows) return false;
    for (const std::string_view row : rows) {
        const std::vector<std::string_view> items = Split(row, ',');
        if (items.size() > MaxRunsPerRow) return false;
        std::vector<std::int32_t> parsed;
        for (const std::string_view item : items) {
            std::int32_t run = 0;
            if (!Number(item, run) || run > MaxRun) return false;
            parsed.push_back(run);
        }
        runs.push_back(std::move(parsed));
    }
    return true;
}

std::string RunsText(const GlyphRuns& runs) {
    std::string text;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (r) text += '/';
        for (std::size_t i = 0; i < runs[r].size(); ++i) {
            if (i) text += ',';
            text += std::to_string(runs[r][i]);
        }
    }
    return text;
}

// Checks that the text is one printable ASCII word, not that it is a real date. A space would
// split it into two words of the line. Bytes above 0x7f fail whether char is signed or not.
bool ValidWhen(std::string_view when) {
    return !when.empty() && when.size() <= MaxWhenLength &&
           std::all_of(when.begin(), when.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// Why a line cannot be taken, or empty when it was taken into `look`.
std::string TakeLine(std::string_view line, Look& look) {
    std::vector<std::string_view> words;
    for (const std::string_view word : Split(line, ' ')) {
        if (!word.empty()) words.push_back(word);
    }
    if (words.empty()) return {};
    if (words[0] == "picture") {
        std::int32_t id = 0;
        if (words.size() != 3 || !Number(words[1], id) || !ValidWhen(words[2]))
            return "a picture line is \"picture ID WHEN\"";
        if (!FindLookPicture(id))
            return "picture " + std::string(words[1]) + " is none the reader searches for";
        look.pictureTaught[id] = std::string(words[2]);
        return {};
    }
    if (words[0] == "digit") {
        LookDigit digit;
        std::int32_t set = 0;
        if (words.size() != 5 || !Number(words[1], set) || words[2].size() != 1 || !ValidWhen(words[3]))
            return "a digit line is \"digit SET CHARACTER WHEN RUNS\"";
        digit.glyphSet = GlyphSetIdOf(set);
        if (!IsReaderGlyphSet(digit.glyphSet))
            return "glyph set " + std::string(words[1]) + " is no reader's";
        digit.character = words[2][0];
        if (digit.character < '0' || digit.character > '9') return "a digit is 0 to 9";
        if (!ParseRuns(words[4], digit.runs)) return "the runs are not rows of numbers";
        if (look.digits.size() >= MaxDigits) return "more digits than any look needs";
        digit.taught = std::string(words[3]);
        look.digits.push_back(std::move(digit));
        return {};
    }
    std::string word(words[0].substr(0, 20));
    for (char& c : word) {
        if (c <= ' ' || c >= 0x7f) c = '?';
    }
    return "\"" + word + "\" is neither picture nor digit";
}
}  // namespace

bool IsLookEntry(const std::string& name) {
    if (name == LookFileName) return true;
    // "12.bmp" has its dot at 2. A name of four characters or fewer leaves 0, which the return
    // below refuses, so a bare ".bmp" is no entry.
    const std::size_t dot = name.size() > 4 ? name.size() - 4 : 0;
    std::int32_t id = 0;
    // Converting the number back refuses names such as "007.bmp": the folder reader opens 7.bmp
    // and would not find that file.
    return dot && name.compare(dot, 4, ".bmp") == 0 && Number(std::string_view(name).substr(0, dot), id) &&
           std::to_string(id) == name.substr(0, dot) && FindLookPicture(id);
}

std::string LookPictureProblem(int id, std::string_view bytes, std::uint64_t size, Bitmap& picture) {
    const Bitmap builtIn = BuiltInTemplate(id);
    // `picture` is filled before its size is compared, so a caller must ignore it when a problem
    // is returned.
    if (size <= LookPictureLimit)
        picture = DecodeBmp(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (size > LookPictureLimit || picture.IsNull())
        return "not an uncompressed 24-bit BMP picture, or cut short";
    if (picture.width != builtIn.width || picture.height != builtIn.height)
        return std::to_string(picture.width) + " × " + std::to_string(picture.height) + " pixels, where " +
               std::to_string(builtIn.width) + " × " + std::to_string(builtIn.height) + " are needed";
    return {};
}

std::string FormatLookFile(const Look& look) {
    std::ostringstream text;
    text << LookFileHeader << '\n';
    for (const auto& [id, when] : look.pictureTaught) {
        if (look.pictures.count(id)) text << "picture " << id << ' ' << when << '\n';
    }
    for (const LookDigit& d : look.digits)
        text << "digit " << ToNumber(d.glyphSet) << ' ' << d.character << ' ' << d.taught << ' '
             << RunsText(d.runs) << '\n';
    return text.str();
}

bool ParseLookFile(std::string_view text, Look& look, std::string& why) {
    // Lines are taken into a copy, and only the digits and dates are moved over once every line
    // has passed. A bad last line therefore leaves `look` as it was, including pictures loaded
    // before.
    Look read = look;
    read.digits.clear();
    read.pictureTaught.clear();
    std::size_t number = 0;
    for (std::string_view line : Split(text, '\n')) {
        // Counted before blank and comment lines are skipped, so the number in `why` matches what
        // an editor shows.
        ++number;
        // Takes off the carriage return of a file saved with Windows line ends, which would
        // otherwise end up in the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::string problem = TakeLine(line, read);
        if (!problem.empty()) {
            why = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    look.digits = std::move(read.digits);
    look.pictureTaught = std::move(read.pictureTaught);
    return true;
}
