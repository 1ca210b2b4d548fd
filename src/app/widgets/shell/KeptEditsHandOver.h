#pragma once

#include "core/utils/KeptEdits.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Carries the unsaved edits of a session the server ends over to the next session of the same user
// at the same school. When the session ends, the edits the shell's pages can keep are kept (in the
// secure store, for that user and school); once the same user signs in to the same school again, the
// first page shown leads to the page they were typed on, and that page takes them back. Another user
// or school is never shown them.
class KeptEditsHandOver final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeptEditsHandOver)

public:
    using Navigate = std::function<void(const QString& route)>;

    explicit KeptEditsHandOver(Navigate navigate, QObject* parent = nullptr);

    // The session ended: the edits held under `root`, shown at `route`, are kept for the user and
    // school it was signed in as.
    void keepFrom(const QObject* root, const QString& route);
    // `page` is shown at `route`: edits kept for the user and school signed in now go back to it when
    // they were typed there; the first page shown after sign-in leads to them instead.
    QCoro::Task<> offerTo(QPointer<QWidget> page, QString route);

private:
    void followSession();

    Navigate m_navigate;
    QString m_owner; // the user and school signed in, as KeptEditsStore names them
    bool m_firstPage = true;
    // What the store keeps for m_keptOwner, read once rather than at every page shown.
    std::optional<QList<KeptEdits>> m_kept;
    QString m_keptOwner;
};
