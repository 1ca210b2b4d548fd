/*
 * Draws the row of attendance figures and the sentence below it, taking the counts from the
 * register model it was given. The constructor makes one badge for the total and one per status,
 * files their labels under the status key and fills them in; from then on update() only changes
 * texts and widths. Callers choose which statuses to refresh, while the total, the percentage and
 * the rule are renewed on each call. The model is held by reference and has to outlive the strip's
 * use of it.
 */
#include "features/attendance/presentation/AttendanceFigureStrip.h"

#include "core/utils/DisplayText.h"
#include "features/attendance/presentation/AttendanceRegisterModel.h"
#include "features/attendance/presentation/AttendanceStatusStyle.h"
#include "features/attendance/presentation/FigureLabel.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kTotal = QStringLiteral("#total"); // the key of the student count, which no status has

// Whole percent with halves rounded up: 1 of 8 is 12.5 and gives "13", 2 of 3 gives "67". A total
// of 0 gives "0" instead of a division by zero.
QString percentOf(int count, int total) {
    if (total == 0)
        return QStringLiteral("0");
    return QString::number(static_cast<qint64>(std::floor(count * 100.0 / total + 0.5)));
}
} // namespace

AttendanceFigureStrip::AttendanceFigureStrip(const AttendanceRegisterModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_badges = new QHBoxLayout;
    m_badges->setSpacing(10);
    column->addLayout(m_badges);
    addBadge(kTotal, QStringLiteral("Total Students: "),
             [](const ThemeColors& theme) { return theme.primary; });
    for (const AttendanceStatusStyle& style : AttendanceStatusStyle::all()) {
        addBadge(style.status, style.label + QStringLiteral(": "),
                 [colour = style.colour](const ThemeColors& theme) {
                     return readableink::on(colour, theme.card);
                 });
    }
    m_badges->addStretch(1);
    m_rule = dialogchrome::textLabel(QString(), this);
    m_rule->setObjectName(QStringLiteral("attendanceCountRule"));
    m_rule->setWordWrap(true);
    m_rule->hide();
    column->addWidget(m_rule);
    // Runs last, because update() needs the total's badge, the present caption and the rule label
    // to exist. Passing false shows the figures as unknown until a whole register is reported.
    update(false, AttendanceStatus::all());
}

QLabel* AttendanceFigureStrip::addBadge(const QString& key, const QString& label,
                                        const std::function<QColor(const ThemeColors&)>& colourIn) {
    auto* frame = new QFrame(this);
    frame->setProperty("card", true);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(12, 6, 12, 6);
    line->setSpacing(6);
    auto* dot = new QLabel(frame);
    dot->setFixedSize(10, 10);
    themedstyle::set(dot, [colourIn](const ThemeColors& theme) {
        return QStringLiteral("background: %1; border-radius: 5px;").arg(colourIn(theme).name());
    });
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
    m_badges->addWidget(frame);
    // The key filed here is how update() and texts() find the labels again.
    m_values.insert(key, value);
    m_captions.insert(key, caption);
    return caption;
}

void AttendanceFigureStrip::update(bool whole, const QStringList& statuses) {
    const classroll::Count roll = m_model.rollCount();
    const int total = roll.counted;
    // An empty register may show its zeros, as they are true. A whole register of 30 students on a
    // day never taken shows 30 as the total and each status as unknown.
    const bool counted = whole && (total == 0 || m_model.isTaken() || m_model.isMarkedHere());
    m_values.value(kTotal)->setFigure(whole ? display::count(total) : display::kUnknown.toString());
    for (const QString& status : statuses) {
        if (FigureLabel* value = m_values.value(status))
            value->setFigure(counted ? display::count(m_model.count(status)) : display::kUnknown.toString());
    }
    // Renewed whichever statuses were passed, because the percentage also depends on the total.
    m_presentCaption->setFigure(counted ? QStringLiteral("Present (") +
                                              percentOf(m_model.count(AttendanceStatus::present), total) +
                                              QStringLiteral("%): ")
                                        : QStringLiteral("Present: "));
    const QString rule = whole ? ruleOf(roll, counted) : QString();
    m_rule->setText(rule);
    m_rule->setVisible(!rule.isEmpty());
    // No count exceeds the total, so marking never needs more room than this.
    if (total != m_sizedFor) {
        // The widths are made for as many zeros as the total's text has characters, so 120 makes
        // room for "000". The size starts at -1, so the first update sets the widths even for a
        // total of 0.
        m_sizedFor = total;
        const QString widestCount(display::count(total).size(), QLatin1Char('0'));
        for (FigureLabel* value : std::as_const(m_values))
            value->expectWidest(widestCount);
    }
}

// Puts together up to two sentences: the class-list rule, and the number of counted lines without
// a mark. With 30 counted and 28 marked, 2 are told as not marked; that part is left out while the
// status figures are unknown.
QString AttendanceFigureStrip::ruleOf(const classroll::Count& roll, bool counted) {
    QStringList rule;
    if (const QString offRoll = classroll::ruleText(roll, QStringLiteral("mark")); !offRoll.isEmpty())
        rule << offRoll;
    // A student on the roll the taken day holds no record of.
    if (const int unmarked = roll.counted - roll.marked; counted && unmarked > 0)
        rule << QStringLiteral("Not marked: %1 without a record for this day, counted in Total Students "
                               "only and not sent until marked.")
                    .arg(display::counted(unmarked, u"student"));
    return rule.join(QLatin1Char(' '));
}

QString AttendanceFigureStrip::ruleText() const {
    return m_rule->text();
}

QStringList AttendanceFigureStrip::texts() const {
    QStringList texts;
    // Goes by a fixed list of keys, since the hash has no order of its own.
    for (const QString& key : QStringList{kTotal} + AttendanceStatus::all())
        texts << m_captions.value(key)->text() + m_values.value(key)->text();
    return texts;
}
