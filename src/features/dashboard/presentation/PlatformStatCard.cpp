/*
 * Builds a card as a vertical stack: a top row with label and icon, the value row, a divider, and
 * a footer row with two texts and a link. The constructor creates every widget once, and
 * setFigures() only replaces their contents. The getters read back from those widgets, so what is
 * displayed is the only copy of the figures.
 */
#include "features/dashboard/presentation/PlatformStatCard.h"

#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FigureValue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlatformStatCard::PlatformStatCard(const QString& label, const QString& iconName, const QString& linkLabel,
                                   QWidget* parent)
    : QFrame(parent) {
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(8);

    // Created without a parent, since addLayout() below hands this row to the column, which then
    // owns it.
    auto* top = new QHBoxLayout;
    // The stretch of 1 gives the label all spare width, which keeps the icon at the right edge.
    top->addWidget(dialogchrome::textLabel(label, this, -1, 700, true), 1);
    top->addWidget(dialogchrome::iconLabel(iconName, &ThemeColors::primary, 22, this));
    column->addLayout(top);

    auto* values = new QHBoxLayout;
    m_value = new FigureValue(this);
    QFont big = m_value->font();
    // The size is relative to the widget's own font: 10 points become 22. font() returned a copy,
    // so nothing changes until setFont().
    big.setPointSizeF(big.pointSizeF() + 12);
    big.setWeight(QFont::Bold);
    m_value->setFont(big);
    m_beside = dialogchrome::textLabel(QString(), this, 0, 500, true);
    values->addWidget(m_value);
    values->addWidget(m_beside, 0, Qt::AlignBottom);
    values->addStretch();
    column->addLayout(values);
    // Takes up spare height, so in a card taller than its contents the divider and footer stay at
    // the bottom.
    column->addStretch();

    column->addWidget(dialogchrome::divider(this));
    auto* footer = new QHBoxLayout;
    m_firstFooter = dialogchrome::textLabel(QString(), this, -1, 400, true);
    m_secondFooter = dialogchrome::textLabel(QString(), this, -1, 400, true);
    footer->addWidget(m_firstFooter);
    footer->addSpacing(12);
    footer->addWidget(m_secondFooter);
    footer->addStretch();
    m_link = new QPushButton(linkLabel, this);
    m_link->setProperty("variant", "text");
    m_link->setCursor(Qt::PointingHandCursor);
    footer->addWidget(m_link);
    column->addLayout(footer);
}

void PlatformStatCard::setFigures(const std::optional<QString>& value, const QString& besideValue,
                                  const QString& firstFooter, const QString& secondFooter) {
    // An empty optional is passed on as it is, so value() can tell an unknown figure from an empty
    // text.
    m_value->setFigure(value);
    m_beside->setText(besideValue);
    m_firstFooter->setText(firstFooter);
    m_secondFooter->setText(secondFooter);
}

std::optional<QString> PlatformStatCard::value() const {
    return m_value->figure();
}

QString PlatformStatCard::besideValue() const {
    return m_beside->text();
}

QString PlatformStatCard::firstFooter() const {
    return m_firstFooter->text();
}

QString PlatformStatCard::secondFooter() const {
    return m_secondFooter->text();
}
