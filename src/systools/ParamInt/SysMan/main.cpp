/*
 * Hands the command line to SysMan::Main and returns its result as the exit code.
 */
#include "SysManModule.h"

int main(int argc, char** argv)
{
    return SysMan::Main(argc, argv);
}
