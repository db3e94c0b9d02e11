// Kovrane, a launcher for the vexlun2 emulator.
#ifndef ALTUNDERLINES_H
#define ALTUNDERLINES_H

class QApplication;

// Shows the controls' marked letters underlined as soon as Alt is pressed,
// where the system hides them until then (Windows, with its keyboard cues off).
void showUnderlinesOnAlt(QApplication &app);

#endif // ALTUNDERLINES_H
