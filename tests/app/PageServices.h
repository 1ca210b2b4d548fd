#pragma once

#include "app/SchoolSwitchFixture.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/FeeDeskServices.h"

// What the fees page needs beside its routes: the repository, the outcome verifier, the payment
// intents and the printers.
inline void provideFeeDesk(SchoolSwitchFixture& f) {
    f.provide<FeeRemoteRepository>();
    f.provide<TransactionOutcomeVerifier>();
    registerFeeDeskServices(f.storage);
}

// What marks entry needs beside its routes: the students and classes, its local store and the printer.
inline void provideMarksEntry(SchoolSwitchFixture& f) {
    f.provide<StudentRemoteRepository>();
    f.provide<AcademicsRepository>();
    f.database = makeTestDatabase(f.keys, f.dir.path());
    AppDatabase* store = f.database.get();
    ServiceLocator& locator = ServiceLocator::instance();
    locator.registerLazySingleton<ExaminationService>(
        [store] { return std::make_unique<ExaminationService>(*store); });
    locator.registerLazySingleton<DocumentPrintingService>(
        [] { return std::make_unique<DocumentPrintingService>(); });
}
