/*
 * Keeps the chosen class and section together with the lists read around them, each list in its
 * own read state whose changes are passed on as changed(). load() reads the basic lists and those
 * asked for earlier, while want() adds lists not yet asked for. When the classes arrive, the
 * choice is settled against them first, because the class subjects and the roster depend on it.
 * Both remember which choice they were read for, so a new choice clears them before reading.
 * forget() drops all of this when the school changes.
 */
#include "features/academics/services/ClassesReader.h"

#include "core/errors/StateError.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"

#include <QLoggingCategory>
#include <QPointer>
#include <vector>

namespace {
Q_LOGGING_CATEGORY(lcClassesReader, "app.academics.classes")

QCoro::Task<QList<StudentRemoteModel>> fetchSectionRoster(StudentRemoteRepository* students, QString classId,
                                                          QString sectionId) {
    // Thrown inside the coroutine, so a missing directory surfaces when the task is awaited, like
    // a failed request, and not at the call.
    if (!students)
        throw StateError(QStringLiteral("The student directory is not available on this computer."));
    StudentQuery query;
    query.classId = classId;
    query.sectionId = sectionId;
    QCoro::Task<QList<StudentRemoteModel>> reading = students->readStudents(query);
    co_return co_await std::move(reading);
}

// The campus filter chooses a campus by its number: a campus without one cannot be chosen.
QCoro::Task<QList<CampusBranchModel>> fetchNumberedCampuses(BranchRemoteRepository* branches) {
    // The pointer is used unchecked here; readCampuses() returns early when there is no campus
    // repository.
    QCoro::Task<QList<CampusBranchModel>> reading = branches->getBranches();
    QList<CampusBranchModel> all = co_await std::move(reading);
    QList<CampusBranchModel> numbered;
    for (CampusBranchModel& branch : all) {
        bool isNumber = false;
        // Only the check ignores surrounding spaces: " 12 " passes and keeps its id as it came,
        // while "12a" and an empty id are left out.
        branch.id.trimmed().toLongLong(&isNumber);
        if (isNumber)
            numbered.append(std::move(branch));
        else
            qCWarning(lcClassesReader) << "A campus without a numeric id is left out of the filter.";
    }
    co_return numbered;
}

// The result points into the given list, so callers copy the class before anything can replace
// that list.
const AcademicClassModel* findListedClass(const QList<AcademicClassModel>& classes, const QString& id) {
    for (const AcademicClassModel& model : classes) {
        if (model.id == id)
            return &model;
    }
    return nullptr;
}

// An unknown section id falls back to the class's first section; the placeholder is used only for
// a class without sections.
SectionModel listedSection(const AcademicClassModel& model, const QString& sectionId) {
    for (const SectionModel& section : model.sections) {
        if (section.id == sectionId)
            return section;
    }
    return model.sections.isEmpty() ? ClassesReader::noSection() : model.sections.first();
}
} // namespace

ClassesReader::ClassesReader(Sources sources, QObject* parent)
    : QObject(parent)
    , m_sources(sources)
    , m_classes(new ReadState<QList<AcademicClassModel>>(this))
    , m_summary(new ReadState<ApprovalsSummaryModel>(this))
    , m_pending(new ReadState<QList<PendingApprovalItemModel>>(this))
    , m_classSubjects(new ReadState<QList<ClassSubjectModel>>(this))
    , m_subjects(new ReadState<QList<SubjectModel>>(this))
    , m_periods(new ReadState<QList<PeriodModel>>(this))
    , m_years(new ReadState<QList<AcademicYearModel>>(this))
    , m_terms(new ReadState<QList<AcademicTermModel>>(this))
    , m_teachers(new ReadState<QList<TeacherEntry>>(this))
    , m_roster(new ReadState<QList<StudentRemoteModel>>(this))
    , m_campuses(new ReadState<QList<CampusBranchModel>>(this)) {
    // Must cover each state in all(): one missing there would neither report its changes here nor
    // be cleared by forget().
    for (ReadStatus* read : all())
        connect(read, &ReadStatus::changed, this, &ClassesReader::changed);
}

ReadStatus* ClassesReader::status(List list) const {
    switch (list) {
    case Classes:
        return m_classes;
    case ApprovalsSummary:
        return m_summary;
    case PendingApprovals:
        return m_pending;
    case ClassSubjects:
        return m_classSubjects;
    case Subjects:
        return m_subjects;
    case Periods:
        return m_periods;
    case AcademicYears:
        return m_years;
    case Terms:
        return m_terms;
    case Teachers:
        return m_teachers;
    }
    return nullptr;
}

QList<ReadStatus*> ClassesReader::all() const {
    return {m_classes, m_summary, m_pending,  m_classSubjects, m_subjects, m_periods,
            m_years,   m_terms,   m_teachers, m_roster,        m_campuses};
}

