// SPDX-FileCopyrightText: The Kovrane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology is told about the window: each control's role and
// what a person reads on it, without the "&" that marks its shortcut letter,
// and the check box's state.
#include <QAccessible>
#include <QCheckBox>
#include <QTest>

#include "kovrane_v2_0.h"
#include "qtwarnings.h"

class tst_Accessibility final : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void window();
    void controls_data();
    void controls();
    void checkBoxState();
};

void tst_Accessibility::window()
{
    Kovrane_v2_0 window;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&window);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Window);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Kovrane v2.0"));
}

void tst_Accessibility::controls_data()
{
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortcut"); // the underlined letter, as a screen reader announces it

    QTest::newRow("pixmapLabel1") << QAccessible::Graphic << ""
                                  << "";
    QTest::newRow("romButton") << QAccessible::Button << "Load ROM"
                               << "Alt+A";
    QTest::newRow("biosButton") << QAccessible::Button << "Load BIOS"
                                << "Alt+D";
    QTest::newRow("startButton") << QAccessible::Button << "Start"
                                 << "Alt+S";
    QTest::newRow("aboutButton") << QAccessible::Button << "About"
                                 << "Alt+A";
    QTest::newRow("romLabel") << QAccessible::StaticText << "No ROM loaded"
                              << "";
    QTest::newRow("autostartCheckBox")
        << QAccessible::CheckBox << "Autostart ROM file after loading it"
        << "Alt+U";
    QTest::newRow("biosLabel") << QAccessible::StaticText << "Using default BIOS"
                               << "";
    QTest::newRow("exitButton") << QAccessible::Button << "Exit"
                                << "Alt+X";
}

void tst_Accessibility::controls()
{
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, shortcut);

    Kovrane_v2_0 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *widget = window.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(QKeySequence(accessible->text(QAccessible::Accelerator)), QKeySequence(shortcut));
    QVERIFY(!accessible->state().invisible);
    QCOMPARE(accessible->state().focusable,
        role == QAccessible::Button || role == QAccessible::CheckBox);
    // Reachable from the window, as a screen reader walks it.
    QAccessibleInterface *central = QAccessible::queryAccessibleInterface(window.centralWidget());
    QVERIFY(central->indexOfChild(accessible) >= 0);
}

void tst_Accessibility::checkBoxState()
{
    Kovrane_v2_0 window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *checkBox = window.findChild<QCheckBox *>(QStringLiteral("autostartCheckBox"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(checkBox);
    QVERIFY(accessible->state().checkable);
    QVERIFY(accessible->state().checked);

    QTest::keyClick(&window, Qt::Key_U, Qt::AltModifier);
    QTRY_VERIFY(!checkBox->isChecked());
    QVERIFY(!accessible->state().checked);
    QTest::keyClick(&window, Qt::Key_U, Qt::AltModifier);
    QTRY_VERIFY(checkBox->isChecked());
    QVERIFY(accessible->state().checked);
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
