#pragma once

#include <QPushButton>
#include <QStringList>

class ProgressRing;

// A filled action button whose work takes a while: while busy it is disabled, says what it is doing
// and shows a small white spinner in place of its icon. It is as wide as the widest text it may show,
// so a change of text neither cuts it nor moves the buttons beside it.
class BusyButton final : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BusyButton)

public:
    // `glyph`: a Material icon name, drawn white; `ringDiameter`: the spinner's size.
    BusyButton(const QString& text, const QString& glyph, int ringDiameter, QWidget* parent);

    // Other texts the button will show (its busy and follow-up texts); its own needs no reserving.
    void reserveTexts(const QStringList& texts);
    // Busy: disabled, `busyText` beside the spinner. Idle again: the text and icon it had before.
    void setBusy(bool busy, const QString& busyText = {});
    bool isBusy() const { return m_busy; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitWidth();

    QString m_glyph;
    QStringList m_reserved;
    QString m_idleText;
    ProgressRing* m_ring = nullptr;
    bool m_busy = false;
};