// Only these three reads count as loading; a running roster, subject or campus read does not.
bool ClassesReader::isLoading() const {
    return m_classes->isReading() || m_years->isReading() || m_summary->isReading();
}

// The id is left unset, and readClassSubjects() takes an empty id to mean that there is nothing to
// read.
AcademicClassModel ClassesReader::noClass() {
    AcademicClassModel model;
    model.name = QStringLiteral("No Class Selected");
    model.sequence = 0;
    return model;
}

SectionModel ClassesReader::noSection() {
    SectionModel section;
    // isNoSection() recognises the placeholder by this id alone, so both places must keep the same
    // text.
    section.id = QStringLiteral("sec-none");
    section.name = QStringLiteral("A");
    section.code = QStringLiteral("A");
    section.room = QStringLiteral("TBD");
    section.classTeacher = QStringLiteral("TBD");
    section.capacity = 30;
    return section;
}

bool ClassesReader::isNoSection(const SectionModel& section) {
    return section.id == QLatin1String("sec-none");
}

// Turning the counts on starts no read; the summary comes with the next load(). Turning them off
// clears it at once.
void ClassesReader::setCountsWanted(bool wanted) {
    m_countsWanted = wanted;
    if (!wanted)
        m_summary->forget();
}

// --- the choice ---

void ClassesReader::select(const QString& classId, const QString& sectionId) {
    // An id that is not listed chooses no class, unlike settleSelection(), which falls back to the
    // first one.
    const AcademicClassModel* chosen = findListedClass(listOf(m_classes), classId);
    m_class = chosen ? *chosen : noClass();
    m_section = chosen ? listedSection(*chosen, sectionId) : noSection();
    emit selectionChanged();
    emit changed();
    // Choosing the same class and section again starts no read: both checks compare the choice
    // with the one last asked for. Another section of the same class reads only the roster.
    if (m_wanted.testFlag(ClassSubjects) && m_classSubjectsClassId != m_class.id)
        readClassSubjects();
    if (rosterKey() != m_rosterKey)
        readRoster();
}

// Looks the chosen ids up again so that the copies held here carry the newly read data. If the
// chosen class is gone, the first listed one takes its place. No reads start here; readLists()
// does that afterwards.
void ClassesReader::settleSelection() {
    const QList<AcademicClassModel>& classes = listOf(m_classes);
    const AcademicClassModel* chosen = findListedClass(classes, m_class.id);
    if (!chosen && !classes.isEmpty())
        chosen = &classes.first();
    m_class = chosen ? *chosen : noClass();
    m_section = chosen ? listedSection(*chosen, m_section.id) : noSection();
    emit selectionChanged();
    emit changed();
}

// --- reading ---

QCoro::Task<> ClassesReader::load(Lists more) {
    if (!canRead())
        co_return;
    // Lists asked for once stay wanted, so each later load reads them again until forget() empties
    // the set.
    m_wanted |= more;
    const QPointer<ClassesReader> self(this);
    // With overlapping loads only the newest announces its end: if load 2 starts while load 1 is
    // waiting, load 1 finishes silently.
    const qint64 load = m_loads.next();
    Lists lists = Classes | AcademicYears | m_wanted;
    if (m_countsWanted)
        lists |= ApprovalsSummary;
    QCoro::Task<> reading = readLists(lists);
    co_await std::move(reading);
    if (self && m_loads.isLatest(load))
        emit loadFinished();
}

void ClassesReader::want(Lists lists) {
    // With subjects and terms already wanted, asking for terms and periods reads the periods only.
    const Lists unread = lists & ~m_wanted;
    if (!canRead() || !unread)
        return;
    m_wanted |= unread;
    // The task is not awaited: it has already started and runs on by itself, and no loadFinished()
    // follows.
    readLists(unread);
}

