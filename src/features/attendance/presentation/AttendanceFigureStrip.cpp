#include "features/attendance/presentation/AttendanceFigureStrip.h"

#include "core/utils/DisplayText.h"
#include "features/attendance/presentation/AttendanceRegisterModel.h"
#include "features/attendance/presentation/AttendanceStatusStyle.h"
#include "features/attendance/presentation/FigureLabel.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/widgets/DialogChrome.h"

#include <QFrame>
#include <QHBoxLayout>
#include <cmath>

namespace {
const QString kTotal = QStringLiteral("#total"); // the key of the student count, which no status has

QString percentOf(int count, int total) {
    if (total == 0)
        return QStringLiteral("0");
    return QString::number(static_cast<qint64>(std::floor(count * 100.0 / total + 0.5)));
}
} // namespace

AttendanceFigureStrip::AttendanceFigureStrip(const AttendanceRegisterModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    addBadge(kTotal, QStringLiteral("Total Students: "), AppTheme::current().primary);
    for (const AttendanceStatusStyle& style : AttendanceStatusStyle::all())
        addBadge(style.status, style.label + QStringLiteral(": "), readableink::onCard(style.colour));
    row->addStretch(1);
    update(false, AttendanceStatus::all());
}

QLabel* AttendanceFigureStrip::addBadge(const QString& key, const QString& label, const QColor& colour) {
    auto* frame = new QFrame(this);
    frame->setProperty("card", true);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(12, 6, 12, 6);
    line->setSpacing(6);
    auto* dot = new QLabel(frame);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(colour.name()));
    line->addWidget(dot);
    QLabel* caption;
    if (key == AttendanceStatus::present) {
        // "Present (100%): " at most, so marking never moves the badges beside it.
        m_presentCaption = new FigureLabel(frame);
        m_presentCaption->expectWidest(QStringLiteral("Present (100%): "));
        caption = m_presentCaption;
    } else {
        caption = dialogchrome::textLabel(label, frame);
    }
    caption->setText(label);
    line->addWidget(caption);
    auto* value = new FigureLabel(frame);
    QFont bold = value->font();
    bold.setWeight(QFont::Bold);
    value->setFont(bold);
    line->addWidget(value);
    static_cast<QHBoxLayout*>(layout())->addWidget(frame);
    m_values.insert(key, value);
    m_captions.insert(key, caption);
    return caption;
}

void AttendanceFigureStrip::update(bool whole, const QStringList& statuses) {
    const int total = m_model.markedCount();
    const bool counted = whole && (total == 0 || m_model.isTaken() || m_model.isMarkedHere());
    m_values.value(kTotal)->setFigure(whole ? display::count(total) : display::kUnknown.toString());
    for (const QString& status : statuses) {
        if (FigureLabel* value = m_values.value(status))
            value->setFigure(counted ? display::count(m_model.count(status)) : display::kUnknown.toString());
    }
    m_presentCaption->setFigure(counted ? QStringLiteral("Present (") +
                                              percentOf(m_model.count(AttendanceStatus::present), total) +
                                              QStringLiteral("%): ")
                                        : QStringLiteral("Present: "));
    // No count exceeds the total, so marking never needs more room than this.
    if (total != m_sizedFor) {
        m_sizedFor = total;
        const QString widestCount(display::count(total).size(), QLatin1Char('0'));
        for (FigureLabel* value : std::as_const(m_values))
            value->expectWidest(widestCount);
    }
}

QStringList AttendanceFigureStrip::texts() const {
    QStringList texts;
    for (const QString& key : QStringList{kTotal} + AttendanceStatus::all())
        texts << m_captions.value(key)->text() + m_values.value(key)->text();
    return texts;
}
