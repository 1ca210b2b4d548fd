/*
 * Delays building a tab's content until the tab becomes current or content() is called. page()
 * hands out an empty page and stores its builder in a slot; content() later finds the slot through
 * the page, runs the builder and fills the page.
 */
#include "ui/widgets/LazyTabs.h"

#include <QTabWidget>
#include <QVBoxLayout>

LazyTabs::LazyTabs(QTabWidget* tabs)
    : QObject(tabs)
    , m_tabs(tabs) {
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) { content(index); });
}

QWidget* LazyTabs::page(Build build) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_slots.append({page, std::move(build), nullptr});
    return page;
}

// Matches by page, not by position, so moved tabs keep their content. An index of -1 or a foreign
// page gives null.
const LazyTabs::Slot* LazyTabs::slotOf(int index) const {
    QWidget* page = m_tabs->widget(index);
    if (!page)
        return nullptr;
    for (const Slot& slot : m_slots)
        if (slot.page == page)
            return &slot;
    return nullptr;
}

QWidget* LazyTabs::builtContent(int index) const {
    const Slot* slot = slotOf(index);
    return slot ? slot->content.data() : nullptr;
}

QWidget* LazyTabs::content(int index) {
    auto* slot = const_cast<Slot*>(slotOf(index));
    if (!slot)
        return nullptr;
    // The QPointer is also null once the content was destroyed, in which case it is built again.
    if (!slot->content) {
        QWidget* made = slot->build();
        slot->content = made;
        slot->page->layout()->addWidget(made);
        // Shown now, not at the next turn of the event loop, so the tab is never drawn empty.
        made->show();
        emit built(index, made);
    }
    return slot->content;
}
