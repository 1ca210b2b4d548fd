#include "features/attendance/services/AttendanceRegisterReads.h"

#include "core/network/DioException.h"
#include "core/network/FailureMessage.h"
#include "core/network/NoAnswer.h"
#include "core/network/WirePage.h"
#include "core/sync/OutboxSummary.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/domain/AttendanceRoster.h"
#include "features/students/data/repositories/StudentLocalRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"

#include <QPointer>
#include <functional>
#include <optional>

namespace {

const QString kAcademicsService = QStringLiteral("The academics service");
const QString kStudentsService = QStringLiteral("The students service");
const QString kAttendanceService = QStringLiteral("The attendance service");

// Lands the lines read so far; false once a newer read, a forget() or the reads' end overtook them.
using LandLines = std::function<bool(QList<AttendanceRowModel>)>;

QCoro::Task<QList<RegisterClassChoice>> fetchClassChoices(AcademicsRepository& academics, ReadToken read) {
    QList<RegisterClassChoice> choices;
    QCoro::Task<QList<AcademicClassModel>> reading = academics.fetchClassesOrThrow({}, std::move(read));
    const QList<AcademicClassModel> classes = co_await std::move(reading);
    for (const AcademicClassModel& academicClass : classes) {
        RegisterClassChoice choice{academicClass.id, academicClass.name, {}};
        for (const SectionModel& section : academicClass.sections)
            choice.sections.append({section.id, section.name});
        choices.append(choice);
    }
    co_return choices;
}

// The class's students page by page, with the day's marks read beside them (they do not depend on
// the students): each page lands the lines so far, and lines landed before the marks came land again
// with them. The whole register, or none when a newer read overtook this one.
QCoro::Task<std::optional<QList<AttendanceRowModel>>> readOnline(StudentRemoteRepository& students,
                                                                 AttendanceRemoteRepository& marks,
                                                                 RegisterSelection selection, LandLines land,
                                                                 ReadToken read) {
    StudentQuery query;
    query.classId = selection.classId;
    query.sectionId = selection.sectionId;
    QCoro::Task<QList<StudentAttendanceItemModel>> marksRead =
        marks.fetchStudentAttendance(AttendanceBulk::dateKey(selection.date), read);
    PageCursor pages = students.studentPages(std::move(query), read);
    QList<StudentRemoteModel> listed;
    std::optional<QList<StudentAttendanceItemModel>> dayMarks;
    while (true) {
        std::optional<WirePage> page = co_await pages.next();
        if (!page)
            break;
        listed.append(AttendanceRoster::inClass(StudentRemoteRepository::studentsOf(*page),
                                                selection.className, selection.section));
        if (!dayMarks && marksRead.isReady()) {
            QList<StudentAttendanceItemModel> arrived = co_await std::move(marksRead);
            dayMarks = std::move(arrived);
        }
        if (!land(AttendanceRoster::rows(listed, dayMarks.value_or(QList<StudentAttendanceItemModel>{}))))
            co_return std::nullopt;
    }
    if (!dayMarks) {
        QList<StudentAttendanceItemModel> arrived = co_await std::move(marksRead);
        dayMarks = std::move(arrived);
    }
    co_return AttendanceRoster::rows(listed, *dayMarks);
}

// The register from this computer's store: the school's stored students of the class and the day's
// stored marks.
QCoro::Task<QList<AttendanceRowModel>> readStored(StudentLocalRepository& storedStudents,
                                                  AttendanceLocalRepository& storedMarks,
                                                  RegisterSelection selection) {
    QCoro::Task<QList<StudentsTableData>> readingStudents = storedStudents.getAllStudents();
    QList<StudentsTableData> rows = co_await std::move(readingStudents);
    // Schools may share a computer: another school's students are never this one's register.
    if (!selection.school.isEmpty())
        rows.removeIf(
            [&selection](const StudentsTableData& row) { return row.tenantId != selection.school; });
    QCoro::Task<QList<AttendanceTableData>> readingMarks =
        storedMarks.getAttendanceForDate(selection.date, selection.school);
    const QList<AttendanceTableData> stored = co_await std::move(readingMarks);
    QList<StudentRemoteModel> students;
    students.reserve(rows.size());
    for (const StudentsTableData& row : rows)
        students.append(AttendanceRoster::studentOf(row));
    co_return AttendanceRoster::rows(
        AttendanceRoster::inClass(students, selection.className, selection.section),
        AttendanceRoster::marksOf(stored, rows));
}

// Why a class the store holds no student of could not be read while the server was not reached.
ReadFailure nothingStoredFor(const RegisterSelection& selection) {
    return {ReadFailureKind::NotReached,
            QStringLiteral("The students of %1 - %2 could not be read: the server could not be reached, "
                           "and none of them are stored on this computer.")
                .arg(selection.className, OutboxSummary::sectionLabel(selection.section))};
}

// Why a register read under the usual class names found nobody: with the school's classes unread,
// that is no word on the class.
ReadFailure nobodyUnderUsualNames(const RegisterSelection& selection, ReadFailureKind classesFailure) {
    return {classesFailure,
            QStringLiteral("Who is in %1 - %2 is not known: the school's classes could not be read, and no "
                           "student read carries this class.")
                .arg(selection.className, OutboxSummary::sectionLabel(selection.section))};
}

} // namespace

