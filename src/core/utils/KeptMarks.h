#pragma once

#include "core/utils/KeptEdits.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The unsaved marks of a class list (an attendance register, a marks sheet) as kept past a session
// the server ended: the texts that name the list they were typed on, in the page's own keys
// ("school", "class", …), and each changed line's mark as typed, by student.
struct KeptMarks {
    QMap<QString, QString> list;
    QHash<QString, QString> marks; // student -> mark

    KeptEdits keep(const QString& kind, const QString& summary) const;
    // None when `edits` are not of `kind`.
    static std::optional<KeptMarks> from(const KeptEdits& edits, const QString& kind);

    QString listText(const QString& key) const { return list.value(key); }
    // Whether `shown` names the list these marks were typed on, by each of `keys`.
    bool isFor(const QMap<QString, QString>& shown, const QStringList& keys) const;
    // Enters each mark on the line of its student: `students` names the lines' students in order and
    // `enter(line, mark)` enters one. Answers the lines given a mark.
    int putBack(const QStringList& students, const std::function<void(int, const QString&)>& enter) const;
};

inline KeptEdits KeptMarks::keep(const QString& kind, const QString& summary) const {
    nlohmann::ordered_json edits = nlohmann::ordered_json::object();
    for (auto text = list.cbegin(); text != list.cend(); ++text)
        edits[text.key().toStdString()] = text.value().toStdString();
    nlohmann::ordered_json kept = nlohmann::ordered_json::object();
    for (auto mark = marks.cbegin(); mark != marks.cend(); ++mark)
        kept[mark.key().toStdString()] = mark.value().toStdString();
    edits["marks"] = std::move(kept);
    return KeptEdits{kind, {}, summary, std::move(edits)};
}

inline std::optional<KeptMarks> KeptMarks::from(const KeptEdits& edits, const QString& kind) {
    if (edits.kind != kind || !edits.edits.is_object())
        return std::nullopt;
    const auto found = edits.edits.find("marks");
    if (found == edits.edits.end() || !found->is_object())
        return std::nullopt;
    KeptMarks kept;
    for (auto text = edits.edits.begin(); text != edits.edits.end(); ++text) {
        if (text->is_string())
            kept.list.insert(QString::fromStdString(text.key()),
                             QString::fromStdString(text->get<std::string>()));
    }
    for (auto mark = found->begin(); mark != found->end(); ++mark) {
        if (mark->is_string())
            kept.marks.insert(QString::fromStdString(mark.key()),
                              QString::fromStdString(mark->get<std::string>()));
    }
    return kept;
}

inline bool KeptMarks::isFor(const QMap<QString, QString>& shown, const QStringList& keys) const {
    for (const QString& key : keys) {
        if (shown.value(key) != list.value(key))
            return false;
    }
    return true;
}

inline int KeptMarks::putBack(const QStringList& students,
                              const std::function<void(int, const QString&)>& enter) const {
    int entered = 0;
    for (int line = 0; line < students.size(); ++line) {
        const auto mark = marks.constFind(students[line]);
        if (mark == marks.constEnd())
            continue;
        enter(line, *mark);
        ++entered;
    }
    return entered;
}
