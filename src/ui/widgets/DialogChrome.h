#pragma once

#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/PaintedRowDelegate.h"

#include <QColor>
#include <QLoggingCategory>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class ProgressRing;

Q_DECLARE_LOGGING_CATEGORY(lcPlatformDialogs)

// Building blocks shared by the platform dialogs, so they all space, colour and behave alike.
namespace dialogchrome {

// Margins and gaps of every platform dialog.
inline constexpr int kMargin = 20;
inline constexpr int kGap = 12;

// Whether `widget`'s theme is dark, read from its palette at the moment of the call.
bool isDark(const QWidget* widget);

// The window that hosts snack bars for `context`: the first window up the parent chain that is
// not a dialog, so feedback appears in the application window below any open dialogs.
QWidget* feedbackHost(QWidget* context);

// A Material glyph as a label of `size` pixels.
QLabel* iconLabel(const QString& name, const ThemedColour& color, int size, QWidget* parent);

// A 1-pixel horizontal rule in the theme's divider colour.
QFrame* divider(QWidget* parent);

// A label in the given size and weight; `muted` uses the secondary text colour.
QLabel* textLabel(const QString& text, QWidget* parent, int pointSizeDelta = 0, int weight = 400,
                  bool muted = false);

// A small flat icon button with a tooltip.
QToolButton* iconButton(const QString& glyph, const QString& toolTip, QWidget* parent);

// The header row of the larger dialogs: icon, title over subtitle, optional refresh slot and a
// close button. The refresh button is swapped for a progress ring while `setBusy(true)`.
class DialogHeader final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogHeader)

public:
    DialogHeader(const QString& glyph, const ThemedColour& glyphColor, const QString& title,
                 const QString& subtitle, QWidget* parent);

    // Adds the refresh button (call once, before the header is shown).
    QToolButton* addRefreshButton(const QString& toolTip);
    QToolButton* refreshButton() const { return m_refresh; }
    QToolButton* closeButton() const { return m_close; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    void setBusy(bool busy);

private:
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QToolButton* m_refresh = nullptr;
    ProgressRing* m_ring = nullptr;
    QToolButton* m_close = nullptr;
};

// A centred progress ring, for the first load of a list.
QWidget* loadingState(QWidget* parent);

// Item roles the chip delegate reads: a StatusMeaning (as an int), or a colour pair.
enum ChipRole { ChipForegroundRole = Qt::UserRole + 100, ChipBackgroundRole, ChipMeaningRole };

// Paints a cell's text as a rounded, bold chip in the status tone (StatusTone.h) of the meaning the
// model gives, else of the colours it gives (the ink kept readable), else of the cell's status word.
class ChipDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChipDelegate)

public:
    using PaintedRowDelegate::PaintedRowDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace dialogchrome
