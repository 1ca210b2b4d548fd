#pragma once

#include "features/reports/data/models/AdminApplicationItem.h"
#include "ui/widgets/OverlayDialog.h"

class QLabel;
class QPushButton;

// The review detail of one registration application: institutional details, boarding, applicant,
// and the Reject / Request Info / Approve decisions, which this client cannot send and says so on them.
class ApplicationReviewDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationReviewDialog)

public:
    explicit ApplicationReviewDialog(AdminApplicationItem application, QWidget* parent = nullptr);

    const AdminApplicationItem& application() const { return m_application; }
    QPushButton* rejectButton() const { return m_reject; }
    QPushButton* requestInfoButton() const { return m_requestInfo; }
    QPushButton* approveButton() const { return m_approve; }
    // The value shown beside a label of the detail tables ("Registration No:"), for tests.
    QString valueFor(const QString& label) const;

    // Texts the sections derive from the application.
    static QString campusAddress(const AdminApplicationItem& item);
    static QString campusScale(const AdminApplicationItem& item);
    static QString boardingLine(const AdminApplicationItem& item);
    static QString submittedLine(const AdminApplicationItem& item);
    // An approved or rejected application: no decision is left to make on it.
    static bool isDecided(const AdminApplicationItem& item);

private:
    AdminApplicationItem m_application;
    QPushButton* m_reject = nullptr;
    QPushButton* m_requestInfo = nullptr;
    QPushButton* m_approve = nullptr;
};
