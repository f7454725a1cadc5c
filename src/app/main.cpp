#include <cstdio>

int main() {
    std::puts("Zentaro 1.3");
    return 0;
}
