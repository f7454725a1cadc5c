#include "config/Profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMaxValue = 32766;

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (std::tolower(ca) != std::tolower(cb)) return false;
    }
    return true;
}

// "[name]" → name; nothing for any other line.
bool SectionName(std::string_view line, std::string_view& name) {
    const std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const auto close = t.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// "key=value" → key and value (both trimmed); comment lines are not keys.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') return false;
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

struct FileLines {
    std::vector<std::string> lines;
    bool crlf = false;
    bool finalNewline = true;
};

bool ReadLines(const std::string& path, FileLines& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    out.crlf = text.find("\r\n") != std::string::npos;
    out.finalNewline = text.empty() || text.back() == '\n';
    std::size_t start = 0;
    while (start < text.size()) {
        auto nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.lines.push_back(std::move(line));
        start = nl + 1;
    }
    return true;
}

std::string Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v.substr(0, kMaxValue));
}

// Writes beside the file and renames over it, so the old file stays whole
// until the new one is complete.
bool ReplaceFile(const std::string& path, const std::string& text) {
    std::string target = path;
    if (char* real = realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    const std::string tmp = target + ".tmp-" + std::to_string(getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool flushed = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed) {
        std::remove(tmp.c_str());
        return false;
    }
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) chmod(tmp.c_str(), st.st_mode & 07777);
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadProfileString(const std::string& path, const std::string& section,
                                             const std::string& key) {
    FileLines file;
    if (!ReadLines(path, file)) return std::nullopt;
    bool inSection = false;
    for (const std::string& line : file.lines) {
        std::string_view name;
        if (SectionName(line, name)) {
            // The first section of that name is the one read.
            if (inSection) return std::nullopt;
            inSection = SameName(name, section);
            continue;
        }
        std::string_view k, v;
        if (inSection && KeyLine(line, k, v) && SameName(k, key)) return Unquote(v);
    }
    return std::nullopt;
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    FileLines file;
    const bool existed = ReadLines(path, file);
    if (!existed) {
        struct stat st {};
        // Something is there but cannot be read: leave it alone rather than replace it.
        if (stat(path.c_str(), &st) == 0) return false;
    }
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
        if (!replaced) file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), newLine);
    }

    const char* eol = file.crlf ? "\r\n" : "\n";
    std::string text;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        text += file.lines[i];
        if (i + 1 < file.lines.size() || file.finalNewline || !existed) text += eol;
    }
    return ReplaceFile(path, text);
}
