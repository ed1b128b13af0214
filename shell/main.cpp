/*
 * Hands the command line to RunKelmar and returns its exit code.
 */
#include "shell/application.h"

int main(int argc, char* argv[])
{
    return kelmar::RunKelmar(argc, argv);
}
