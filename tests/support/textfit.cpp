#include "textfit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

TextFit textFit(const QWidget *window)
{
    TextFit fit;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        if (text.isEmpty())
            continue; // the picture
        ++fit.checked;
        const int width = widget->sizeHint().width();
        const int height = widget->fontMetrics().size(Qt::TextShowMnemonic, text).height();
        if (width > widget->width() || height > widget->height())
            fit.unfit << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                             .arg(widget->objectName(), text)
                             .arg(width)
                             .arg(height)
                             .arg(widget->width())
                             .arg(widget->height());
    }
    return fit;
}
