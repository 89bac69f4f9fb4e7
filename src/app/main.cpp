#include <cstdio>

int main() {
    std::puts("Trelvo Wizard: the wizard window arrives with the shell.");
    return 0;
}
