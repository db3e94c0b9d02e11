// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "modaldriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QMessageBox>
#include <QTest>

ModalDriver::ModalDriver()
{
    // A repeating timer: a single shot may fire before the dialog is up.
    connect(&timer, &QTimer::timeout, this, &ModalDriver::poll);
    timer.start(5);
}

void ModalDriver::poll()
{
    QWidget *widget = QApplication::activeModalWidget();
    if (!widget)
        return;

    SeenModal modal;
    modal.className = QString::fromLatin1(widget->metaObject()->className());
    modal.objectName = widget->objectName();
    modal.title = widget->windowTitle();
    modal.parent = widget->parentWidget();
    modal.windowModal = widget->isModal();
    if (auto *box = qobject_cast<QMessageBox *>(widget)) {
        modal.text = box->text();
        modal.informativeText = box->informativeText();
        modal.icon = box->icon();
        modal.buttons = int(box->standardButtons());
    } else if (auto *dialog = qobject_cast<QFileDialog *>(widget)) {
        modal.text = dialog->nameFilters().join(QStringLiteral(";;"));
    }

    if (!answers.isEmpty())
        modal.answered = answers.takeFirst()(widget);
    seen.append(modal);
    if (widget->isVisible()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget))
            dialog->reject();
        else
            widget->close();
    }
}

ModalDriver::Answer ModalDriver::ok()
{
    return [](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        QAbstractButton *button = box ? box->button(QMessageBox::Ok) : nullptr;
        if (!button)
            return false;
        button->click();
        return true;
    };
}

ModalDriver::Answer ModalDriver::choose(const QString &path, int filterIndex)
{
    return [path, filterIndex](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (!dialog || filterIndex >= dialog->nameFilters().size())
            return false;
        dialog->selectNameFilter(dialog->nameFilters().at(filterIndex));
        // Click the file in the list, as a user would: a typed name would be
        // read as a list of names wherever it holds a quote.
        auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
        auto *model = qobject_cast<QFileSystemModel *>(view ? view->model() : nullptr);
        if (!model)
            return false;
        QModelIndex index;
        // The dialog reads the folder in the background; wait for the file to be listed.
        if (!QTest::qWaitFor([&] { return (index = model->index(path)).isValid(); }, 5000))
            return false;
        view->selectionModel()->select(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        static_cast<QDialog *>(dialog)->accept(); // the Open button's slot
        return !dialog->isVisible() && dialog->result() == QDialog::Accepted;
    };
}

ModalDriver::Answer ModalDriver::cancel()
{
    return [](QWidget *widget) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (!dialog)
            return false;
        dialog->reject();
        return true;
    };
}
