#pragma once

#include "support/AnswerText.h"
#include "support/SessionAuthRepository.h"
#include "support/SessionFixture.h"
#include "support/TestStore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

// A super administrator signed in to school "A" over the fake backend, whose routes answer with
// the data of the school a request's tenant header names. School A's texts carry "Alpha", school
// B's "Bravo", so what a page shows tells whose data it is.
struct SchoolSwitchFixture : SessionFixture {
    using Json = nlohmann::ordered_json;
    using Answer = std::function<Json(const std::string& school)>;

    TestKeyStore keys;
    std::shared_ptr<std::atomic<bool>> readsFail = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<AppDatabase> database; // for pages that keep a local copy
    QWidget window;

    SchoolSwitchFixture()
        : SessionFixture(sessionAt(QStringLiteral("A"), QStringLiteral("First School"),
                                   QStringLiteral("super_admin"), true)) {
        awaitTask(
            storage.saveAuthTokens(QStringLiteral("token"), QStringLiteral("refresh"), QStringLiteral("A")));
        window.resize(1280, 800);
    }
    // The services over `database` go before it.
    ~SchoolSwitchFixture() { ServiceLocator::instance().reset(); }
    SchoolSwitchFixture(const SchoolSwitchFixture&) = delete;
    SchoolSwitchFixture& operator=(const SchoolSwitchFixture&) = delete;

    template <typename Repository> void provide() {
        DioClient* shared = &client;
        ServiceLocator::instance().registerLazySingleton<Repository>(
            [shared] { return std::make_unique<Repository>(*shared); });
    }

    static std::string marker(const RecordedRequest& request) {
        return request.header(QStringLiteral("X-Tenant-ID")) == QLatin1String("B") ? "Bravo" : "Alpha";
    }

    // GET `path` answers `answer(marker)` for the asking school, or an error while reads fail.
    void serve(const QString& path, Answer answer) {
        backend.on("GET", path, [answer, failing = readsFail](const RecordedRequest& request) {
            if (*failing)
                return FakeResponse::json(500, R"({"detail":"Internal server error."})");
            return FakeResponse::json(200, QByteArray::fromStdString(answer(marker(request)).dump()));
        });
    }

    // From now on every served read answers 500, or answers again.
    void failReads(bool fail) { *readsFail = fail; }

    int holdSchool(const QString& id) {
        return backend.hold([id](const RecordedRequest& request) {
            return request.header(QStringLiteral("X-Tenant-ID")) == id;
        });
    }

    // As the application's switch does: the tenant is stored, then the session moves to it.
    void switchTo(const QString& id) {
        awaitTask(storage.saveAuthTokens(QStringLiteral("token"), QStringLiteral("refresh"), id));
        const SwitchTenantRequested event{
            TenantModel(answerText(id), answerText(u"Second School"), answerText(id))};
        awaitTask(bloc().handle(event));
    }

    int writesSent() const {
        int writes = 0;
        for (const RecordedRequest& request : backend.requests())
            writes += request.method != QLatin1String("GET") ? 1 : 0;
        return writes;
    }
};

// Every text a page shows or holds ready: visible labels and buttons, combo box items and every
// role of every row of its item views (painted rows keep their texts in custom roles).
inline QStringList shownTexts(const QWidget& page) {
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->isVisible())
            texts << label->text();
    }
    for (const QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
        if (button->isVisible())
            texts << button->text();
    }
    for (const QComboBox* box : page.findChildren<QComboBox*>()) {
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    }
    const std::function<void(const QAbstractItemModel*, const QModelIndex&)> collect =
        [&texts, &collect](const QAbstractItemModel* model, const QModelIndex& parent) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                for (int column = 0; column < model->columnCount(parent); ++column) {
                    const QModelIndex index = model->index(row, column, parent);
                    for (int role = 0; role < Qt::UserRole + 64; ++role) {
                        const QVariant value = model->data(index, role);
                        if (value.canConvert<QStringList>())
                            texts << value.toStringList();
                        else if (value.canConvert<QString>())
                            texts << value.toString();
                    }
                    if (column == 0 && model->hasChildren(index))
                        collect(model, index);
                }
            }
        };
    for (const QAbstractItemView* view : page.findChildren<QAbstractItemView*>()) {
        if (view->model()) // hidden tabs too: their rows show as soon as the tab is chosen
            collect(view->model(), {});
    }
    return texts;
}

inline bool shows(const QWidget& page, const QString& marker) {
    for (const QString& text : shownTexts(page)) {
        if (text.contains(marker))
            return true;
    }
    return false;
}
