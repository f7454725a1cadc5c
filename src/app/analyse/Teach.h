#pragma once
#include <ostream>
#include <string>
#include <vector>

// `--teach LOOK --from PICTURE --screen KIND --origin X,Y [--picture ID[=X,Y]]... [--number NAME=DIGITS]...`
// (the arguments after the program's name): cuts the pictures placed and the digits of the
// numbers given from a picture of the game window into the look LOOK (a name or a folder, made
// when missing, kept when there), saves it, then reads the picture with it and prints what it
// cut and what it reads. An anchor's picture given without a place is at the origin. Exit codes:
// 0 done and read right, 1 something refused (nothing is saved), 2 usage error or unreadable
// picture, 3 saved, but the picture does not read as the player said.
int RunTeach(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
