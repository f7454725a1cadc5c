#pragma once
#include <string>
#include <string_view>

#include "game/Look.h"

// A look shared as one file (`.zlook`), to pass from one player to another. It holds a look
// folder's own files, each whole:
//
//   Zentaro look 1\n           the kind of file and its version
//   NAME SIZE\n                for each file: its name and its size in bytes,
//   SIZE bytes\n               then its bytes and a line end
//   ...
//   end\n                      nothing follows
//
// NAME is look.txt or <id>.bmp, each at most once, as a look folder holds them (see Look.h).
// A file is taken whole or not at all: with every size in bounds, every name one of those, every
// picture a BMP of its size and the look file readable, or it is refused with the reason.

// The most a shared look may be. It holds no more files than a look folder: its look file and
// every picture.
constexpr std::uint64_t SharedLookLimit = 4u << 20;

// The shared file of a look: its look file, then its pictures by id.
std::string FormatSharedLook(const Look& look);
// Reads a shared look's bytes into `look`. False when anything in it is refused: `look` is then
// unchanged and `why` says what is wrong, naming the file inside where there is one.
bool ParseSharedLook(std::string_view bytes, Look& look, std::string& why);

// Writes the look as a shared file in one step (see ReplaceFileContents).
bool WriteSharedLook(const Look& look, const std::string& file, std::string& why);
// Reads a shared file, no more than SharedLookLimit of it, into `look` as ParseSharedLook does.
bool ReadSharedLook(const std::string& file, Look& look, std::string& why);

// Shares the look of a folder: refused, with nothing written, when any of its files cannot be
// used (ReadLookFolder's problems), or when the folder is no look.
bool ExportLookFolder(const std::string& folder, const std::string& file, std::string& why);
// Installs a shared file as the look folder `folder`, as a save does (WriteLookFolder: made
// beside it and put in its place in one step, over a look or in a new or empty folder only).
// On refusal nothing is installed and `why` says why; `look` is what was installed.
bool ImportLook(const std::string& file, const std::string& folder, Look& look, std::string& why);
