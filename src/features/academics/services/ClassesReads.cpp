/*
 * Fetches the lists of the classes page and keeps the chosen class and section in step with them.
 * load() and want() both go through readLists(), which starts the requests before it awaits them;
 * once the classes answer lands, settleSelection() resolves the choice again and the class
 * subjects and roster follow it. select() moves the choice without asking for the classes again.
 * m_classSubjectsClassId and m_rosterKey record which choice the dependent lists belong to, so a
 * move is found by comparing them with the current choice. setBranch() and setCountsWanted() count
 * for a load only if called before it.
 */
#include "features/academics/services/ClassesReads.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"

#include <QLoggingCategory>
#include <QPointer>
#include <vector>

namespace {
Q_LOGGING_CATEGORY(lcClassesReads, "app.academics.classes")

const QString kClassesAcademicsService = QStringLiteral("The academic records service");
const QString kClassesStudentDirectory = QStringLiteral("The student directory");
const QString kClassesCampusDirectory = QStringLiteral("The campus directory");

// The ids are taken by value, so the coroutine frame holds its own copies. The query is a local of
// the same frame and lives until the answer arrives, which is why this awaits the read instead of
// just returning its task. The repository is only referenced and must outlive the task.
QCoro::Task<QList<StudentRemoteModel>> fetchSectionRoster(StudentRemoteRepository& students, QString classId,
                                                          QString sectionId, ReadToken read) {
    StudentQuery query;
    query.classId = classId;
    query.sectionId = sectionId;
    QCoro::Task<QList<StudentRemoteModel>> reading = students.readStudents(query, std::move(read));
    co_return co_await std::move(reading);
}

// The campus filter chooses a campus by its number: a campus without one cannot be chosen.
QCoro::Task<QList<CampusBranchModel>> fetchNumberedCampuses(BranchRemoteRepository& branches,
                                                            ReadToken read) {
    QCoro::Task<QList<CampusBranchModel>> reading = branches.getBranches(std::nullopt, std::move(read));
    QList<CampusBranchModel> all = co_await std::move(reading);
    QList<CampusBranchModel> numbered;
    // The reference is not const so that a kept campus can be moved out of the list, which is not
    // used afterwards.
    for (CampusBranchModel& branch : all) {
        bool isNumber = false;
        // Only the success flag matters; the number itself is dropped and the id keeps its text. "
        // 12 " passes because of the trim, while "", "12a" and a number too large for 64 bits do
        // not.
        branch.id.trimmed().toLongLong(&isNumber);
        if (isNumber)
            numbered.append(std::move(branch));
        else
            qCWarning(lcClassesReads) << "A campus without a numeric id is left out of the filter.";
    }
    co_return numbered;
}

// The pointer leads into the given list, so it holds only while that list is unchanged; the
// callers copy the class at once. Null means that the id is not listed.
const AcademicClassModel* findListedClass(const QList<AcademicClassModel>& classes, const QString& id) {
    for (const AcademicClassModel& model : classes) {
        if (model.id == id)
            return &model;
    }
    return nullptr;
}

SectionModel listedSection(const AcademicClassModel& model, const QString& sectionId) {
    for (const SectionModel& section : model.sections) {
        if (section.id == sectionId)
            return section;
    }
    return model.sections.isEmpty() ? ClassesReads::noSection() : model.sections.first();
}
} // namespace

// The return type is deduced, so this definition has to stand above its first use in readLists().
template <typename Fetch> auto ClassesReads::fromAcademics(Fetch fetch) const {
    return from(m_sources.academics, kClassesAcademicsService, std::move(fetch));
}

