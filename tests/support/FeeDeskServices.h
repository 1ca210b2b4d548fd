#pragma once

#include "core/di/ServiceLocator.h"
#include "features/fees/presentation/ReceiptPrintingService.h"
#include "features/fees/services/PaymentIntentRegistry.h"
#include "features/productivity/services/DocumentPrintingService.h"

#include <memory>

class SecureStorageService;

// The services the fees desk takes from the locator beside its repositories: the payment intents,
// kept in `secure`, and the receipt and document printers.
inline void registerFeeDeskServices(SecureStorageService& secure) {
    ServiceLocator& locator = ServiceLocator::instance();
    SecureStorageService* store = &secure;
    locator.registerLazySingleton<PaymentIntentRegistry>(
        [store] { return std::make_unique<PaymentIntentRegistry>(*store); });
    locator.registerLazySingleton<ReceiptPrintingService>(
        [] { return std::make_unique<ReceiptPrintingService>(); });
    locator.registerLazySingleton<DocumentPrintingService>(
        [] { return std::make_unique<DocumentPrintingService>(); });
}
