/*
 * Defines three global lists of board readings, each starting empty.
 */
#include "game/Board.h"

std::vector<mainType> CurrentReading;
std::vector<mainType> SolverInput;
std::vector<mainType> SolverSnapshot;
