/*
 * Makes small widgets for the fee dialogs: action buttons, and a notice with a message and a Retry
 * button. The notice builds its Retry through actionButton() and then gives it a themed colour.
 * Callers get plain pointers, owned by the Qt parent, and must connect the clicks, set the message
 * and show the frame themselves.
 */
#include "features/fees/presentation/FeeDialogParts.h"

#include "features/fees/presentation/FeesPageParts.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace feedialogparts {

QPushButton* actionButton(const QString& text, const QString& variant, const QString& icon,
                          const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Set before the button is first shown, so a style sheet that selects on the property applies
    // without a second polish.
    button->setProperty("variant", variant);
    // With an empty icon name the button has text only. "filled" gets a white icon; other variants
    // get the accent colour.
    if (!icon.isEmpty())
        button->setIcon(AppIcons::icon(icon, variant == QLatin1String("filled")
                                                 ? ThemedColour::fixed(Qt::white)
                                                 : ThemedColour::fixed(feesparts::kAccent)));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

ReadNotice readNotice(const QString& name, QWidget* parent) {
    ReadNotice notice;
    notice.frame = new QFrame(parent);
    notice.frame->setObjectName(name);
    // What is shown waits on a good read: the pending tone, its Retry in the tone's ink so it reads
    // on the notice's ground.
    themedstyle::set(notice.frame, [name](const ThemeColors& theme) {
        const StatusTone tone = statusTone(StatusMeaning::Pending, theme);
        return QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
            .arg(name, tone.ground.name(), tone.ink.name());
    });
    auto* row = new QHBoxLayout(notice.frame);
    row->setContentsMargins(12, 6, 8, 6);
    notice.text = new QLabel(notice.frame);
    // A message holding angle brackets is shown as written and not read as markup.
    notice.text->setTextFormat(Qt::PlainText);
    notice.text->setWordWrap(true);
    row->addWidget(notice.text, 1);
    notice.retry = actionButton(QStringLiteral("Retry"), QStringLiteral("text"), {},
                                name + QStringLiteral("Retry"), notice.frame);
    themedstyle::set(notice.retry, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(statusTone(StatusMeaning::Pending, theme).ink.name());
    });
    row->addWidget(notice.retry, 0, Qt::AlignVCenter);
    // Hidden explicitly, so that showing the parent form does not bring it up.
    notice.frame->hide();
    return notice;
}

} // namespace feedialogparts
