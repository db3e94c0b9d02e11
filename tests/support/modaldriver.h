// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the modal dialogs and message boxes a test brings up, in order, and
// records what each one showed.
#ifndef MODALDRIVER_H
#define MODALDRIVER_H

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

struct SeenModal
{
    QString className;
    QString objectName;
    QString title;
    QString text; // a message box's text, a file dialog's filters joined by ";;"
    QString informativeText; // a message box's, under its text
    int icon = -1; // QMessageBox::Icon
    int buttons = 0; // QMessageBox::StandardButtons
    QWidget *parent = nullptr;
    bool windowModal = false; // modal to the application or to its parent
    bool answered = false; // false: nobody expected it, so it was dismissed
};

class ModalDriver : public QObject
{
public:
    using Answer = std::function<bool(QWidget *)>; // false when it could not answer

    ModalDriver();

    // Queues the answer to the next modal widget that shows up.
    void answer(Answer answer) { answers.append(std::move(answer)); }

    // Clicks a message box's OK button.
    static Answer ok();
    // Picks a file in a file dialog under the filter with that index, and accepts.
    static Answer choose(const QString &path, int filterIndex = 0);
    static Answer cancel();

    QList<SeenModal> seen;
    int pending() const { return answers.size(); }

private:
    void poll();

    QList<Answer> answers;
    QTimer timer;
};

#endif // MODALDRIVER_H
