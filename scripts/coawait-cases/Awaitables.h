#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// What the planted cases await: a task maker with a by-value text, a maker object whose constructor
// takes a defaulted text, and a callable object whose call operator does.
inline QCoro::Task<int> lengthOf(QString text) { co_return static_cast<int>(text.size()); }

struct Maker {
    explicit Maker(int count, QString label = QStringLiteral("made"))
        : count(count + static_cast<int>(label.size())) {}
    QCoro::Task<int> run() const { co_return count; }
    int count;
};

struct Caller {
    QCoro::Task<int> operator()(int count, QString label = QStringLiteral("called")) const {
        co_return count + static_cast<int>(label.size());
    }
    QCoro::Task<int> operator+(const QString& text) const { co_return static_cast<int>(text.size()); }
};
