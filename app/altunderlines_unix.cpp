// Kovrane, a launcher for the vexlun2 emulator.
#include "altunderlines.h"

// The Linux desktops' styles show the underlines themselves, always (Fusion)
// or on Alt (Breeze).
void showUnderlinesOnAlt(QApplication &)
{
}
