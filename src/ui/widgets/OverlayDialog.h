#pragma once

#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/PanelShadow.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class QLabel;

// The application's one dismissable dialog: a modal sheet drawn inside the window over a dimmed
// backdrop. Escape, and a click on the backdrop unless turned off (a dialog holding typed text keeps
// it), dismiss it with result 0. While it is open the window's shortcuts stay quiet and the keyboard
// stays on the sheet (Tab cycles its controls; a control that is disabled hands the keyboard to the
// next one of the sheet, never to the page beneath); when it finishes the keyboard goes back to the
// widget that had it. The sheet grows and shrinks with what it shows. Deletes itself after it
// finishes.
class OverlayDialog : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverlayDialog)

public:
    explicit OverlayDialog(QWidget* anchor, int panelWidth);

    QFrame* panel() const { return m_panel; }
    QVBoxLayout* panelLayout() const { return m_panelLayout; }
    void setMaximumPanelHeight(int height);
    // A fixed panel height (still no taller than the window allows), for dialogs of a set size.
    void setPanelHeight(int height);
    void setDismissOnOutsideClick(bool dismiss) { m_dismissOutside = dismiss; }
    // Places the panel `top` pixels below the window's top edge, at least 40 from each side and
    // the bottom, instead of centring it.
    void setTopAnchor(int top);
    // A header row: a tinted icon box, a title and an optional subtitle, and optionally a close button.
    QWidget* buildHeader(const QString& iconName, const ThemedColour& iconColor, const QString& title,
                         const QString& subtitle, bool closeButton);

    void open();
    void done(int result);
    void accept() { done(1); }
    void reject() { done(0); }
    bool isFinished() const { return m_finished; }

    // Completes with the result when the dialog closes, and with 0 when it is destroyed unfinished
    // (with its parent).
    static QCoro::Task<int> waitFor(QPointer<OverlayDialog> dialog);

    // The widget the dialog was opened for; it sits over that widget's whole window.
    QWidget* anchor() const { return m_anchor; }

    // The open overlay dialog of `anchor`'s window, if any (the newest one).
    static OverlayDialog* openDialog(QWidget* anchor);

signals:
    void finished(int result);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void layoutPanel();

    PanelShadow m_shadow;
    QFrame* m_panel = nullptr;
    QVBoxLayout* m_panelLayout = nullptr;
    int m_panelWidth;
    int m_maxPanelHeight = 0;
    int m_fixedPanelHeight = 0;
    int m_topAnchor = -1; // centred when negative
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_previousFocus;
    bool m_dismissOutside = true;
    bool m_finished = false;
};
