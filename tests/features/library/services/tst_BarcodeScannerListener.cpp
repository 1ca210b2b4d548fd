#include "features/library/services/BarcodeBurstDetector.h"
#include "features/library/services/HardwareBarcodeScannerListener.h"

#include <QTest>
#include <chrono>

using namespace std::chrono_literals;

namespace {
using Time = BarcodeBurstDetector::Time;

// One scripted key: what it is and how long after the previous key it comes.
struct Key {
    Time gap;
    QString text;
    // Held apart from the text, so a row can script a "\r" that is not the main Enter.
    bool mainEnter = false;
    GlobalKeyEvent::Kind kind = GlobalKeyEvent::Kind::Down;
};

Key ch(const char* text, Time gap = 20ms) {
    return {gap, QString::fromUtf8(text)};
}
Key enter(Time gap = 20ms) {
    return {gap, QStringLiteral("\r"), true};
}

// A hook that only records handlers, so the listener can be fed without windows.
class ScriptedHook final : public GlobalKeyHook {
public:
    QList<std::pair<Token, Handler>> handlers;
    Token addHandler(Handler handler) override {
        // Tokens count up from 1 and are not reused, so removing one cannot take out a later
        // handler.
        handlers.append({++last, std::move(handler)});
        return last;
    }
    void removeHandler(Token token) override {
        handlers.removeIf([token](const auto& entry) { return entry.first == token; });
    }
    QList<bool> press(const GlobalKeyEvent& event) {
        QList<bool> consumed;
        for (const auto& [token, handler] : handlers)
            consumed.append(handler(event));
        return consumed;
    }
    Token last = 0;
};
} // namespace

// Lets a test table hold key lists in a column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Key>)

class TestBarcodeScannerListener : public QObject {
    Q_OBJECT
private slots:
    void detector_data() {
        QTest::addColumn<QList<Key>>("keys");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("burst") << QList<Key>{ch(" "), ch("A"), ch("1"), ch(" "), enter()}
                               << QStringList{" A1 "};
        // C comes at 141 ms, 101 ms after B, so "AB" is dropped. D follows by exactly 100 ms and
        // still belongs.
        QTest::newRow("gap of 101 ms drops the start")
            << QList<Key>{ch("A"), ch("B"), ch("C", 101ms), ch("D", 100ms), enter()} << QStringList{"CD"};
        QTest::newRow("gap of 100.9 ms keeps the burst")
            << QList<Key>{ch("A"), ch("B", 100900us), enter(100ms)} << QStringList{"AB"};
        QTest::newRow("enter after 101 ms") << QList<Key>{ch("A"), ch("B"), enter(101ms)} << QStringList{};
        QTest::newRow("enter alone") << QList<Key>{enter(), enter()} << QStringList{};
        // The first Enter yields no code and also clears the blanks, or the second code would be "
        // X".
        QTest::newRow("blanks") << QList<Key>{ch(" "), ch(" "), enter(), ch("X"), enter()}
                                << QStringList{"X"};
        QTest::newRow("keypad enter neither ends nor adds")
            << QList<Key>{ch("A"), Key{20ms, "\r", false}, Key{20ms, "\n", false}, ch("B"), enter()}
            << QStringList{"AB"};
        // A comes at 20 ms and B at 130 ms. Measured from A the gap is 110 ms, so A is dropped;
        // had the key-up at 60 ms counted, it would be 70 ms and give "AB".
        QTest::newRow("repeat and key-up add nothing, keep no time")
            << QList<Key>{ch("A"), Key{20ms, "A", false, GlobalKeyEvent::Kind::Repeat},
                          Key{20ms, "A", false, GlobalKeyEvent::Kind::Up}, ch("B", 70ms), enter()}
            << QStringList{"B"};
        // The key without text adds nothing but does renew the time: a and B are 180 ms apart, yet
        // each step is only 90 ms.
        QTest::newRow("shift keeps the burst")
            << QList<Key>{ch("a"), Key{90ms, ""}, ch("B", 90ms), enter(90ms)} << QStringList{"aB"};
        QTest::newRow("two codes") << QList<Key>{ch("1"), enter(), ch("2", 500ms), enter()}
                                   << QStringList{"1", "2"};
    }
    void detector() {
        QFETCH(QList<Key>, keys);
        BarcodeBurstDetector detector(Time(0));
        Time at(0);
        QStringList codes;
        for (const Key& key : keys) {
            // The detector takes points in time, not gaps, so the gaps are summed.
            at += key.gap;
            GlobalKeyEvent event;
            event.kind = key.kind;
            event.text = key.text;
            event.isMainEnter = key.mainEnter;
            if (const auto burst = detector.feed(event, at))
                codes.append(*burst);
        }
        QTEST(codes, "codes");
    }

    void listenerAttachDetach() {
        ScriptedHook hook;
        Time now(0);
        QStringList codes;
        // The empty third argument sets no gate. The clock reads the local variable, so time moves
        // only when the test moves it.
        HardwareBarcodeScannerListener listener(
            hook, [&codes](const QString& code) { codes.append(code); }, {}, [&now] { return now; });
        listener.attach();
        // Attaching twice must leave one handler, or each key would be fed twice.
        listener.attach();
        QCOMPARE(hook.handlers.size(), 1);

        GlobalKeyEvent key;
        key.text = QStringLiteral(" 7");
        now += 10ms;
        QCOMPARE(hook.press(key), QList<bool>{false}); // characters always go through
        GlobalKeyEvent returnKey;
        returnKey.isMainEnter = true;
        now += 10ms;
        QCOMPARE(hook.press(returnKey), QList<bool>{true}); // only the Enter ending a code is kept back
        QCOMPARE(codes, QStringList{"7"});
        // The last burst keeps its leading blank, while the code handed to the callback is
        // trimmed.
        QCOMPARE(listener.lastBurst(), QStringLiteral(" 7"));

        listener.detach();
        listener.detach();
        QVERIFY(hook.handlers.isEmpty());
        QVERIFY(!listener.isAttached());
    }

    void protectedOrGatedKeysBreakTheBurst() {
        ScriptedHook hook;
        Time now(0);
        QStringList codes;
        bool open = true;
        HardwareBarcodeScannerListener listener(
            hook, [&codes](const QString& code) { codes.append(code); },
            [&open](const GlobalKeyEvent&) { return open; }, [&now] { return now; });
        listener.attach();
        const auto press = [&](const QString& text, bool hidden = false) {
            GlobalKeyEvent event;
            event.text = text;
            event.isMainEnter = text == QLatin1String("\r");
            event.hiddenInput = hidden;
            now += 10ms;
            // With no handler attached this gives false, the same as a key let through.
            return hook.press(event).value(0);
        };
        press("p", true);
        press("w", true);
        QVERIFY(!press("\r", true));
        press("A");
        // The hidden key discards the A before it as well as itself, so the code is "C", not "AC".
        press("B", true);
        press("C");
        press("\r");
        QCOMPARE(codes, QStringList{"C"});
        open = false;
        press("D");
        // With the gate shut, Enter is let through and no code is added.
        QVERIFY(!press("\r"));
        QCOMPARE(codes, QStringList{"C"});
    }
};

QTEST_GUILESS_MAIN(TestBarcodeScannerListener)
#include "tst_BarcodeScannerListener.moc"
