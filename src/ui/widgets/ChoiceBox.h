#pragma once

#include <QComboBox>
#include <QPointer>

class ReadStatus;

// The combo box every page uses. It asks for the width of its longest choice, also for choices
// that arrive after it is shown, yet a tight row may narrow it: the current choice is then shortened
// with "…" and its tooltip carries it whole, instead of the text being clipped mid-letter. Words
// give way before figures: "INV-7 — Sara Kh… (Bal: PKR 1,500.00)" keeps the number and the amount
// that tell the choices apart, and is cut at its end only where even they do not fit. Its list
// opens below it (above it where there is more room there) as tall as its entries need, up to the
// screen's room and then in whole rows, and as wide as its longest entry.
class ChoiceBox final : public QComboBox {
    Q_OBJECT

public:
    explicit ChoiceBox(QWidget* parent = nullptr);

    // The text the box draws: its current choice (or placeholder), shortened with "…" when the box is too
    // narrow.
    QString shownText() const;

    // Shown while nothing is chosen, as a reason ("Could not load classes"): unlike QComboBox's own
    // placeholder, the box asks for room to show it whole.
    void setPlaceholder(const QString& text);

    // Follows `read`, the read whose value gives the box its choices (the page fills them in). While
    // the box holds no choices, its placeholder says that they are being read ("Loading classes…"),
    // could not be read ("Could not load classes", the reason in its tooltip) or that there are none
    // ("No classes"), `what` naming them; nothing while nobody reads them. While the read's last try
    // failed, the choices it still holds are drawn in italics and the tooltip says they are not current.
    // A placeholder set before (a filter's "All Classes") shows whenever the read has nothing to say.
    void followRead(const ReadStatus* read, const QString& what);
    // Choices the page offers in place of the read's own (it could not be read, or gave none to
    // offer): `notice` says what they are, and while they are held they are drawn in italics with it,
    // and the read's failure, in the tooltip. Empty: the choices held are the read's. Choices held
    // after a failed read that never read well are stand-ins too, never "from the last successful read".
    void setStandIns(const QString& notice);
    // The choices held are not current: those of the last good read after a read failed, or stand-ins.
    bool isNotCurrent() const { return m_notCurrent; }
    // Why the read's choices are missing or not current; empty when they are current.
    QString readNotice() const { return m_readNotice; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The label as drawn: the current choice, or the placeholder while nothing is chosen, fitted.
    void initLabelOption(QStyleOptionComboBox* option) const;
    QSize withPlaceholderRoom(QSize hint) const;
    QString fitted(const QStyleOptionComboBox& option) const;
    // `text` shortened with "…" to `room`, its words giving way before its figures.
    QString keepingFigures(const QString& text, int room) const;
    void showRead();
    // Italic while the choices are not current.
    QFont labelFont() const;

    QString m_restingPlaceholder; // the placeholder set before the box followed its read
    QPointer<const ReadStatus> m_read;
    QString m_what;
    bool m_notCurrent = false;
    QString m_readNotice;
    QString m_standIns;
};
