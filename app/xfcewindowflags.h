// Kovrane, a launcher for the vexlun2 emulator.
#ifndef XFCEWINDOWFLAGS_H
#define XFCEWINDOWFLAGS_H

#include <Qt>

// The window's flags: under Xfce, a frame without the maximize button.
Qt::WindowFlags windowFlagsForDesktop();

#endif // XFCEWINDOWFLAGS_H
