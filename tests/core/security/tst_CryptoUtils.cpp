/*
 * Checks PIN hashing against a fixed reference value, then that verification accepts just the
 * right PIN with the full stored hash, and that new salts have the set length and differ.
 */
#include "core/security/CryptoUtils.h"

#include <QTest>

class TestCryptoUtils : public QObject {
    Q_OBJECT

private slots:
    void hashIsPbkdf2Sha256();
    void verifyPin();
    void saltsDiffer();
};

void TestCryptoUtils::hashIsPbkdf2Sha256() {
    // Reference value from an independent PBKDF2-HMAC-SHA256 implementation, 200,000 rounds.
    const QByteArray salt("orvo-test-salt-16");
    // The letters outside ASCII tie down the text encoding as well as the rounds: another encoding
    // would give other bytes and so another hash.
    QCOMPARE(CryptoUtils::hashPin(QStringLiteral("pässwörd 1"), salt),
             QStringLiteral("b6b80e65dd6a2b0578ca111d4a7b1773b50485957e83565d0c1d350791c94c4b"));
    // The same value under another salt gives another hash.
    QVERIFY(CryptoUtils::hashPin(QStringLiteral("pässwörd 1"), QByteArray("other-salt")) !=
            CryptoUtils::hashPin(QStringLiteral("pässwörd 1"), salt));
}

void TestCryptoUtils::verifyPin() {
    const QByteArray salt = CryptoUtils::newSalt();
    const QString stored = CryptoUtils::hashPin(QStringLiteral("1234"), salt);
    QVERIFY(CryptoUtils::verifyPin(QStringLiteral("1234"), stored, salt));
    QVERIFY(!CryptoUtils::verifyPin(QStringLiteral("1235"), stored, salt));
    // The stored hash has 64 hex digits. One cut to 63 still matches as far as it goes, but must
    // be refused, as must an empty one.
    QVERIFY(!CryptoUtils::verifyPin(QStringLiteral("1234"), stored.left(63), salt));
    QVERIFY(!CryptoUtils::verifyPin(QStringLiteral("1234"), QString(), salt));
}

void TestCryptoUtils::saltsDiffer() {
    const QByteArray first = CryptoUtils::newSalt();
    QCOMPARE(first.size(), CryptoUtils::saltLength);
    QVERIFY(first != CryptoUtils::newSalt());
}

QTEST_GUILESS_MAIN(TestCryptoUtils)
#include "tst_CryptoUtils.moc"
