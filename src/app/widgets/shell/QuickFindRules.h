#pragma once

#include "app/widgets/shell/ShellCommand.h"

#include <QList>
#include <QString>

// The quick-find box searches no data: a few keywords pick a destination, and six chips offer the
// common ones.
namespace QuickFindRules {

struct Chip {
    QString label;
    QString glyph; // Material icon name
    ShellCommand command;
};

// Lower-cased (not trimmed) substring tests in a fixed order; the first match decides, "/" else.
ShellCommand commandForQuery(const QString& text);

const QList<Chip>& chips();

} // namespace QuickFindRules
