#include "core/platform/FileSecureKeyValueStore.h"
#include "core/storage/KeptEditsStore.h"
#include "core/storage/SecureStorageService.h"
#include "support/AwaitTask.h"
#include "support/TestAppDir.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {

KeptEdits registerMarks(const QString& marks) {
    return KeptEdits{QStringLiteral("attendance.register"), QStringLiteral("/attendance"),
                     QStringLiteral("the marks of the Grade 10 - Section A register"),
                     nlohmann::ordered_json{{"marks", {{"101", marks.toStdString()}}}}};
}

KeptEdits sheetMarks(const QString& mark) {
    return KeptEdits{QStringLiteral("examination.marks_sheet"), QStringLiteral("/exams"),
                     QStringLiteral("the Mathematics marks of Grade 10 Section A"),
                     nlohmann::ordered_json{{"marks", {{"101", mark.toStdString()}}}}};
}

// Whether any file under `folder` holds `text` as it is.
bool anyFileHolds(const QString& folder, const QByteArray& text) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

} // namespace

class KeptEditsStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Edits are kept for one user at one school: another user, or the same user at another school,
    // finds none of them. A later keep of the same kind replaces the earlier one; forgetting a kind
    // leaves the others.
    void keptForTheirUserAndSchoolOnly() {
        TestAppDir dir;
        FileSecureKeyValueStore platform(dir.path());
        SecureStorageService storage(platform);
        KeptEditsStore store(storage);
        const QString owner = KeptEditsStore::ownerOf(QStringLiteral("7"), QStringLiteral("42"));

        awaitTask(store.keep(owner, {registerMarks(QStringLiteral("absent"))}));
        awaitTask(
            store.keep(owner, {sheetMarks(QStringLiteral("81")), registerMarks(QStringLiteral("late"))}));

        QCOMPARE(awaitTask(store.keptFor(owner)),
                 (QList<KeptEdits>{sheetMarks(QStringLiteral("81")), registerMarks(QStringLiteral("late"))}));
        QVERIFY(awaitTask(store.keptFor(KeptEditsStore::ownerOf(QStringLiteral("8"), QStringLiteral("42"))))
                    .isEmpty());
        QVERIFY(awaitTask(store.keptFor(KeptEditsStore::ownerOf(QStringLiteral("7"), QStringLiteral("57"))))
                    .isEmpty());
        // No user or no school: nothing is kept, nothing handed out.
        QVERIFY(KeptEditsStore::ownerOf(QString(), QStringLiteral("42")).isEmpty());
        awaitTask(store.keep(QString(), {registerMarks(QStringLiteral("leave"))}));
        QVERIFY(awaitTask(store.keptFor(QString())).isEmpty());

        awaitTask(store.forget(owner, QStringLiteral("attendance.register")));
        QCOMPARE(awaitTask(store.keptFor(owner)), QList<KeptEdits>{sheetMarks(QStringLiteral("81"))});
        awaitTask(store.forget(owner, QStringLiteral("examination.marks_sheet")));
        QVERIFY(awaitTask(store.keptFor(owner)).isEmpty());
    }

    // On disk the marks, the user and the school are never in the clear, and they survive a restart.
    void keptEncryptedAcrossARestart() {
        TestAppDir dir;
        const QString owner =
            KeptEditsStore::ownerOf(QStringLiteral("user-7391"), QStringLiteral("school-5524"));
        {
            FileSecureKeyValueStore platform(dir.path());
            SecureStorageService storage(platform);
            KeptEditsStore store(storage);
            awaitTask(store.keep(owner, {registerMarks(QStringLiteral("absent-marker-93"))}));
        }
        for (const QByteArray& text : {QByteArray("absent-marker-93"), QByteArray("user-7391"),
                                      QByteArray("school-5524"), QByteArray("Grade 10")})
            QVERIFY2(!anyFileHolds(dir.path(), text), text.constData());

        FileSecureKeyValueStore platform(dir.path());
        SecureStorageService storage(platform);
        KeptEditsStore store(storage);
        QCOMPARE(awaitTask(store.keptFor(owner)),
                 QList<KeptEdits>{registerMarks(QStringLiteral("absent-marker-93"))});
    }
};

QTEST_GUILESS_MAIN(KeptEditsStoreTest)
#include "tst_KeptEditsStore.moc"
