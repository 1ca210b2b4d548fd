#pragma once

#include "ui/widgets/OverlayDialog.h"

class QLineEdit;

// The two read-only onboarding dialogs the login page opens. They send nothing and store nothing.
class LoginInfoDialogs final {
public:
    static constexpr const char* kSampleApplicationNumber = "VA-REG-2026-000001";

    // Each opens its dialog over `anchor`'s window and completes when it closes.
    static QCoro::Task<> showTrackApplicationDialog(QWidget* anchor);
    static QCoro::Task<> showRegistrationInfoDialog(QWidget* anchor);

    static OverlayDialog* createTrackApplicationDialog(QWidget* anchor);
    static OverlayDialog* createRegistrationInfoDialog(QWidget* anchor);

    // One legend row: a 125 px chip with the status code in its status tone, then the description.
    static QWidget* _buildStatusRow(const QString& status, const QString& description, QWidget* parent);
};
