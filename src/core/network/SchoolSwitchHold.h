#pragma once

#include <QObject>

// Says when a school switch begins holding writes and when it lets them go.
class SchoolSwitchNotifier final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchoolSwitchNotifier)

public:
    SchoolSwitchNotifier() = default;

signals:
    void began();
    void ended();
};

// Held by a school switch from its check that no write is out until the session holds the new school
// (or keeps the old one): meanwhile no write request leaves this computer (the client refuses it as
// SchoolMismatch, in words), and pages keep their write controls disabled (SchoolScope). A write built
// in that window could otherwise go out under the school stored while it was on its way.
class SchoolSwitchHold final {
public:
    SchoolSwitchHold();
    ~SchoolSwitchHold();
    SchoolSwitchHold(const SchoolSwitchHold&) = delete;
    SchoolSwitchHold& operator=(const SchoolSwitchHold&) = delete;

    static bool active();
    static SchoolSwitchNotifier& notifier();
};
