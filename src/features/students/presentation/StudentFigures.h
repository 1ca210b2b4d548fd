#pragma once

#include <QLabel>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class StudentsReads;

// The four figures over the students directory, each drawn from the read it counts (the students,
// the classes, the parents) and unknown while that read's last answer did not succeed.
class StudentFigures final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentFigures)

public:
    StudentFigures(const StudentsReads& reads, QWidget* parent);

    // The figure shown under `label` ("Active Students"); empty for no such card.
    QString figure(const QString& label) const;

private:
    void render();

    const StudentsReads& m_reads;
    QList<QPair<QString, QLabel*>> m_figures;
};
