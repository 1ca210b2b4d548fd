#include "ui/theme/ThemedStyle.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

// Held in a property: a QVariant carries a struct where it could not carry a bare std::function.
struct StyleWriter {
    themedstyle::Writer write;
    QString written; // the sheet it last wrote
};

} // namespace

Q_DECLARE_METATYPE(StyleWriter)

namespace themedstyle {
namespace {

// The widget's writer while the sheet it shows is the one its writer wrote: a sheet set since by
// other means is that code's to keep, and the writer is dropped.
std::optional<StyleWriter> writerOf(QWidget* widget) {
    const QVariant held = widget->property(kProperty);
    if (!held.canConvert<StyleWriter>())
        return std::nullopt;
    StyleWriter writer = held.value<StyleWriter>();
    if (writer.written == widget->styleSheet())
        return writer;
    widget->setProperty(kProperty, QVariant());
    return std::nullopt;
}

// A hook lives as a child of its owner, so it goes with it.
class Follower final : public QObject {
public:
    Follower(QObject* owner, Hook hook, const QString& name)
        : QObject(owner)
        , m_hook(std::move(hook)) {
        setObjectName(name);
        followers().append(this);
    }
    ~Follower() override { followers().removeOne(this); }
    Follower(const Follower&) = delete;
    Follower& operator=(const Follower&) = delete;

    void run(const ThemeColors& theme) const { m_hook(theme); }
    void replace(Hook hook) { m_hook = std::move(hook); }

    static QList<Follower*>& followers() {
        static QList<Follower*> all;
        return all;
    }

private:
    Hook m_hook;
};

} // namespace

void follow(QObject* owner, Hook hook, const QString& name) {
    hook(AppTheme::current());
    if (!name.isEmpty()) {
        for (QObject* child : owner->children()) {
            auto* follower = dynamic_cast<Follower*>(child);
            if (follower != nullptr && follower->objectName() == name) {
                follower->replace(std::move(hook));
                return;
            }
        }
    }
    new Follower(owner, std::move(hook), name);
}

void set(QWidget* widget, Writer writer) {
    StyleWriter held{std::move(writer), {}};
    held.written = held.write(AppTheme::current());
    widget->setStyleSheet(held.written);
    widget->setProperty(kProperty, QVariant::fromValue(held));
}

bool isThemed(QWidget* widget) {
    return writerOf(widget).has_value();
}

void restyleAll(const ThemeColors& theme) {
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        std::optional<StyleWriter> writer = writerOf(widget);
        if (!writer)
            continue;
        const QString sheet = writer->write(theme);
        if (sheet == writer->written)
            continue;
        writer->written = sheet;
        widget->setStyleSheet(sheet);
        widget->setProperty(kProperty, QVariant::fromValue(*writer));
    }
    // A hook may build or drop widgets and with them other hooks: each one still followed runs.
    QList<QPointer<Follower>> hooks;
    for (Follower* follower : Follower::followers())
        hooks.append(follower);
    for (const QPointer<Follower>& follower : hooks) {
        if (follower)
            follower->run(theme);
    }
}

} // namespace themedstyle

ThemedColour::ThemedColour(ThemeRole role, int alpha)
    : m_role(role)
    , m_alpha(alpha) {}

ThemedColour ThemedColour::statusInk(StatusMeaning meaning) {
    ThemedColour out;
    out.m_status = meaning;
    return out;
}

ThemedColour ThemedColour::statusGround(StatusMeaning meaning) {
    ThemedColour out = statusInk(meaning);
    out.m_statusGround = true;
    return out;
}

ThemedColour ThemedColour::fixed(QColor colour) {
    ThemedColour out;
    out.m_fixed = std::move(colour);
    return out;
}

ThemedColour ThemedColour::perTheme(QColor light, QColor dark) {
    ThemedColour out = fixed(std::move(light));
    out.m_dark = std::move(dark);
    return out;
}

QColor ThemedColour::in(const ThemeColors& theme) const {
    if (m_status) {
        const StatusTone tone = statusTone(*m_status, theme);
        return m_statusGround ? tone.ground : tone.ink;
    }
    if (m_role == nullptr)
        return theme.dark && m_dark.isValid() ? m_dark : m_fixed;
    const QColor colour = theme.*m_role;
    return m_alpha == 255 ? colour : AppTheme::withAlpha(colour, m_alpha);
}
