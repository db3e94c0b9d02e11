// Kovrane, a launcher for the vexlun2 emulator.
#include "gnomedarkstyle.h"

// Windows has no GNOME; Qt's Windows style follows the user's dark mode itself.
void followGnomeDarkStyle()
{
}