ClassesReads::ClassesReads(Sources sources, QObject* parent)
    : PageReads(parent)
    , m_sources(sources)
    , m_classes(addRead<QList<AcademicClassModel>>())
    , m_summary(addRead<ApprovalsSummaryModel>())
    , m_pending(addRead<QList<PendingApprovalItemModel>>())
    , m_classSubjects(addRead<QList<ClassSubjectModel>>())
    , m_subjects(addRead<QList<SubjectModel>>())
    , m_periods(addRead<QList<PeriodModel>>())
    , m_years(addRead<QList<AcademicYearModel>>())
    , m_terms(addRead<QList<AcademicTermModel>>())
    , m_teachers(addRead<QList<TeacherEntry>>())
    , m_roster(addRead<QList<StudentRemoteModel>>())
    , m_campuses(addRead<QList<CampusBranchModel>>()) {
    // Runs after the initialiser list, when the reads have been made, and passes a change of any
    // read in all() on as the one changed() signal.
    for (ReadStatus* read : all())
        connect(read, &ReadStatus::changed, this, &ClassesReads::changed);
}

// Takes a single flag. A combination such as Classes with Terms, 0x81, matches no case and gives
// null. The roster and the campuses have no flag and are reached through their own accessors.
ReadStatus* ClassesReads::status(List list) const {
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

// A tab's own list, the roster or the campuses being read does not make this true.
bool ClassesReads::isLoading() const {
    return m_classes->isReading() || m_years->isReading() || m_summary->isReading();
}

// The id is left unset, and that is what marks the absence of a class: hasSection() and
// readClassSubjects() test the id, not the name.
AcademicClassModel ClassesReads::noClass() {
    AcademicClassModel model;
    model.name = QStringLiteral("No Class Selected");
    model.sequence = 0;
    return model;
}

// The id alone marks the placeholder, so the literal here and the one in isNoSection() must stay
// the same. The other values, such as the capacity of 30, describe no real section.
SectionModel ClassesReads::noSection() {
    SectionModel section;
    section.id = QStringLiteral("sec-none");
    section.name = QStringLiteral("A");
    section.code = QStringLiteral("A");
    section.room = QStringLiteral("TBD");
    section.classTeacher = QStringLiteral("TBD");
    section.capacity = 30;
    return section;
}

bool ClassesReads::isNoSection(const SectionModel& section) {
    return section.id == QLatin1String("sec-none");
}

// Switching the counts off drops those already held. Switching them on reads nothing by itself;
// the next load asks for them.
void ClassesReads::setCountsWanted(bool wanted) {
    m_countsWanted = wanted;
    if (!wanted)
        m_summary->forget();
}

// --- the choice ---

void ClassesReads::select(const QString& classId, const QString& sectionId) {
    // Before the classes have landed the list is empty, so any id chooses no class.
    const AcademicClassModel* chosen = findListedClass(m_classes->valueOrEmpty(), classId);
    // The choice is held as copies, so it survives a new classes answer replacing the list. Both
    // parts are set before the signals, so a listener never sees the new class with the old
    // section.
    m_class = chosen ? *chosen : noClass();
    m_section = chosen ? listedSection(*chosen, sectionId) : noSection();
    emit selectionChanged();
    emit changed();
    // Moving from one section to another of the same class leaves the class subjects alone and
    // reads only the roster. Choosing the same class and section again reads neither.
    if (m_wanted.testFlag(ClassSubjects) && m_classSubjectsClassId != m_class.id)
        readClassSubjects();
    if (rosterKey() != m_rosterKey)
        readRoster();
}

// Looks the current ids up in the new list and copies the class and section afresh, so changed
// details arrive even when the choice stays. If the class is still listed but its section is gone,
// the class stays and its first section is taken. After forget() the id is empty, so normally the
// first class is chosen. The signals go out even when the same choice is kept.
void ClassesReads::settleSelection() {
    const QList<AcademicClassModel>& classes = m_classes->valueOrEmpty();
    const AcademicClassModel* chosen = findListedClass(classes, m_class.id);
    if (!chosen && !classes.isEmpty())
        chosen = &classes.first();
    m_class = chosen ? *chosen : noClass();
    m_section = chosen ? listedSection(*chosen, m_section.id) : noSection();
    emit selectionChanged();
    emit changed();
}

// --- reading ---

QCoro::Task<> ClassesReads::load(Lists more) {
    // Noted before reading, so that later loads repeat these lists too.
    m_wanted |= more;
    // The object may be destroyed while the coroutine is suspended; after the wait, members are
    // touched only if this pointer is still set.
    const QPointer<ClassesReads> self(this);
    const qint64 load = m_loads.next();
    Lists lists = Classes | AcademicYears | m_wanted;
    if (m_countsWanted)
        lists |= ApprovalsSummary;
    QCoro::Task<> reading = readLists(lists);
    co_await std::move(reading);
    // When load 2 starts before load 1 has ended, load 1 ends silently and only load 2 emits the
    // signal.
    if (self && m_loads.isLatest(load))
        emit loadFinished();
}

void ClassesReads::want(Lists lists) {
    // With Subjects (0x10) already wanted, asking for Subjects and Periods (0x30) leaves 0x20, so
    // only the periods are read. A list whose read failed still counts as wanted; load() is the
    // way to ask for it again.
    const Lists unread = lists & ~m_wanted;
    if (!unread)
        return;
    m_wanted |= unread;
    // The task is not kept: a QCoro task starts at once and runs on without its handle. No
    // loadFinished() follows, since only load() emits it.
    readLists(unread);
}

QCoro::Task<> ClassesReads::readLists(Lists lists) {
    const QPointer<ClassesReads> self(this);
    // Copied at the start, so a setBranch() during the read does not alter the classes request.
    const std::optional<qint64> branch = m_branch;

    // The lists do not depend on each other: all are asked for at once. The class subjects are
    // those of the class already chosen; when the classes answer settles on another one, they are
    // asked for again.
    std::vector<QCoro::Task<bool>> reads;
    if (lists.testFlag(ClassSubjects))
        reads.push_back(readClassSubjects());
    // Kept apart from the other reads because it is awaited first: the choice has to settle before
    // it is known whose subjects and roster to read.
    std::optional<QCoro::Task<bool>> classesRead;
    if (lists.testFlag(Classes))
        classesRead.emplace(
            m_classes->read(fromAcademics([branch](AcademicsRepository& repository, ReadToken read) {
                return repository.fetchClassesOrThrow(branch, std::move(read));
            })));
    // The second test matters for want(), which can name this flag without looking at
    // m_countsWanted.
    if (lists.testFlag(ApprovalsSummary) && m_countsWanted)
        reads.push_back(m_summary->read(fromAcademics([](AcademicsRepository& repository, ReadToken read) {
            return repository.fetchApprovalsSummaryOrThrow(std::move(read));
        })));
    // Of the lists read here, only the classes and the class subjects are asked for with the
    // campus; this one and those below take none.
    if (lists.testFlag(PendingApprovals))
        reads.push_back(m_pending->read(fromAcademics([](AcademicsRepository& repository, ReadToken read) {
            return repository.fetchPendingApprovalItemsOrThrow(std::move(read));
        })));
    if (lists.testFlag(Subjects))
        reads.push_back(m_subjects->read(fromAcademics([](AcademicsRepository& repository, ReadToken read) {
            return repository.fetchSubjectsOrThrow(std::move(read));
        })));
    if (lists.testFlag(Periods))
        reads.push_back(m_periods->read(fromAcademics([](AcademicsRepository& repository, ReadToken read) {
            return repository.fetchPeriodsOrThrow(std::move(read));
        })));
    if (lists.testFlag(AcademicYears))
        reads.push_back(m_years->read(fromAcademics([](AcademicsRepository& repository, ReadToken read) {
            return repository.fetchAcademicYearsOrThrow(std::move(read));
        })));
    if (lists.testFlag(Terms))
        reads.push_back(m_terms->read(fromAcademics([](AcademicsRepository& repository, ReadToken read) {
            return repository.fetchTermsOrThrow(std::move(read));
        })));
    if (lists.testFlag(Teachers))
        reads.push_back(m_teachers->read(fromAcademics([](AcademicsRepository& repository, ReadToken read) {
            return repository.fetchTeachersOrThrow(std::move(read));
        })));

    if (classesRead) {
        const bool landed = co_await std::move(*classesRead);
        // If the classes answer did not land, the choice and its roster stay as they were.
        if (self && landed) {
            settleSelection();
            // On a first load no class was chosen yet, so the early readClassSubjects() asked for
            // nothing; once the choice settles on a class, the ids differ and its subjects are
            // read here. If the class stayed the same, the early read already serves it. The
            // roster read that follows is not added to the awaited ones; rosterLanded() tells of
            // its end.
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

QCoro::Task<bool> ClassesReads::readClassSubjects() {
    // Comes before the test for an empty id, so that losing the class also clears the subjects of
    // the previous one.
    if (m_classSubjectsClassId != m_class.id) {
        // Another class's subjects are never shown under this class's name.
        m_classSubjects->forget();
        m_classSubjectsClassId = m_class.id;
    }
    if (m_class.id.isEmpty())
        co_return false;
    // Copied because the choice may move while the read is under way.
    const QString classId = m_class.id;
    const std::optional<qint64> branch = m_branch;
    QCoro::Task<bool> reading = m_classSubjects->read(
        fromAcademics([classId, branch](AcademicsRepository& repository, ReadToken read) {
            return repository.fetchClassSubjectsOrThrow(classId, branch, std::move(read));
        }));
    co_return co_await std::move(reading);
}

// The line break keeps pairs of ids apart: class "1" with section "12" and class "11" with section
// "2" would both give "112" if simply joined.
QString ClassesReads::rosterKey() const {
    return hasSection() ? m_class.id + QLatin1Char('\n') + m_section.id : QString();
}

QCoro::Task<> ClassesReads::readRoster() {
    // The key is compared and stored before the early return, so going to no section empties the
    // roster as well. An unchanged key keeps the held students while they are read again.
    const QString key = rosterKey();
    if (key != m_rosterKey) {
        // Another section's students are never shown for this one.
        m_rosterKey = key;
        m_roster->forget();
    }
    if (key.isEmpty())
        co_return;
    const QPointer<ClassesReads> self(this);
    const QString classId = m_class.id;
    const QString sectionId = m_section.id;
    QCoro::Task<bool> reading =
        m_roster->read(from(m_sources.students, kClassesStudentDirectory,
                            [classId, sectionId](StudentRemoteRepository& repository, ReadToken read) {
                                return fetchSectionRoster(repository, classId, sectionId, std::move(read));
                            }));
    const bool landed = co_await std::move(reading);
    // The pointer is tested first because m_roster belongs to an object that may be gone by now.
    if (self && landed && m_roster->isCurrent())
        emit rosterLanded();
}

// Stands outside readLists(), so neither load() nor want() reads the campuses. No member is
// touched after the wait, so no guard pointer is needed.
QCoro::Task<> ClassesReads::readCampuses() {
    QCoro::Task<bool> reading = m_campuses->read(from(
        m_sources.campuses, kClassesCampusDirectory, [](BranchRemoteRepository& branches, ReadToken read) {
            return fetchNumberedCampuses(branches, std::move(read));
        }));
    co_await std::move(reading);
}

// The state is cleared in full before the signals, so listeners see the empty choice. With the two
// remembered keys cleared, the next class and section count as new. The campus and the wish for
// counts are kept; the caller changes them through their setters.
void ClassesReads::forget() {
    m_loads.next(); // a load under the old school ends without a word
    forgetAll();
    m_wanted = {};
    m_class = noClass();
    m_section = noSection();
    m_classSubjectsClassId.clear();
    m_rosterKey.clear();
    emit selectionChanged();
    emit changed();
}
