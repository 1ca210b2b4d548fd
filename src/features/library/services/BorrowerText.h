#pragma once

#include <QString>

// How the desk names a borrower: the name with the member number that identifies them,
// "Ayesha Khan (STU-102)"; the number alone when the server named nobody.
QString borrowerText(const QString& name, const QString& memberNumber);
