#include "config/Profile.h"

#include <cctype>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/Files.h"

namespace {

// Counted in bytes, after Unquote has taken the quotes off.
constexpr std::size_t MaxValueLength = 32766;

// Text of blanks alone gives an empty view. The result points into the caller's text, so that text
// must outlive it.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be. Bytes are compared one by one, so in UTF-8 names the letters beyond ASCII are
        // not folded as characters.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (std::tolower(ca) != std::tolower(cb)) return false;
    }
    return true;
}

// "[name]" → name; nothing for any other line.
bool SectionName(std::string_view line, std::string_view& name) {
    const std::string_view t = Trim(line);
    // Anything after the first ']' is ignored: "[ a ] x" names the section "a". "[a" without a
    // bracket to close it is no section line.
    if (t.size() < 2 || t.front() != '[') return false;
    const auto close = t.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// "key=value" → key and value (both trimmed); comment lines are not keys.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view t = Trim(line);
    // The '[' test keeps a line like "[a=b" from passing as a key, though it is no section either.
    if (t.empty() || t.front() == ';' || t.front() == '[') return false;
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    // The first '=' splits the line, so a value may hold more of them: "k = a=b" gives "k" and
    // "a=b".
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// Characters, not a string_view: a checked build keeps a string_view constant, a pointer, in
// writable data.
constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

// The lines without their endings, plus what WithProfileValue needs to put the text together
// again. The defaults describe an empty text: no mark, "\n" endings and a final newline.
struct FileLines {
    std::vector<std::string> lines;
    bool byteOrderMark = false;
    bool crlf = false;
    bool finalNewline = true;
};

FileLines SplitLines(std::string_view text) {
    FileLines out;
    if (text.starts_with(ByteOrderMark)) {
        out.byteOrderMark = true;
        text.remove_prefix(sizeof ByteOrderMark - 1);
    }
    out.crlf = text.find("\r\n") != std::string_view::npos;
    out.finalNewline = text.empty() || text.back() == '\n';
    std::size_t start = 0;
    while (start < text.size()) {
        auto nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        std::string line(text.substr(start, nl - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.lines.push_back(std::move(line));
        start = nl + 1;
    }
    return out;
}

// The text of the file; nothing (and why) for a missing file or one that is not a
// regular file. `whole` tells whether all of it was read.
std::optional<std::string> ReadText(const std::string& path, bool& whole, std::string& why) {
    FileRead file = ReadRegularFile(path, ProfileReadLimit);
    if (!file.ok) {
        why = file.why;
        return std::nullopt;
    }
    // `size` is compared rather than the bytes received, since at most ProfileReadLimit bytes are
    // asked for.
    whole = file.size <= ProfileReadLimit;
    if (!whole) {
        // A line cut in two is not read at all.
        const auto lastNewline = file.bytes.rfind('\n');
        // Keeps everything up to and including the last newline; a first line longer than the
        // limit leaves nothing.
        file.bytes.resize(lastNewline == std::string::npos ? 0 : lastNewline + 1);
        DebugLog("%s: read the first %zu of %llu bytes; the rest is ignored", path.c_str(), file.bytes.size(),
                 static_cast<unsigned long long>(file.size));
    }
    return std::move(file.bytes);
}

std::string Unquote(std::string_view v) {
    // One matching pair is removed: "'a b'" loses its quotes, while a lone quote or a mixed pair
    // stays as it is.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v.substr(0, MaxValueLength));
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view text, const std::string& section,
                                            const std::string& key) {
    const FileLines file = SplitLines(text);
    bool inSection = false;
    for (const std::string& line : file.lines) {
        std::string_view name;
        if (SectionName(line, name)) {
            // The first section of that name is the one read.
            if (inSection) return std::nullopt;
            // Leaving this false for other sections keeps their keys from matching below. Within
            // the section the first line with the key gives the value.
            inSection = SameName(name, section);
            continue;
        }
        std::string_view k, v;
        if (inSection && KeyLine(line, k, v) && SameName(k, key)) return Unquote(v);
    }
    return std::nullopt;
}

std::string WithProfileValue(std::string_view text, const std::string& section, const std::string& key,
                             const std::string& value) {
    FileLines file = SplitLines(text);
    const std::string newLine = key + "=" + value;

    std::size_t sectionAt = file.lines.size();
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        std::string_view name;
        if (SectionName(file.lines[i], name) && SameName(name, section)) {
            sectionAt = i;
            break;
        }
    }
    if (sectionAt == file.lines.size()) {
        file.lines.push_back("[" + section + "]");
        file.lines.push_back(newLine);
    } else {
        std::size_t lastEntry = sectionAt;  // the section line or its last non-blank line
        bool replaced = false;
        for (std::size_t i = sectionAt + 1; i < file.lines.size(); ++i) {
            std::string_view name, k, v;
            if (SectionName(file.lines[i], name)) break;
            if (KeyLine(file.lines[i], k, v) && SameName(k, key)) {
                file.lines[i] = newLine;
                replaced = true;
                break;
            }
            if (!Trim(file.lines[i]).empty()) lastEntry = i;
        }
        if (!replaced)
            file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), newLine);
    }

    const char* eol = file.crlf ? "\r\n" : "\n";
    std::string out(file.byteOrderMark ? ByteOrderMark : "");
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        out += file.lines[i];
        if (i + 1 < file.lines.size() || file.finalNewline) out += eol;
    }
    return out;
}

std::optional<std::string> ReadProfileString(const std::string& path, const std::string& section,
                                             const std::string& key) {
    bool whole = true;
    std::string why;
    const std::optional<std::string> text = ReadText(path, whole, why);
    if (!text) return std::nullopt;
    return FindProfileValue(*text, section, key);
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    // A line break would end the line early and make the rest lines of their own: a file name
    // may hold one, and what follows it would be read back as other keys and sections.
    for (const std::string* part : {&section, &key, &value}) {
        if (part->find_first_of("\r\n") != std::string::npos) {
            DebugLog("%s: not written: [%s] %s holds a line break", path.c_str(), section.c_str(),
                     key.c_str());
            return false;
        }
    }
    std::string text, why;
    struct stat st {};
    // If stat finds nothing, `text` stays empty and the new file holds just the section and the
    // key.
    if (stat(path.c_str(), &st) == 0) {
        // Something is there but cannot be read whole: leave it alone rather than replace it.
        bool whole = true;
        std::optional<std::string> existing = ReadText(path, whole, why);
        if (!existing || !whole) {
            DebugLog("%s: not written: %s", path.c_str(), existing ? "the file is too long" : why.c_str());
            return false;
        }
        text = std::move(*existing);
    }
    if (!ReplaceFileContents(path, WithProfileValue(text, section, key, value), why)) {
        DebugLog("%s: not written: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}
