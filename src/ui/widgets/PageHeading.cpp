/*
 * Arranges a page's title block and its actions, choosing from the available width between one
 * shared row and two stacked blocks. The private layout uses the same test, actionsBeside, for the
 * height it reports and for the placement it makes, so the two agree. The heading's own methods
 * insert widgets by index into nested box layouts, so the order of calls can matter. Actions go
 * into a flow layout, which supplies their one-row width and wrapped height.
 */
#include "ui/widgets/PageHeading.h"

#include "ui/widgets/FlowLayout.h"

#include <QBoxLayout>
#include <QLabel>
#include <QWidgetItem>

namespace {
constexpr int kGap = 12;
constexpr int kTextGap = 2;
constexpr int kTitlePointsAbove = 6;
} // namespace

// Two items, the texts and the actions: side by side while the whole title row and every action
// fit one row, else the actions under the texts.
class PageHeading::Layout final : public QLayout {
public:
    // Passing the heading to QLayout installs this as its layout. Both items are held in members
    // rather than added through addItem, so the destructor deletes them; takeAt hands neither out.
    Layout(PageHeading* heading, QWidget* texts, QWidget* actions, FlowLayout* flow)
        : QLayout(heading)
        , m_texts(new QWidgetItem(texts))
        , m_actions(new QWidgetItem(actions))
        , m_flow(flow) {
        setContentsMargins(0, 0, 0, 0);
        addChildWidget(texts);
        addChildWidget(actions);
    }
    ~Layout() override {
        delete m_texts;
        delete m_actions;
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    void addItem(QLayoutItem*) override {}
    int count() const override { return 2; }
    QLayoutItem* itemAt(int index) const override {
        return index == 0 ? m_texts : index == 1 ? m_actions : nullptr;
    }
    QLayoutItem* takeAt(int) override { return nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }

    // A hidden actions widget or a row of zero width counts as no actions, so no gap is reserved.
    bool hasActions() const { return !m_actions->isEmpty() && m_flow->rowWidth() > 0; }

    // The texts count at their minimum width. With texts of 200 and an actions row of 150 the
    // limit is 200 + 12 + 150 = 362; at 361 the actions go below.
    bool actionsBeside(int width) const {
        return !hasActions() || m_texts->minimumSize().width() + kGap + m_flow->rowWidth() <= width;
    }

    int heightForWidth(int width) const override {
        if (!hasActions())
            return textsHeight(width);
        if (actionsBeside(width))
            return qMax(textsHeight(width - kGap - m_flow->rowWidth()), oneRowHeight());
        return textsHeight(width) + kGap + m_flow->heightForWidth(width);
    }

    QSize sizeHint() const override {
        const int width = m_texts->sizeHint().width() + (hasActions() ? kGap + m_flow->rowWidth() : 0);
        return {width, heightForWidth(width)};
    }

    // The wider block sets the minimum, not the sum, because the blocks can stack. The height
    // covers the texts alone; heightForWidth adds the room for the actions.
    QSize minimumSize() const override {
        const int width = qMax(m_texts->minimumSize().width(), m_actions->minimumSize().width());
        return {width, m_texts->minimumSize().height()};
    }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        if (!hasActions()) {
            m_texts->setGeometry(rect);
            return;
        }
        if (actionsBeside(rect.width())) {
            const int actionsWidth = m_flow->rowWidth();
            const int actionsHeight = oneRowHeight();
            m_texts->setGeometry(
                QRect(rect.x(), rect.y(), rect.width() - kGap - actionsWidth, rect.height()));
            // QRect::right() is the last column inside, hence the + 1. With x 0, width 500 and a
            // row of 150, the actions start at 350 and the texts end at 338, a gap of 12.
            m_actions->setGeometry(QRect(rect.right() + 1 - actionsWidth,
                                         rect.y() + (rect.height() - actionsHeight) / 2, actionsWidth,
                                         actionsHeight));
            return;
        }
        const int textsHigh = textsHeight(rect.width());
        m_texts->setGeometry(QRect(rect.x(), rect.y(), rect.width(), textsHigh));
        const int top = rect.y() + textsHigh + kGap;
        m_actions->setGeometry(QRect(rect.x(), top, rect.width(), rect.bottom() + 1 - top));
    }

private:
    // The actions widget's own size hint stacks its items at their narrowest; on the title's row
    // they take one row.
    int oneRowHeight() const { return m_flow->heightForWidth(m_flow->rowWidth()); }

