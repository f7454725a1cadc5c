#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/Analyse.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--analyse") {
        return RunAnalyse(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    }
    std::puts("Zentaro 1.3");
    return 0;
}
