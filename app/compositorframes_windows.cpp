// Kovrane, a launcher for the vexlun2 emulator.
#include "compositorframes.h"

// Windows has no Wayland compositor: the system draws every frame.
bool compositorDrawsWindowFrames()
{
    return false;
}
