// Kovrane, a launcher for the vexlun2 emulator.
#include "application.h"

#include "gnomexwayland.h"
#include "gtkgl.h"
#include "launcheronlyvariable.h"
#include "plasmaglcheck.h"

QApplication makeApplication(int &argc, char **argv)
{
    const LauncherOnlyVariable platform = xwaylandUnderGnome();
    const LauncherOnlyVariable gtkGl = noGtkGl();
    const LauncherOnlyVariable plasmaGl = noPlasmaGlCheck();
    return QApplication(argc, argv);
}
