#pragma once
#include <string>
#include <vector>

#include "game/Look.h"

// A user look as a folder of the user's data: read, written, and found by its name.

// Reads a look folder. What cannot be used (a missing or unreadable folder, a picture that is no
// BMP, is cut short or has the wrong size, a look file that cannot be read) is left out, and for
// each a message naming the file goes to `problems`; the built-in look stands in for it.
Look ReadLookFolder(const std::string& folder, std::vector<std::string>& problems);
// Why no look may be saved in `folder`, or empty when one may: when it is missing, empty or a look
// already (it holds look.txt, or nothing but pictures <id>.bmp). Any other folder is the player's.
std::string LookFolderRefusal(const std::string& folder);
// Writes the look as the folder, replacing its own files (the look file and its pictures) in one
// step; whatever else the folder holds stays where it is. A folder LookFolderRefusal refuses is
// left alone. On failure the previous folder stays whole and `why` says what went wrong.
bool WriteLookFolder(const Look& look, const std::string& folder, std::string& why);

// Where the user's looks are kept: "looks" in the user's data folder.
std::string LooksFolder();
// The folder of a look named by the player: a name alone is a folder of LooksFolder(), anything
// with a '/' a folder of its own (relative to the working folder). Empty for the built-in look
// ("" or "built-in").
std::string LookFolderOf(const std::string& nameOrFolder);
