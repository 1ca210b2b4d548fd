#pragma once

#include "ui/widgets/OverlayDialog.h"

struct StaffMember;

// A read-only sheet of one staff member: number, department, campus, e-mail and phone.
class StaffDetailsDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffDetailsDialog)

public:
    StaffDetailsDialog(const StaffMember& member, QWidget* anchor);
};
