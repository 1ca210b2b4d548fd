/*
 * Sends key clicks to a real window and checks both what QtGlobalKeyHook tells its handlers and
 * what still reaches the focused field. Each test builds a Desk, then a hook, and adds handlers
 * that record into local variables. A handler's return value steers the key: false lets it go on,
 * true consumes it.
 */
#include "core/platform/QtGlobalKeyHook.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// A window with two fields, shown and active, the first one focused.
struct Desk {
    // Declared first because the fields take it as their parent, which also makes it their owner.
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QLineEdit* secret = new QLineEdit(&window);

    Desk() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(secret);
        secret->setEchoMode(QLineEdit::Password);
        window.show();
        QApplication::setActiveWindow(&window);
        // Key input needs an active window. A failure here only warns, and the test goes on.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        field->setFocus();
    }
    // Null until show() has created the native window. Keys are sent to this handle and not to a
    // field, so Qt itself picks the focused widget.
    QWindow* handle() { return window.windowHandle(); }
};
} // namespace

class TestQtGlobalKeyHook : public QObject {
    Q_OBJECT
private slots:
    void seesEachKeyOnceBeforeTheField() {
        Desk desk;
        QtGlobalKeyHook hook;
        QList<GlobalKeyEvent> seen;
        QString fieldTextWhenSeen;
        hook.addHandler([&](const GlobalKeyEvent& event) {
            seen.append(event);
            // Copies the field's text at key-down only; by key-up the letter would already be
            // there.
            if (event.kind == GlobalKeyEvent::Kind::Down)
                fieldTextWhenSeen = desk.field->text();
            return false;
        });
        QTest::keyClick(desk.handle(), Qt::Key_A, Qt::NoModifier);
        QCOMPARE(desk.field->text(), QStringLiteral("a"));
        QCOMPARE(fieldTextWhenSeen, QString()); // the hook ran before the field took the key
        // One down and one up. A key reported for the window and again for the field would give
        // four.
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].kind, GlobalKeyEvent::Kind::Down);
        QCOMPARE(seen[0].text, QStringLiteral("a"));
        QCOMPARE(seen[0].window.data(), desk.handle());
        QVERIFY(!seen[0].hiddenInput);
        QCOMPARE(seen[1].kind, GlobalKeyEvent::Kind::Up);

        seen.clear();
        QTest::keyClick(desk.handle(), Qt::Key_Return);
        QTest::keyClick(desk.handle(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(seen.size(), 4);
        // Each click adds a down and an up, so index 0 is the press of Return and index 2 the
        // press of the keypad's Enter.
        QVERIFY(seen[0].isMainEnter);
        QVERIFY(!seen[2].isMainEnter);

        // The last argument marks the event as auto-repeat, which keyClick does not produce, so
        // describe() is called directly.
        const QKeyEvent held(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"), true);
        QCOMPARE(QtGlobalKeyHook::describe(held, desk.handle()).kind, GlobalKeyEvent::Kind::Repeat);
    }

    void passwordFieldIsHidden() {
        Desk desk;
        QtGlobalKeyHook hook;
        QList<GlobalKeyEvent> seen;
        hook.addHandler([&](const GlobalKeyEvent& event) {
            seen.append(event);
            return false;
        });
        // Desk focuses the plain field, so focus has to move before the key is sent.
        desk.secret->setFocus();
        QTest::keyClick(desk.handle(), Qt::Key_X);
        QVERIFY(!seen.isEmpty());
        QVERIFY(seen.first().hiddenInput);
        QCOMPARE(desk.secret->text(), QStringLiteral("x"));
    }

    void consumedKeyNeverReachesTheField() {
        Desk desk;
        QtGlobalKeyHook hook;
        int later = 0;
        // Takes only the press of "q". Added first, it also keeps that press from the counting
        // handler below.
        const auto first = hook.addHandler([](const GlobalKeyEvent& event) {
            return event.kind == GlobalKeyEvent::Kind::Down && event.text == "q";
        });
        hook.addHandler([&later](const GlobalKeyEvent&) {
            ++later;
            return false;
        });
        QTest::keyClick(desk.handle(), Qt::Key_Q);
        QCOMPARE(desk.field->text(), QString());
        QCOMPARE(later, 1); // the key-up, which nobody consumed
        hook.removeHandler(first);
        // Removing the same handler twice must do no harm: the next click still reaches the field.
        hook.removeHandler(first);
        QTest::keyClick(desk.handle(), Qt::Key_Q);
        QCOMPARE(desk.field->text(), QStringLiteral("q"));
    }
};

QTEST_MAIN(TestQtGlobalKeyHook)
#include "tst_QtGlobalKeyHook.moc"
