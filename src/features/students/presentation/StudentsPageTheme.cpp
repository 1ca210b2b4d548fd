#include "features/students/presentation/StudentsPage.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

namespace {
QPixmap studentsGlyph(const QString& name, const QColor& color, int size, const QWidget* on) {
    return AppIcons::pixmap(name, color, size, AppIcons::Style::Filled, on->devicePixelRatioF());
}
} // namespace

// The page stays in place when the theme changes: what it drew in the old theme's colours is drawn
// again in the new one's.
void StudentsPage::applyTheme() {
    const ThemeColors& theme = AppTheme::current();
    const QString tint = AppTheme::tint(theme.primary);
    m_headerIcon->setPixmap(studentsGlyph(QStringLiteral("people"), theme.primary, 28, m_headerIcon));
    m_headerIcon->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(tint));
    m_enrollmentFilterIcon->setPixmap(
        studentsGlyph(QStringLiteral("filter_list"), theme.primary, 20, m_enrollmentFilterIcon));
    m_refresh->setIcon(AppIcons::icon(QStringLiteral("refresh"), theme.primary));
    m_enroll->setIcon(AppIcons::icon(QStringLiteral("person_add"), theme.onPrimary));
    m_roster->setIcon(AppIcons::icon(QStringLiteral("download"), theme.primary));
    const QStringList tabGlyphs{QStringLiteral("groups"), QStringLiteral("assignment"),
                                QStringLiteral("family_restroom")};
    for (int tab = 0; tab < tabGlyphs.size(); ++tab) {
        m_tabs->setTabIcon(tab, AppIcons::icon(tabGlyphs.at(tab), theme.primary));
        m_tabCounts.at(tab)->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 8px; padding: 1px 7px;").arg(tint));
    }
    for (QAction* search : {m_studentSearchIcon, m_parentSearchIcon})
        search->setIcon(AppIcons::icon(QStringLiteral("search"), theme.textMuted));
    for (QAction* clear : {m_studentClear, m_parentClear})
        clear->setIcon(AppIcons::icon(QStringLiteral("clear"), theme.text));
    m_studentGo->setIcon(AppIcons::icon(QStringLiteral("arrow_forward"), theme.text));
    m_parentGo->setIcon(AppIcons::icon(QStringLiteral("arrow_forward"), theme.onPrimaryContainer));
    showReadInBadge();
}

// The badge names the service the page reads from live: green while the open tab's list is what the
// server last gave, the tone of a problem once its read failed, neutral before anything was read.
void StudentsPage::showReadInBadge() {
    const ReadStatus& read = *m_reads[std::clamp(m_tabs->currentIndex(), 0, 2)];
    StatusMeaning meaning = StatusMeaning::Neutral;
    if (read.phase() == ReadStatus::Phase::Failed)
        meaning = StatusMeaning::NeedsAction;
    else if (read.isKnown())
        meaning = StatusMeaning::Success;
    m_liveBadge->setStyleSheet(statusTone(meaning).chipStyleSheet());
}
