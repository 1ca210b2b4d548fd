#include "core/utils/PackedText.h"

#include <QTest>
#include <string>
#include <thread>

namespace {
QString packed(const QByteArray& bytes) {
    return packedText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}
} // namespace

class TestPackedText : public QObject {
    Q_OBJECT

private slots:
    void readsAsFromUtf8Does_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QByteArray("INV-2026-10001");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("accents") << QByteArray("Zoë Brontë-Åkesson");
        QTest::newRow("other scripts") << QByteArray("अनन्या قاسم 王小明");
        QTest::newRow("outside the basic plane") << QByteArray("Fees \xF0\x9F\x93\x9A paid");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFlead");
        QTest::newRow("malformed") << QByteArray("bad \xC3 byte \xFF and cut \xE2\x82");
        QTest::newRow("longer than a packed text") << QByteArray(5000, 'x');
    }
    void readsAsFromUtf8Does() {
        QFETCH(QByteArray, bytes);
        const QString text = packed(bytes);
        QCOMPARE(text, QString::fromUtf8(bytes));
        QVERIFY(!text.isNull());
        QCOMPARE(text.utf16()[text.size()], u'\0');
    }

    // Many texts fill several blocks; each keeps its own characters and its terminator.
    void textsAcrossBlocksStayApart() {
        QList<QString> texts;
        for (int i = 0; i < 5000; ++i)
            texts.append(packedText("Student Number " + std::to_string(i)));
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(texts.at(i), QStringLiteral("Student Number %1").arg(i));
            QCOMPARE(texts.at(i).utf16()[texts.at(i).size()], u'\0');
        }
    }

    // A changed text takes its own copy: its neighbours in the block, and texts made after it,
    // keep theirs.
    void changingATextLeavesItsNeighboursAlone() {
        const QString before = packedText("alpha");
        QString changed = packedText("beta");
        const QString after = packedText("gamma");
        changed.append(QStringLiteral(" and more than the block's gap"));
        changed[0] = u'B';
        const QString later = packedText("delta");
        QCOMPARE(before, QStringLiteral("alpha"));
        QCOMPARE(changed, QStringLiteral("Beta and more than the block's gap"));
        QCOMPARE(after, QStringLiteral("gamma"));
        QCOMPARE(later, QStringLiteral("delta"));
    }

    // Texts made on a worker outlive it and are let go on another thread, as a list read off the
    // UI thread is.
    void textsOutliveTheThreadThatMadeThem() {
        QList<QString> texts;
        std::thread worker([&texts] {
            for (int i = 0; i < 3000; ++i)
                texts.append(packedText("item-" + std::to_string(i)));
        });
        worker.join();
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(texts.at(i), QStringLiteral("item-%1").arg(i));
        texts.clear();
    }
};

QTEST_GUILESS_MAIN(TestPackedText)
#include "tst_PackedText.moc"
