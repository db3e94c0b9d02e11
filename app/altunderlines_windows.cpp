// Kovrane, a launcher for the vexlun2 emulator.
#include "altunderlines.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Qt's Windows styles draw the underlines once a window has seen Alt, and on
// Alt repaint those of its widgets that do not draw them yet. Qt 6.8's
// QWindowsStyle::eventFilter() marks the window first and picks the widgets
// after, so it picks none: the underlines show only where something else
// repaints, a button under the pointer, the focus moving (Qt 6.4 picks first;
// Qt 6.8.2 under Wine 10 showed none on any Alt of the tests). Here every
// widget of the window repaints on Alt. An update only asks for a paint later,
// after the style has marked the window, whichever filter runs first. Guarded
// by tests/windows/wine.py's theme cases.
class AltRepaint final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt) {
            const QWidget *window = static_cast<QWidget *>(watched)->window();
            for (QWidget *widget : window->findChildren<QWidget *>())
                widget->update();
        }
        return false;
    }
};

} // namespace

void showUnderlinesOnAlt(QApplication &app)
{
    app.installEventFilter(new AltRepaint(&app));
}