    int textsHeight(int width) const {
        return m_texts->hasHeightForWidth() ? m_texts->heightForWidth(width) : m_texts->sizeHint().height();
    }

    QWidgetItem* m_texts;
    QWidgetItem* m_actions;
    FlowLayout* m_flow;
};

PageHeading::PageHeading(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_texts(new QWidget(this))
    , m_title(new QLabel(title, m_texts))
    , m_actions(new QWidget(this)) {
    setObjectName(QStringLiteral("pageHeading"));
    m_textsRow = new QHBoxLayout(m_texts);
    m_textsRow->setContentsMargins(0, 0, 0, 0);
    m_textsRow->setSpacing(kGap);
    m_textColumn = new QVBoxLayout;
    m_textColumn->setSpacing(kTextGap);
    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(10);
    // Plain text shows markup in a title literally. Word wrap stays off, so the label's minimum
    // width is the whole title, which actionsBeside relies on.
    m_title->setTextFormat(Qt::PlainText);
    QFont font = m_title->font();
    font.setPointSizeF(font.pointSizeF() + kTitlePointsAbove);
    font.setWeight(QFont::Bold);
    m_title->setFont(font);
    m_titleRow->addWidget(m_title);
    m_titleRow->addStretch(1);
    m_textColumn->addLayout(m_titleRow);
    m_textsRow->addLayout(m_textColumn, 1);
    m_actionFlow = new FlowLayout(m_actions, 10);
    m_layout = new Layout(this, m_texts, m_actions, m_actionFlow);
}

void PageHeading::setIcon(QWidget* icon) {
    icon->setParent(m_texts);
    m_textsRow->insertWidget(0, icon, 0, Qt::AlignVCenter);
}

// Index 1 is directly under the title row as long as no overline precedes it, so call this before
// setOverline. Notes added earlier stay below the subtitle.
QLabel* PageHeading::setSubtitle(const QString& text) {
    m_subtitle = new QLabel(text, m_texts);
    m_subtitle->setObjectName(QStringLiteral("pageSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setProperty("role", "muted");
    m_subtitle->setWordWrap(true);
    m_textColumn->insertWidget(1, m_subtitle);
    return m_subtitle;
}

void PageHeading::setOverline(const QString& text) {
    auto* overline = new QLabel(text, m_texts);
    overline->setTextFormat(Qt::PlainText);
    overline->setProperty("role", "muted");
    QFont font = overline->font();
    // Two points smaller than the label's font but at least 6: 9 becomes 7, and 7 becomes 6.
    font.setPointSizeF(qMax(6.0, font.pointSizeF() - 2));
    font.setWeight(QFont::Bold);
    overline->setFont(font);
    m_textColumn->insertWidget(0, overline);
}

void PageHeading::addBadge(QWidget* badge) {
    badge->setParent(m_texts);
    // The last item of the row is the stretch that keeps everything to the left; inserting before
    // it shows badges in the order they were added.
    m_titleRow->insertWidget(m_titleRow->count() - 1, badge, 0, Qt::AlignVCenter);
}

void PageHeading::addNote(QWidget* note) {
    note->setParent(m_texts);
    m_textColumn->addWidget(note);
}

void PageHeading::addAction(QWidget* action) {
    action->setParent(m_actions);
    m_actionFlow->addWidget(action);
}

// Worked out from the current width, not from the last placement; false when there are no actions.
bool PageHeading::actionsBelow() const {
    return !m_layout->actionsBeside(width());
}
