#include "features/library/presentation/SummaryCard.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// Setting a style sheet restyles the widget and all its children, even when the text is the same.
void setStyleOnChange(QWidget* widget, const themedstyle::Writer& writer) {
    if (themedstyle::isThemed(widget) && widget->styleSheet() == writer(AppTheme::current()))
        return;
    themedstyle::set(widget, writer);
}
} // namespace

SummaryCard::SummaryCard(const QString& placeholderIcon, const QString& placeholderText, QWidget* parent)
    : QFrame(parent)
    , m_stack(new QStackedLayout(this))
    , m_title(new QLabel)
    , m_badge(new QLabel)
    , m_rows(new QGridLayout) {
    setObjectName(QStringLiteral("summaryCard"));

    auto* placeholder = new QWidget;
    auto* placeholderLayout = new QVBoxLayout(placeholder);
    auto* icon = new QLabel;
    AppIcons::show(icon, placeholderIcon, &ThemeColors::textMuted, 40);
    icon->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(placeholderText);
    text->setAlignment(Qt::AlignCenter);
    themedstyle::set(text, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(theme.textMuted));
    });
    placeholderLayout->addStretch();
    placeholderLayout->addWidget(icon);
    placeholderLayout->addWidget(text);
    placeholderLayout->addStretch();

    auto* record = new QWidget;
    auto* recordLayout = new QVBoxLayout(record);
    auto* head = new QHBoxLayout;
    m_title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_title->setWordWrap(true);
    head->addWidget(m_title, 1);
    // The chip keeps its own height beside a title that wraps to more lines.
    head->addWidget(m_badge, 0, Qt::AlignTop);
    recordLayout->addLayout(head);
    recordLayout->addLayout(m_rows);
    recordLayout->addStretch();

    m_stack->addWidget(placeholder);
    m_stack->addWidget(record);
    // Empty from the start, so framed as an empty card here: showing the placeholder changes nothing.
    applyBorder(false);
}

void SummaryCard::showPlaceholder() {
    // A lookup that starts over a card already empty changes nothing on it.
    if (m_stack->currentIndex() == 0 && m_rowValues.isEmpty() && !m_good)
        return;
    m_rowValues.clear();
    m_good = false;
    m_stack->setCurrentIndex(0);
    applyBorder(false);
}

void SummaryCard::showRecord(const QString& title, const QString& badge, bool good,
                             const QList<QPair<QString, QString>>& rows) {
    // The record shown again (a lookup starting with the last one still known) repaints nothing.
    if (m_stack->currentIndex() == 1 && m_good == good && m_rowValues == rows && m_title->text() == title &&
        m_badge->text() == badge)
        return;
    m_title->setText(title);
    m_badge->setText(badge);
    setStyleOnChange(m_badge,
                     [badge](const ThemeColors& theme) { return statusTone(badge, theme).chipStyleSheet(); });
    setRowCount(rows.size());
    const auto muted = [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(theme.textMuted));
    };
    for (qsizetype row = 0; row < rows.size(); ++row) {
        setStyleOnChange(m_rowLabels[row].first, muted);
        m_rowLabels[row].first->setText(rows[row].first);
        m_rowLabels[row].second->setText(rows[row].second);
    }
    m_rowValues = rows;
    m_good = good;
    m_stack->setCurrentIndex(1);
    applyBorder(good);
}

// The label-value rows are kept from one record to the next; only their texts change.
void SummaryCard::setRowCount(qsizetype count) {
    while (m_rowLabels.size() > count) {
        const auto [label, value] = m_rowLabels.takeLast();
        delete label;
        delete value;
    }
    while (m_rowLabels.size() < count) {
        const int row = int(m_rowLabels.size());
        auto* label = new QLabel;
        auto* value = new QLabel;
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_rows->addWidget(label, row, 0);
        m_rows->addWidget(value, row, 1);
        m_rowLabels.append(qMakePair(label, value));
    }
}

bool SummaryCard::isShowingRecord() const {
    return m_stack->currentIndex() == 1;
}

QString SummaryCard::title() const {
    return isShowingRecord() ? m_title->text() : QString();
}

QString SummaryCard::badge() const {
    return isShowingRecord() ? m_badge->text() : QString();
}

QString SummaryCard::value(const QString& label) const {
    for (const auto& [name, value] : m_rowValues) {
        if (name == label)
            return value;
    }
    return {};
}

void SummaryCard::applyBorder(bool good) {
    setStyleOnChange(this, [good](const ThemeColors& theme) {
        return QStringLiteral("QFrame#summaryCard { border: 1px solid %1; border-radius: 8px; }")
            .arg(AppTheme::css(good ? theme.success : theme.divider));
    });
}
