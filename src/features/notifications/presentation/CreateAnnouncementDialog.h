#pragma once

#include "core/network/IntentKey.h"
#include "features/notifications/data/models/SchoolAnnouncementModel.h"
#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <optional>

class ProgressRing;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "New Official Announcement": title, content, priority and audience. Publishing posts it and
// stays open and busy meanwhile; it closes (accepted) only when the server took the post, and on a
// refusal keeps every entry and says why. A click outside does not throw typed text away.
class CreateAnnouncementDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateAnnouncementDialog)

public:
    static constexpr int kWidth = 480;

    explicit CreateAnnouncementDialog(QWidget* parent);

    QLineEdit* titleField() const { return m_title; }
    QPlainTextEdit* contentField() const { return m_content; }
    QComboBox* priorityBox() const { return m_priority; }
    QPushButton* publishButton() const { return m_publish; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* errorLabel() const { return m_error; }
    bool isSubmitting() const { return m_submitting; }
    // The announcement as the server stored it, once accepted (none when it answered no body).
    const std::optional<SchoolAnnouncementModel>& published() const { return m_published; }

signals:
    // A post ended without closing the dialog.
    void publishFailed();

private:
    void publish();
    QCoro::Task<> submit(QString title, QString content, QString priority, QString target);
    void setSubmitting(bool submitting);
    void updateOutsideClick();

    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_content = nullptr;
    QComboBox* m_priority = nullptr;
    QComboBox* m_target = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_publish = nullptr;
    ProgressRing* m_ring = nullptr;
    bool m_submitting = false;
    std::optional<SchoolAnnouncementModel> m_published;
    IntentKey m_intentKey;
};
