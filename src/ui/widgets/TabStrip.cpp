#include "ui/widgets/TabStrip.h"

#include "ui/widgets/MnemonicText.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// Gives the titles room before they are shortened: where the tabs do not fit whole, their side
// padding narrows first, then their icons go, then each title takes two lines. Only what still
// does not fit is shortened, on one line.
class TabFitter final : public QObject {
public:
    static constexpr const char* kName = "tabFitter";

    explicit TabFitter(QTabBar* bar)
        : QObject(bar)
        , m_bar(bar)
        , m_iconSize(bar->iconSize()) {
        setObjectName(QString::fromLatin1(kName));
        roomWidget()->installEventFilter(this);
    }

    // After the titles or badges changed; the tabs are measured once the changes are in.
    void fitSoon() {
        if (!m_pending) {
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                fit();
            });
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool resized = event->type() == QEvent::Resize || event->type() == QEvent::Show;
        if (resized && watched == roomWidget() && room() != m_fittedRoom)
            fitSoon();
        return false;
    }

private:
    enum Level { Roomy, Narrow, Bare, TwoLines };

    // A tab widget gives its bar no more than the bar asks for, so the tab widget's width is the
    // room; a bar of its own is as wide as its layout makes it, whatever its tabs ask for.
    QWidget* roomWidget() const {
        auto* tabs = qobject_cast<QTabWidget*>(m_bar->parentWidget());
        return tabs ? static_cast<QWidget*>(tabs) : m_bar;
    }
    int room() const { return roomWidget()->width(); }

    void fit() {
        m_fittedRoom = room();
        if (m_bar->count() == 0 || m_fittedRoom <= 0)
            return;
        for (Level level : {Roomy, Narrow, Bare, TwoLines}) {
            apply(level);
            if (m_bar->sizeHint().width() <= m_fittedRoom)
                return;
        }
        apply(Bare); // shortened on one line, each whole in its tooltip
    }

    void apply(Level level) {
        if (level == m_level)
            return;
        m_level = level;
        m_bar->setProperty("narrowTabs", level != Roomy);
        m_bar->setProperty("twoLineTabs", level == TwoLines);
        m_bar->style()->unpolish(m_bar);
        m_bar->style()->polish(m_bar);
        m_bar->setIconSize(level >= Bare ? QSize(0, 0) : m_iconSize);
        // The bar would shorten a two-line title as one line, losing its second.
        m_bar->setElideMode(level == TwoLines ? Qt::ElideNone : Qt::ElideRight);
        // Each title is kept whole in its tooltip, so the lines can always be joined again.
        for (int index = 0; index < m_bar->count(); ++index) {
            const QString title = m_bar->tabToolTip(index);
            if (!title.isEmpty())
                m_bar->setTabText(index,
                                  withLiteralAmpersands(level == TwoLines ? inTwoLines(title) : title));
        }
    }

    // `title` broken at the space nearest its middle; a single word stays on its line. A lone
    // joining sign ("&", "/") ends the first line rather than starting the second.
    static QString inTwoLines(const QString& title) {
        const QStringList words = title.split(QLatin1Char(' '));
        int best = -1;
        int bestOff = 0;
        for (int split = 1; split < words.size(); ++split) {
            const QString& next = words.at(split);
            if (next.size() == 1 && !next.at(0).isLetterOrNumber())
                continue;
            const int first = int(words.mid(0, split).join(QLatin1Char(' ')).size());
            const int off = qAbs(first * 2 - int(title.size()));
            if (best < 0 || off < bestOff) {
                best = split;
                bestOff = off;
            }
        }
        if (best < 0)
            return title;
        return words.mid(0, best).join(QLatin1Char(' ')) + QLatin1Char('\n') +
               words.mid(best).join(QLatin1Char(' '));
    }

    QTabBar* m_bar;
    QSize m_iconSize;
    Level m_level = Roomy;
    int m_fittedRoom = -1;
    bool m_pending = false;
};

TabFitter* fitterOf(QTabBar* bar) {
    // Found by name: without its own meta-object, a typed search would match any child object.
    return static_cast<TabFitter*>(
        bar->findChild<QObject*>(QString::fromLatin1(TabFitter::kName), Qt::FindDirectChildrenOnly));
}

} // namespace

namespace tabstrip {

void keepInView(QTabBar* bar) {
    bar->setExpanding(false);
    bar->setUsesScrollButtons(false);
    bar->setElideMode(Qt::ElideRight);
    // The theme paints tab titles semi-bold, but the bar shortens a title with its own font: a
    // title shortened for the lighter weight is drawn wider than its room, centred, over the icon.
    QFont font = bar->font();
    font.setWeight(QFont::DemiBold);
    bar->setFont(font);
    if (!fitterOf(bar))
        new TabFitter(bar);
}

void setTitle(QTabBar* bar, int index, const QString& title) {
    // The same title again changes nothing shown: setting it would lay the bar out anew and fit its
    // tabs again from the roomiest level, which a page that names its tabs at every read pays for.
    if (bar->tabToolTip(index) == title && !title.isEmpty())
        return;
    bar->setTabText(index, withLiteralAmpersands(title));
    bar->setTabToolTip(index, title);
    if (TabFitter* fitter = fitterOf(bar))
        fitter->fitSoon();
}

void setBadge(QTabBar* bar, int index, QLabel* badge, const QString& count) {
    badge->setText(count);
    badge->resize(badge->sizeHint());
    // Setting the button again makes the bar measure and lay out its tabs anew.
    bar->setTabButton(index, QTabBar::RightSide, nullptr);
    badge->hide();
    if (!count.isEmpty())
        bar->setTabButton(index, QTabBar::RightSide, badge);
    if (TabFitter* fitter = fitterOf(bar))
        fitter->fitSoon();
}

} // namespace tabstrip
