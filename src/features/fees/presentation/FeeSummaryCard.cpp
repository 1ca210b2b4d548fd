/*
 * Builds a fixed row, a tinted round badge beside a column of three labels, and afterwards swaps
 * only the text of the lower two. The constructor makes every part once; the setters write
 * straight into the labels and the getters read back from them, so the labels are the only store
 * of the value and the caption, and both stay empty until first set.
 */
#include "features/fees/presentation/FeeSummaryCard.h"

#include "features/fees/presentation/FeesPageParts.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kSummaryBadge = 44;
} // namespace

FeeSummaryCard::FeeSummaryCard(const QColor& accent, const QString& icon, const QString& title,
                               QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("feeSummaryCard"));
    // The rule selects by object name, so the border is drawn round the card alone and not round
    // the labels inside it, which are frames too.
    setStyleSheet(QStringLiteral("#feeSummaryCard { border: 1px solid %1; border-radius: 10px; }")
                      .arg(AppTheme::css(AppTheme::current().divider)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto* badge = dialogchrome::iconLabel(icon, accent, 22, this);
    badge->setFixedSize(kSummaryBadge, kSummaryBadge);
    // Half the badge's side as the radius turns the square into a circle: 44 / 2 gives 22px.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                             .arg(AppTheme::css(AppTheme::withAlpha(accent, 31)))
                             .arg(kSummaryBadge / 2));
    row->addWidget(badge, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    const QString grey = AppTheme::css(feesparts::kGrey);
    auto* heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(grey));
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("feeSummaryValue"));
    // Plain text shows a value that holds markup characters literally instead of rendering it.
    m_value->setTextFormat(Qt::PlainText);
    m_value->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("feeSummaryCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(grey));
    for (QLabel* label : {heading, m_value, m_caption}) {
        label->setWordWrap(true);
        column->addWidget(label);
    }
    row->addLayout(column, 1);
}

void FeeSummaryCard::setValue(const QString& value) {
    m_value->setText(value);
}

void FeeSummaryCard::setCaption(const QString& caption) {
    m_caption->setText(caption);
}

QString FeeSummaryCard::value() const {
    return m_value->text();
}

QString FeeSummaryCard::caption() const {
    return m_caption->text();
}
