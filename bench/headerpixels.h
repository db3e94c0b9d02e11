// The header picture as 32-bit RGB pixels, row after row, decoded at build time.
#ifndef HEADERPIXELS_H
#define HEADERPIXELS_H

#include <QtGlobal>

extern const int headerPixelsWidth;
extern const int headerPixelsHeight;
extern const quint32 headerPixels[];

#endif // HEADERPIXELS_H
