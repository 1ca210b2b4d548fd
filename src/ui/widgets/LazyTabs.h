#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QTabWidget;
class QWidget;

// The contents of a tab widget's tabs, each built when its tab is first shown or first asked for: a
// page of several tabs builds only the one in front when it opens. A tab's content sits in a page of
// its own with no margins, which the tab widget shows from the start. Owned by the tab widget.
class LazyTabs final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LazyTabs)

public:
    using Build = std::function<QWidget*()>;

    explicit LazyTabs(QTabWidget* tabs);

    // The page to add to the tab widget (at the index the caller gives it) for a content that
    // `build` makes when it is needed.
    QWidget* page(Build build);
    // The content of tab `index`, built now when it was not yet; none for an index without one.
    QWidget* content(int index);
    // The content of tab `index` when it is built; none before.
    QWidget* builtContent(int index) const;

signals:
    // A tab's content was built (the page connects to what it shows here).
    void built(int index, QWidget* content);

private:
    struct Slot {
        QPointer<QWidget> page;
        Build build;
        QPointer<QWidget> content;
    };
    const Slot* slotOf(int index) const;

    QTabWidget* m_tabs;
    QList<Slot> m_slots;
};
