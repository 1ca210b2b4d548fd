#pragma once

#include "app/widgets/shell/ShellCommand.h"
#include "features/platform/data/models/PlatformTenantItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"

#include <QList>
#include <optional>

class QWidget;

// The dialogs that the shell's commands open over `context`, each given what the shell holds.
namespace ShellPlatformDialogs {

// False when the command names no dialog of this build.
bool open(QWidget* context, ShellCommand::Kind kind, const std::optional<PlatformOverviewModel>& overview,
          const QList<PlatformTenantItem>& tenants);
void showAbout(QWidget* context);

} // namespace ShellPlatformDialogs
