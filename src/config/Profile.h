#pragma once
#include <optional>
#include <string>

// Private-profile (INI) text files: "[section]" lines and "key=value" lines.
// Section and key names compare without regard to letter case.

// The value, or nothing when the file, section or key is missing. Values longer
// than 32,766 characters are cut.
std::optional<std::string> ReadProfileString(const std::string& path, const std::string& section,
                                             const std::string& key);
// Replaces the key's value in place, or adds the key at the end of its section,
// or the section with the key at the end of the file; creates the file. Every
// other line stays as it was. The file is replaced atomically, so a failed write
// loses nothing. Answers whether the file was written.
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);
