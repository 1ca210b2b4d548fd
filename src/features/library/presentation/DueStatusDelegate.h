#pragma once

#include "ui/widgets/TwoLineCellDelegate.h"

// A loan's due date over its status ("OVERDUE (16d)", "ISSUED") in the status's ink, so the two
// take one narrow column and the title keeps its share of a small window. The date takes the cell's
// font and colour (bold and red when overdue); both lines tell loans apart and are sized whole.
class DueStatusDelegate final : public TwoLineCellDelegate {
public:
    explicit DueStatusDelegate(QObject* parent = nullptr)
        : TwoLineCellDelegate(Lines::ValueOverStatus, parent) {}
};
