#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// The names of the schools this process has met (the signed-in school, the schools the platform
// lists), by id: what waits for another school is told by that school's name, never its id.
class SchoolNames final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchoolNames)
public:
    SchoolNames() = default;

    // Learns or renames `id`; an empty id or name teaches nothing.
    void remember(const QString& id, const QString& name) {
        if (id.isEmpty() || name.trimmed().isEmpty() || m_names.value(id) == name)
            return;
        m_names.insert(id, name);
        emit changed();
    }
    // Empty when this process has not met the school.
    QString nameOf(const QString& id) const { return m_names.value(id); }

signals:
    void changed();

private:
    QHash<QString, QString> m_names;
};
