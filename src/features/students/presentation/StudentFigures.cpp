/*
 * Draws four count cards in a row and keeps their numbers in step with three reads. The
 * constructor builds the cards, stores the value label of each beside its caption, and connects
 * the change signal of the three reads to render, which works out all four numbers afresh. Two of
 * the numbers come from the students read, so one answer can move both. The reads are held by
 * reference and must outlive the widget.
 */
#include "features/students/presentation/StudentFigures.h"

#include "features/students/presentation/StudentListModels.h"
#include "features/students/presentation/StudentsPageParts.h"
#include "features/students/services/StudentsReads.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ListStateView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

StudentFigures::StudentFigures(const StudentsReads& reads, QWidget* parent)
    : QWidget(parent)
    , m_reads(reads) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The order here is that of the values list in render, which fills the cards by position; a
    // card moved or added here has to be moved or added there too.
    const QList<std::tuple<QString, QString, QColor>> cards{
        {QStringLiteral("Total Enrolled Students"), QStringLiteral("school"), QColor(0x0F, 0x62, 0xFE)},
        {QStringLiteral("Active Students"), QStringLiteral("verified_user"), QColor(0x19, 0x80, 0x38)},
        {QStringLiteral("Registered Classes"), QStringLiteral("class"), QColor(0xF1, 0x8F, 0x00)},
        {QStringLiteral("Active Guardians"), QStringLiteral("family_restroom"), QColor(0x8A, 0x3F, 0xFC)}};
    for (const auto& [label, glyph, accent] : cards) {
        auto* card = studentspage::cardPanel(this);
        auto* cardRow = new QHBoxLayout(card);
        cardRow->setContentsMargins(14, 12, 14, 12);
        cardRow->setSpacing(12);
        auto* icon = dialogchrome::iconLabel(glyph, ThemedColour::fixed(accent), 22, card);
        icon->setFixedSize(40, 40);
        icon->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 10px;").arg(AppTheme::tint(accent)));
        cardRow->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        // Without a number countText gives the text for an unknown count, so the card is not blank
        // before the first answer.
        auto* value = dialogchrome::textLabel(ListStateView::countText(std::nullopt), card, 4, 700);
        texts->addWidget(value);
        auto* caption = dialogchrome::textLabel(label, card, -2, 400, true);
        // Four cards share a narrow window: the caption takes a second line rather than being cut.
        caption->setWordWrap(true);
        texts->addWidget(caption);
        cardRow->addLayout(texts, 1);
        layout->addWidget(card, 1);
        m_figures.append({label, value});
    }
    // The three reads have different types, so they are cast to their common base to share one
    // list and one signal.
    for (const ReadStatus* read :
         {static_cast<const ReadStatus*>(reads.students()), static_cast<const ReadStatus*>(reads.classes()),
          static_cast<const ReadStatus*>(reads.parents())})
        connect(read, &ReadStatus::changed, this, &StudentFigures::render);
    // Called once by hand, because a read that answered before this widget was built does not
    // signal again on its account.
    render();
}

// Matches the caption exactly, case included, and returns the text as drawn, so an unknown count
// comes back as its placeholder and not as an empty string.
QString StudentFigures::figure(const QString& label) const {
    for (const auto& [name, value] : m_figures) {
        if (name == label)
            return value->text();
    }
    return {};
}

void StudentFigures::render() {
    // An unknown count leaves the optional empty, which also guards the dereference of value()
    // below.
    const std::optional<int> students = knownCount(*m_reads.students());
    const std::optional<int> active =
        students ? std::optional<int>(static_cast<int>(std::ranges::count_if(
                       *m_reads.students()->value(), &StudentListModel::countsAsActive)))
                 : std::nullopt;
    // Requested classes are listed for the filters but are not the school's until approved, as the
    // dashboard's report counts them.
    const std::optional<int> classes = m_reads.classes()->isKnown()
                                           ? std::optional<int>(static_cast<int>(std::ranges::count_if(
                                                 *m_reads.classes()->value(), &StudentClassChoice::approved)))
                                           : std::nullopt;
    const std::optional<int> parents = knownCount(*m_reads.parents());
    const QList<std::optional<int>> values{students, active, classes, parents};
    for (qsizetype i = 0; i < m_figures.size(); ++i)
        m_figures[i].second->setText(ListStateView::countText(values[i]));
}
