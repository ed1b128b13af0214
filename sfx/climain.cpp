// sfx-cli: the self-extractor without Qt, for servers; it only runs headless.

#include "sfx/headless.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace kelmar::sfx;
    const std::vector<std::string> args(argv + 1, argv + argc);
    Terminal terminal{std::cin, std::cout, std::cerr, ::isatty(0) == 1};
    return RunWithoutWindow(ParseCommandLine(args), argv[0], terminal);
}
