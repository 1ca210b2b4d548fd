#pragma once

class QWidget;
class SchoolScope;

// A SchoolScope for `page` that switches each time the signed-in session moves to another school
// (a campus switch keeps the school and says nothing).
SchoolScope* activeSchoolScope(QWidget* page);
