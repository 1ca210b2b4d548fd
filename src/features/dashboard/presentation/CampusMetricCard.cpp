/*
 * Builds the card and keeps its state in the labels themselves: the setters write their text and
 * the getters read it back. Figures and the reason line are set independently, so older figures
 * can stay on show next to the reason they are not fresh. A dash stands for a missing value on
 * screen and never leaves the class through value().
 */
#include "features/dashboard/presentation/CampusMetricCard.h"

#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kIconBox = 48;
const QString kNoFigures = QStringLiteral("—");

QLabel* lineLabel(QWidget* parent, int pointSizeDelta, int weight, bool muted) {
    QLabel* label = dialogchrome::textLabel(QString(), parent, pointSizeDelta, weight, muted);
    // Wraps within the card's width rather than widening it or being cut.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setWordWrap(true);
    return label;
}
} // namespace

CampusMetricCard::CampusMetricCard(const QString& label, const QString& iconName, const QColor& accent,
                                   QWidget* parent)
    : QFrame(parent) {
    setProperty("card", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(16);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_label = lineLabel(this, 0, 500, true);
    m_label->setText(label);
    m_value = lineLabel(this, 10, 700, false);
    m_caption = lineLabel(this, -1, 400, true);
    m_reason = lineLabel(this, -1, 500, false);
    m_reason->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::current().error)));
    // Stays hidden until setUnavailableReason receives a text; a hidden label takes no room in the
    // layout.
    m_reason->hide();
    texts->addWidget(m_label);
    texts->addWidget(m_value);
    texts->addWidget(m_caption);
    texts->addWidget(m_reason);
    texts->addStretch();
    row->addLayout(texts, 1);

    QLabel* icon = dialogchrome::iconLabel(iconName, accent, 24, this);
    icon->setFixedSize(kIconBox, kIconBox);
    icon->setAlignment(Qt::AlignCenter);
    // A radius of half the side, 48 / 2 = 24, turns the square box into a circle.
    icon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(AppTheme::tint(accent)).arg(kIconBox / 2));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    // Puts the card in its state without figures, so it shows the dash from the start.
    setFigures(QString(), QString());
}

void CampusMetricCard::setFigures(const QString& value, const QString& caption) {
    // Only the value gets the placeholder; an empty caption is left blank.
    m_value->setText(value.isEmpty() ? kNoFigures : value);
    m_caption->setText(caption);
}

void CampusMetricCard::setUnavailableReason(const QString& reason) {
    m_reason->setText(reason);
    m_reason->setVisible(!reason.isEmpty());
}

QString CampusMetricCard::label() const {
    return m_label->text();
}

QString CampusMetricCard::value() const {
    // Turns the placeholder back into what the caller set: after setFigures with an empty value,
    // this returns an empty string, not the dash.
    return m_value->text() == kNoFigures ? QString() : m_value->text();
}

QString CampusMetricCard::caption() const {
    return m_caption->text();
}

QString CampusMetricCard::unavailableReason() const {
    return m_reason->text();
}
