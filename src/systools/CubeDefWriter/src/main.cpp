#include "cubedefwriter/CubeDefWriterMain.h"

int main(int argc, char** argv)
{
    return tqd::CubeDefWriterMain(argc, argv);
}
