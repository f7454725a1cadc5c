#pragma once
#include <ostream>
#include <string>
#include <vector>

// `--export-look LOOK --to FILE`: writes the look LOOK (a name or a folder) as one shared file.
// `--import-look FILE --as LOOK`: installs a shared file as the look LOOK, made when missing,
// replaced when a look is there (the arguments after the program's name, in any order). Exit
// codes: 0 done, 1 refused (nothing is written), 2 usage error.
int RunShareLook(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
