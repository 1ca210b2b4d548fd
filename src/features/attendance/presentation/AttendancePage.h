#pragma once

#include "core/storage/database/SyncOutboxTable.h"
#include "core/utils/RequestSequenceTracker.h"
#include "features/academics/data/models/AcademicClassModel.h"
#include "features/attendance/data/models/QueuedRegister.h"
#include "features/productivity/data/models/PrintingModels.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>

class AttendanceRegisterModel;
class AttendanceRegisterView;
class FigureLabel;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class ProgressRing;
class RetryState;
class SchoolScope;
template <typename T> class WatchedQuery;

// The register a teacher takes for one class, section and day: one line per student, marked by
// single keys or clicks, saved whole and printable as a one-day summary. It reads and saves through
// the server; when the server gives no answer (or no server repository is registered) it reads the
// students and marks stored on this computer and saves there with one queued write. Ctrl+S saves
// anywhere on the page.
class AttendancePage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendancePage)

public:
    static inline const QDate firstPickableDate{2020, 1, 1};
    static inline const QDate lastPickableDate{2030, 1, 1};

    explicit AttendancePage(QWidget* parent = nullptr);
    ~AttendancePage() override;

    // Reads the register of the current selection; a newer read supersedes an older one's answer.
    QCoro::Task<> reload();
    QCoro::Task<> save();
    void markAllPresent();
    QCoro::Task<> printRegister();
    // Opens the date picker; a picked day becomes the register's date.
    QCoro::Task<> pickDate();

    // Read back by tests.
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    QDateTime selectedDate() const { return m_date; }
    QString selectedClass() const;
    QString selectedSection() const;
    AttendanceRegisterModel* registerModel() const { return m_model; }
    QString numberColumnTitle() const;
    AttendanceRegisterView* registerView() const { return m_view; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* markAllButton() const { return m_markAll; }
    QPushButton* dateChip() const { return m_dateChip; }
    QComboBox* classBox() const { return m_classBox; }
    QComboBox* sectionBox() const { return m_sectionBox; }
    QWidget* currentArea() const;
    QWidget* loadingArea() const { return m_loadingArea; }
    RetryState* errorArea() const { return m_errorArea; }
    QWidget* emptyArea() const { return m_emptyArea; }
    // Shown while the register comes from this computer's store instead of the server.
    QLabel* offlineNotice() const { return m_offlineNotice; }
    // Shown while the school's classes could not be read and the usual class names stand in.
    QLabel* classesNotice() const { return m_classesNotice; }
    // Shown while the shown register waits in the outbox: kept here, in doubt, set aside or refused.
    QLabel* queueNotice() const { return m_queueNotice; }
    // Shown while the register holds no marks of its day, only the default ones.
    QLabel* untakenNotice() const { return m_untakenNotice; }
    QString emptyText() const;
    // "Total Students: 5", "Present (80%): 4", ... in badge order.
    QStringList figures() const;
    // What Print Register hands to the document builder, with its title and file base name.
    AttendanceSummaryPrintData printData() const;
    QString printTitle() const;
    QString printFileBaseName() const;
    // The date picker's last day: 1 January 2030, or today once that has passed.
    static QDate lastPickableDay(const QDate& today);

signals:
    void loadFinished();
    void saveFinished();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct ClassChoice {
        QString id; // empty for the built-in choices
        QString name;
        QList<QPair<QString, QString>> sections; // id, name
    };

    void build();
    QWidget* buildHeading();
    QWidget* buildSelectionBar();
    QWidget* buildFigures();
    QWidget* buildRegisterArea();
    QCoro::Task<> start();
    void fillClassChoices(const QList<AcademicClassModel>& classes);
    void fillSectionChoices();
    void render();
    void updateFigures(const QStringList& statuses);
    void updateDateChip();
    // The day-not-taken notice and the mark of unsaved edits, after any change of the marks.
    void updateEditState();
    // The school, class, section and day the page shows.
    QueuedRegister shownRegister() const;
    void watchQueue();
    void updateQueueNote();

    AttendanceRegisterModel* m_model = nullptr;
    AttendanceRegisterView* m_view = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_markAll = nullptr;
    QPushButton* m_save = nullptr;
    ProgressRing* m_saveRing = nullptr;
    QPushButton* m_dateChip = nullptr;
    QComboBox* m_classBox = nullptr;
    QComboBox* m_sectionBox = nullptr;
    QHash<QString, FigureLabel*> m_figureValues; // by status; "" for the total
    FigureLabel* m_presentLabel = nullptr;
    int m_figureTotal = -1; // the total the figures' sizes were made for
    QStackedWidget* m_area = nullptr;
    QWidget* m_loadingArea = nullptr;
    RetryState* m_errorArea = nullptr;
    QWidget* m_emptyArea = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_numberTitle = nullptr;
    QLabel* m_offlineNotice = nullptr;
    QLabel* m_classesNotice = nullptr;
    QLabel* m_queueNotice = nullptr;
    QLabel* m_untakenNotice = nullptr;
    std::unique_ptr<WatchedQuery<QList<SyncOutboxTableData>>> m_queue;
    QWidget* m_registerArea = nullptr;

    SchoolScope* m_school = nullptr;
    QList<ClassChoice> m_choices;
    QDateTime m_date = QDateTime::currentDateTime();
    RequestSequenceTracker m_loads;
    bool m_started = false;
    bool m_loading = true;
    bool m_loaded = false; // the last read succeeded
    bool m_saving = false;
    bool m_fromStore = false; // the shown register was read from this computer's store
    std::optional<QString> m_loadError;
};
