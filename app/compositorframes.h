// Kovrane, a launcher for the vexlun2 emulator.
#ifndef COMPOSITORFRAMES_H
#define COMPOSITORFRAMES_H

// Whether the Wayland compositor that WAYLAND_DISPLAY names offers to draw the
// frames of the windows itself (xdg-decoration), asked on a connection of our
// own. False where that cannot be known without taking Qt's connection
// (WAYLAND_SOCKET) or where there is no Wayland.
bool compositorDrawsWindowFrames();

#endif // COMPOSITORFRAMES_H
