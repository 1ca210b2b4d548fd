#pragma once

#include "core/network/PageReads.h"
#include "features/academics/data/models/ClassChangeRequestModel.h"

#include <QCoro/QCoroTask>
#include <QList>

class AcademicsRepository;

// The class change requests the platform's change requests dialog lists, in one read state.
// Without the academics repository the read fails as this computer's failure: nothing read is no
// all-clear.
class ChangeRequestReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChangeRequestReads)

public:
    explicit ChangeRequestReads(AcademicsRepository* academics, QObject* parent = nullptr);

    const ReadState<QList<ClassChangeRequestModel>>* requests() const { return m_requests; }

    // Every change request the backend lists; true when the answer landed.
    QCoro::Task<bool> readRequests();

private:
    AcademicsRepository* m_academics;
    ReadState<QList<ClassChangeRequestModel>>* m_requests;
};