AttendanceRegisterReads::AttendanceRegisterReads(RegisterRepositories repositories, QObject* parent)
    : PageReads(parent)
    , m_repositories(repositories)
    , m_classes(addRead<QList<RegisterClassChoice>>())
    , m_lines(addRead<RegisterRead>()) {}

QList<RegisterClassChoice> AttendanceRegisterReads::usualClasses() {
    const QList<QPair<QString, QString>> sections{
        {QString(), QStringLiteral("A")}, {QString(), QStringLiteral("B")}, {QString(), QStringLiteral("C")}};
    return {{QString(), QStringLiteral("Grade 10"), sections},
            {QString(), QStringLiteral("Grade 9"), sections},
            {QString(), QStringLiteral("Grade 8"), sections}};
}

QList<RegisterClassChoice> AttendanceRegisterReads::choices() const {
    if (m_classes->phase() == ReadStatus::Phase::Idle || (m_classes->isReading() && !m_classes->hasValue()))
        return {};
    if (m_classes->hasValue() && !m_classes->value()->isEmpty())
        return *m_classes->value();
    return usualClasses();
}

bool AttendanceRegisterReads::classesUnread() const {
    // Also while they are read again after failing: the usual names stay offered until the answer lands.
    return !m_classes->hasValue() && m_classes->phase() != ReadStatus::Phase::Read &&
           m_classes->phase() != ReadStatus::Phase::Idle;
}

QString AttendanceRegisterReads::standInNotice() const {
    if (classesUnread())
        return QStringLiteral("The school's classes could not be read: these are the usual class names, not "
                              "the school's.");
    if (m_classes->isCurrent() && m_classes->value()->isEmpty())
        return QStringLiteral("The school has no classes on the server: these are the usual class names, not "
                              "the school's; the register lists the students whose class reads so.");
    return {};
}

QCoro::Task<bool> AttendanceRegisterReads::readClasses() {
    const auto fetch = from(m_repositories.academics, kAcademicsService, &fetchClassChoices);
    QCoro::Task<bool> reading = m_classes->read(fetch);
    const bool landed = co_await std::move(reading);
    co_return landed;
}

bool AttendanceRegisterReads::isWhole() const {
    return m_lines->isCurrent() && m_lines->value()->whole;
}

QCoro::Task<bool> AttendanceRegisterReads::readRegister(RegisterSelection selection) {
    QPointer<AttendanceRegisterReads> self(this);
    if (!m_lines->value() || !(m_lines->value()->selection == selection))
        m_lines->forget();
    // Lines land as they come only where no good lines of this register are held to show meanwhile.
    const bool inParts = !m_lines->hasValue();
    const qint64 ticket = m_lines->begin();
    const LandLines land = [self, ticket, inParts, selection](QList<AttendanceRowModel> lines) {
        if (!self || !self->m_lines->wants(ticket))
            return false;
        return !inParts ||
               self->m_lines->succeedInPart(ticket, RegisterRead{selection, std::move(lines), false, false});
    };
    AttendanceRemoteRepository* const marks = m_repositories.marks;
    const auto fetchOnline =
        from(m_repositories.students, kStudentsService,
             [marks, selection, land](StudentRemoteRepository& students, ReadToken read) {
                 return from(marks, kAttendanceService,
                             [&students, selection, land](AttendanceRemoteRepository& day, ReadToken token) {
                                 return readOnline(students, day, selection, land, std::move(token));
                             })(std::move(read));
             });
    StudentLocalRepository* const storedStudents = m_repositories.storedStudents;
    AttendanceLocalRepository* const storedMarks = m_repositories.storedMarks;
    std::optional<QList<AttendanceRowModel>> lines;
    bool fromStore = false;
    bool whole = true;
    std::optional<ReadFailure> failure;
    const ReadToken read = m_lines->readToken();
    try {
        try {
            // Its requests end when the read is given up (another register, a school switch).
            QCoro::Task<std::optional<QList<AttendanceRowModel>>> reading = fetchOnline(read);
            lines = co_await std::move(reading);
            if (!lines)
                co_return false;
        } catch (const DioException& error) {
            if (!isNoAnswer(error) || !storedStudents || !storedMarks)
                throw;
        }
        if (!lines) {
            // Not reached: this computer's store stands in, for a read still wanted.
            read.check();
            QCoro::Task<QList<AttendanceRowModel>> reading =
                readStored(*storedStudents, *storedMarks, selection);
            lines = co_await std::move(reading);
            fromStore = true;
            if (lines->isEmpty())
                failure = nothingStoredFor(selection);
            // Students the store never received would be missing without a word: the stored lines
            // are the whole class only where a whole pull of the school's students vouches for them.
            read.check();
            QCoro::Task<bool> vouching = storedStudents->holdsEveryStudentOf(selection.school);
            whole = co_await std::move(vouching);
        }
    } catch (const std::exception& error) {
        failure = ReadFailure::of(error);
    }
    if (!self)
        co_return false;
    if (!failure && lines->isEmpty() && selection.classesUnread)
        failure = nobodyUnderUsualNames(selection, m_classes->failure() ? m_classes->failure()->kind
                                                                        : ReadFailureKind::ErrorAnswer);
    if (!failure)
        co_return m_lines->succeed(ticket, RegisterRead{selection, std::move(*lines), whole, fromStore});
    co_return m_lines->fail(ticket, std::move(*failure));
}