QCoro::Task<> ClassesReader::readLists(Lists lists) {
    const QPointer<ClassesReader> self(this);
    // The repository and the campus are copied out so that the read lambdas do not reach through
    // this object, which may be gone before an answer comes.
    AcademicsRepository* academics = m_sources.academics;
    const std::optional<qint64> branch = m_branch;

    // The lists do not depend on each other: all are asked for at once. The class subjects are
    // those of the class already chosen; when the classes answer settles on another one, they are
    // asked for again.
    std::vector<QCoro::Task<bool>> reads;
    if (lists.testFlag(ClassSubjects))
        reads.push_back(readClassSubjects());
    // Kept apart from the other reads because its answer is awaited first and may add another
    // class subjects read to them.
    std::optional<QCoro::Task<bool>> classesRead;
    if (lists.testFlag(Classes))
        classesRead.emplace(
            m_classes->read([academics, branch] { return academics->fetchClassesOrThrow(branch); }));
    // The flag is checked again because want() can pass this list while counts are switched off.
    if (lists.testFlag(ApprovalsSummary) && m_countsWanted)
        reads.push_back(m_summary->read([academics] { return academics->fetchApprovalsSummaryOrThrow(); }));
    if (lists.testFlag(PendingApprovals))
        reads.push_back(
            m_pending->read([academics] { return academics->fetchPendingApprovalItemsOrThrow(); }));
    if (lists.testFlag(Subjects))
        reads.push_back(m_subjects->read([academics] { return academics->fetchSubjectsOrThrow(); }));
    if (lists.testFlag(Periods))
        reads.push_back(m_periods->read([academics] { return academics->fetchPeriodsOrThrow(); }));
    if (lists.testFlag(AcademicYears))
        reads.push_back(m_years->read([academics] { return academics->fetchAcademicYearsOrThrow(); }));
    if (lists.testFlag(Terms))
        reads.push_back(m_terms->read([academics] { return academics->fetchTermsOrThrow(); }));
    if (lists.testFlag(Teachers))
        reads.push_back(m_teachers->read([academics] { return academics->fetchTeachersOrThrow(); }));

    if (classesRead) {
        const bool landed = co_await std::move(*classesRead);
        // The reader may have been destroyed during the wait, so self is tested before any member
        // is touched. The roster read started below is not among the awaited ones, so
        // loadFinished() can come before rosterLanded().
        if (self && landed) {
            settleSelection();
            if (m_wanted.testFlag(ClassSubjects) && m_classSubjectsClassId != m_class.id)
                reads.push_back(readClassSubjects());
            // Each load reads the roster of the settled choice again.
            readRoster();
        }
    }
    // Every read is awaited to its end, so none outlives the load; each lands on its own state.
    for (QCoro::Task<bool>& read : reads)
        co_await std::move(read);
}

QCoro::Task<bool> ClassesReader::readClassSubjects() {
    if (m_classSubjectsClassId != m_class.id) {
        // Another class's subjects are never shown under this class's name.
        m_classSubjects->forget();
        // Noted before the read starts, so select() and readLists() see this class as already
        // asked for and do not ask twice.
        m_classSubjectsClassId = m_class.id;
    }
    // Without a class the old subjects are already cleared above, and no request is sent.
    if (m_class.id.isEmpty())
        co_return false;
    AcademicsRepository* academics = m_sources.academics;
    const QString classId = m_class.id;
    const std::optional<qint64> branch = m_branch;
    QCoro::Task<bool> reading = m_classSubjects->read(
        [academics, classId, branch] { return academics->fetchClassSubjectsOrThrow(classId, branch); });
    co_return co_await std::move(reading);
}

QString ClassesReader::rosterKey() const {
    // The line break keeps the two ids apart: "1" with "23" and "12" with "3" would otherwise give
    // the same key. No section gives an empty key, which readRoster() takes as nothing to read.
    return hasSection() ? m_class.id + QLatin1Char('\n') + m_section.id : QString();
}

QCoro::Task<> ClassesReader::readRoster() {
    const QString key = rosterKey();
    // For an unchanged key nothing is forgotten, so a repeated read of the same section starts
    // without clearing its roster first.
    if (key != m_rosterKey) {
        // Another section's students are never shown for this one.
        m_rosterKey = key;
        m_roster->forget();
    }
    if (key.isEmpty())
        co_return;
    const QPointer<ClassesReader> self(this);
    StudentRemoteRepository* students = m_sources.students;
    const QString classId = m_class.id;
    const QString sectionId = m_section.id;
    QCoro::Task<bool> reading = m_roster->read(
        [students, classId, sectionId] { return fetchSectionRoster(students, classId, sectionId); });
    const bool landed = co_await std::move(reading);
    // Announced only while the reader still exists and the roster counts as current after the
    // read.
    if (self && landed && m_roster->isCurrent())
        emit rosterLanded();
}

QCoro::Task<> ClassesReader::readCampuses() {
    if (!m_sources.campuses)
        co_return;
    BranchRemoteRepository* branches = m_sources.campuses;
    QCoro::Task<bool> reading = m_campuses->read([branches] { return fetchNumberedCampuses(branches); });
    co_await std::move(reading);
}

void ClassesReader::forget() {
    m_loads.next(); // a load under the old school ends without a word
    for (ReadStatus* read : all())
        read->forget();
    // Emptied so that want() asks again for the next school; lists still marked as wanted would be
    // skipped.
    m_wanted = {};
    m_class = noClass();
    m_section = noSection();
    // Both markers go back to their no-choice values, so the next chosen class and section count
    // as new and are read.
    m_classSubjectsClassId.clear();
    m_rosterKey.clear();
    emit selectionChanged();
    emit changed();
}
