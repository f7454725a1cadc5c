#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Private-profile (INI) text files: "[section]" lines and "key=value" lines.
// Section and key names compare without regard to letter case. A UTF-8 byte-order
// mark at the start is not part of the first line. Only a regular file is read,
// and only its first ProfileReadLimit bytes; a longer file is read that far (the
// rest is logged as ignored) and is never rewritten, since that would lose its end.

inline constexpr std::uint64_t ProfileReadLimit = 1u << 20;

// The value, or nothing when the file, section or key is missing. Values longer
// than 32,766 characters are cut.
std::optional<std::string> ReadProfileString(const std::string& path, const std::string& section,
                                             const std::string& key);
// Replaces the key's value in place, or adds the key at the end of its section,
// or the section with the key at the end of the file; creates the file. Every
// other line stays as it was. The file is replaced atomically, so a failed write
// loses nothing. A section, key or value with a line break is not written. Answers whether
// the file was written.
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);

// The same on the file's text, as read.
std::optional<std::string> FindProfileValue(std::string_view text, const std::string& section,
                                            const std::string& key);
// The file's text with the key written as WriteProfileString writes it; the text of
// a missing file is empty.
std::string WithProfileValue(std::string_view text, const std::string& section, const std::string& key,
                             const std::string& value);
