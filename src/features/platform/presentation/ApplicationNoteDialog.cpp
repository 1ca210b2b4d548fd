/*
 * Builds a one-field form from the given texts and connects its two buttons: Cancel rejects the
 * dialog, the other runs confirm(). That method alone decides whether the note is good enough, and
 * hands it to the callback the dialog has kept since construction.
 */
#include "features/platform/presentation/ApplicationNoteDialog.h"

#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/SnackBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialogchrome;

// The texts are only borrowed for the length of the constructor. Most go straight into widgets;
// the message for an empty note is copied, since confirm() needs it later.
ApplicationNoteDialog::ApplicationNoteDialog(const Texts& texts, std::function<void(QString)> onSubmit,
                                             QWidget* parent)
    : OverlayDialog(parent, 440)
    , m_emptyMessage(texts.emptyMessage)
    , m_onSubmit(std::move(onSubmit)) {
    setObjectName(QStringLiteral("ApplicationNoteDialog"));
    setWindowTitle(texts.title);
    // The note is typed text: a stray click outside must not throw it away.
    setDismissOnOutsideClick(false);

    QWidget* sheet = panel();
    QVBoxLayout* column = panelLayout();
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kGap);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(iconLabel(texts.glyph, texts.glyphColor, 24, sheet));
    auto* title = textLabel(texts.title, sheet, 3, 700);
    title->setObjectName(QStringLiteral("dialogTitle"));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    auto* prompt = textLabel(texts.prompt, sheet);
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->setWordWrap(true);
    column->addWidget(prompt);

    auto* label = textLabel(texts.fieldLabel, sheet, -1, 600);
    column->addWidget(label);
    m_field = new QPlainTextEdit(sheet);
    m_field->setObjectName(QStringLiteral("noteField"));
    m_field->setPlaceholderText(texts.hint);
    // Tab moves on to the buttons instead of typing a tab character, so the form can be worked
    // from the keyboard.
    m_field->setTabChangesFocus(true);
    // Room for three lines, as the field is meant for a sentence or two.
    const int lineHeight = m_field->fontMetrics().lineSpacing();
    // Three lines, the frame at top and bottom, and 12 pixels to spare: with a line spacing of 16
    // and a frame of 1, that is 48 + 2 + 12 = 62.
    m_field->setFixedHeight(lineHeight * 3 + 2 * m_field->frameWidth() + 12);
    label->setBuddy(m_field);
    column->addWidget(m_field);

    auto* notice = textLabel(QStringLiteral("Not available from this client: nothing is sent to the server."),
                             sheet, -1, 400, true);
    notice->setObjectName(QStringLiteral("notAvailableNotice"));
    notice->setWordWrap(true);
    column->addWidget(notice);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
    // An auto-default button takes over the Enter key while it has the focus; turning that off
    // leaves the confirm button as the default.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    buttons->addWidget(m_cancel);
    m_confirm = new QPushButton(texts.confirmLabel, sheet);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setDefault(true);
    if (texts.destructive)
        m_confirm->setStyleSheet(
            QStringLiteral("QPushButton { background: #D32F2F; color: white; border: none;"
                           " border-radius: 6px; padding: 6px 14px; font-weight: 600; }"
                           "QPushButton:hover { background: #B71C1C; }"));
    connect(m_confirm, &QPushButton::clicked, this, &ApplicationNoteDialog::confirm);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    m_field->setFocus();
}

// The text is trimmed before the check, so a note of blanks and line breaks counts as empty: the
// message shows for four seconds and the typed text stays in place.
void ApplicationNoteDialog::confirm() {
    const QString text = m_field->toPlainText().trimmed();
    if (text.isEmpty()) {
        SnackBar::show(feedbackHost(this), m_emptyMessage, SnackBar::Kind::Error, std::chrono::seconds(4));
        return;
    }
    // The dialog closes first, so whatever the callback opens does not appear over it. The
    // callback is a member read after accept(), so closing must not destroy this object on the
    // spot; any deletion has to wait.
    accept();
    if (m_onSubmit)
        m_onSubmit(text);
}
