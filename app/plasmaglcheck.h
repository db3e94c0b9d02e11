// Kovrane, a launcher for the vexlun2 emulator.
#ifndef PLASMAGLCHECK_H
#define PLASMAGLCHECK_H

#include <QByteArray>

// While this lives, XDG_CONFIG_DIRS ends with the launcher's folder of Plasma
// settings (app/plasma/kdeglobals), which names a Qt Quick backend for Plasma
// 6's platform theme; then the variable is as it was.
class NoPlasmaGlCheck
{
public:
    NoPlasmaGlCheck();
    ~NoPlasmaGlCheck();
    NoPlasmaGlCheck(const NoPlasmaGlCheck &) = delete;
    NoPlasmaGlCheck &operator=(const NoPlasmaGlCheck &) = delete;

private:
    bool added = false;
    bool wasSet;
    QByteArray given;
};

#endif // PLASMAGLCHECK_H
