/*
 * Lays out a card as a header row above an empty body column. The title takes the row's spare
 * width, which pushes the link to the right edge. The owner fills the column through body() and
 * connects to link() itself.
 */
#include "features/dashboard/presentation/ActivityCard.h"

#include "ui/widgets/DialogChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ActivityCard::ActivityCard(const QString& title, const QString& linkLabel, QWidget* parent)
    : QFrame(parent) {
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(dialogchrome::textLabel(title, this, 2, 700), 1);
    m_link = new QPushButton(linkLabel, this);
    m_link->setProperty("variant", "text");
    m_link->setCursor(Qt::PointingHandCursor);
    header->addWidget(m_link);
    column->addLayout(header);
    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    column->addLayout(m_body);
}
