// Kovrane, a launcher for the vexlun2 emulator.
#include "compositorframes.h"

// No Wayland on this system.
bool compositorDrawsWindowFrames()
{
    return false;
}
