#pragma once

#include "features/auth/data/ServerPresets.h"

#include <QList>
#include <QWidget>

class QFrame;
class QLabel;

// The server presets as selectable cards: a radio mark, the label with its "Recommended" or
// "Failover" badge and the description. The owner decides what a click does.
class ServerPresetList final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerPresetList)

public:
    // `selectedBorder` is the style-sheet width of the selected card's border ("2px").
    ServerPresetList(QList<ServerPreset> presets, QString selectedBorder, QWidget* parent = nullptr);

    const QList<ServerPreset>& presets() const { return m_presets; }
    QList<QFrame*> cards() const { return m_cards; }
    // Marks the card whose address is `url`; none when no preset has it.
    void setSelectedUrl(const QString& url);

signals:
    void presetClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    QList<ServerPreset> m_presets;
    QString m_selectedBorder;
    QString m_selectedUrl;
    QList<QFrame*> m_cards;
    QList<QLabel*> m_radios;
    QList<QLabel*> m_badges;
};
