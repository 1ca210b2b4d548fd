#pragma once

#include <QObject>

// Emits `closed` once the watched dialog is gone, however it went (closed by the user, or
// destroyed with its parent). It lives apart from the dialog, so an awaiting task still resumes.
class DialogClosedNotifier final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogClosedNotifier)

public:
    explicit DialogClosedNotifier(QObject* dialog);

signals:
    void closed();
};
