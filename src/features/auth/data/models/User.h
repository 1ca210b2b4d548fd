#pragma once

#include <QString>
#include <QStringList>

// The signed-in person.
struct User {
    QString id;
    QString email;
    QString username;
    QString firstName;
    QString lastName;
    QString role = QStringLiteral("staff"); // the server's role code, never empty
    QString phone;
    bool isSuperuser = false;
    bool isStaff = false;
    QStringList permissions; // in server order

    // "First Last", or the username when both names are empty.
    QString fullName() const;
    // The operator of the whole service, by flag or by a role code naming it.
    bool isSuperAdmin() const;

    bool operator==(const User&) const = default;
};
