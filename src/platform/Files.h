#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Files the program reads and writes on the user's behalf. Only regular files are
// read (a FIFO or device named by mistake never blocks or floods the program), and
// a file is replaced only when its new contents are complete.

// Opens a regular file for reading without blocking on the way; -1 with the reason
// in `why` for a missing file, a directory or anything that is not a regular file.
// The caller closes the descriptor.
int OpenRegularFile(const std::string& path, std::string& why);

struct FileRead {
    bool ok = false;
    std::string bytes;       // at most the bound asked for
    std::uint64_t size = 0;  // the whole file's size
    std::string why;         // when not ok
};
// Up to `maxBytes` of a regular file from its start.
FileRead ReadRegularFile(const std::string& path, std::uint64_t maxBytes);

// Writes `bytes` to a new file beside the destination and renames it over the
// destination once every byte is on disk. A symbolic link is written through to its
// target. A destination that is not a regular file, or that the user may not write
// (no write permission for anybody counts as read-only, for root too), is left
// alone. An existing file keeps its permissions and, where allowed, its owner.
// On failure nothing at the destination changes and `why` says what went wrong.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& why);

// A new, empty folder beside `folder` (made when missing, with its parents) to fill and then
// put in its place with ReplaceFolder; empty with the reason in `why` when it cannot be made.
std::string MakeFolderBeside(const std::string& folder, std::string& why);
// Puts the folder `fresh` in the place of `folder` in one step. Of what `folder` held, only the
// entries `own` claims (by name) are replaced and removed: every other entry is moved into `fresh`
// first, so that it stays where it was. The folder keeps its permissions and, where allowed, its
// owner; with no folder there yet, `fresh` takes its name and the permissions a new folder gets.
// On failure `folder` stays as it was, with all it held, `fresh` is removed and `why` says what
// went wrong (should an entry not come back, `fresh` stays with it, and `why` names both).
bool ReplaceFolder(const std::string& fresh, const std::string& folder,
                   const std::function<bool(const std::string& name)>& own, std::string& why);
