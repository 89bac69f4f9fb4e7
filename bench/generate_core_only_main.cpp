// The yardstick for the generate command: the same generate code linked
// with the core alone and nothing else of the program, so that a benchmark
// can run the two side by side.
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "app/batch_commands.h"
#include "app/command_line.h"

int main(int argc, char** argv) {
    using namespace trelvo;
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    std::setlocale(LC_NUMERIC, "C");
    if (!line.error.empty() || line.command != Command::Generate) return kExitBadArguments;
    return RunGenerate(line, std::cout, std::cerr);
}
