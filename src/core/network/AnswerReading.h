#pragma once

#include "core/network/ApiResponse.h"
#include "core/network/WireDocument.h"
#include "core/utils/WorkerThread.h"

#include <QByteArray>

// Turns a JSON answer into what a page shows without holding the UI thread: the body is parsed on
// a worker thread and `read` gets its root there (null for an empty body). `read` returns plain
// values (models, lists of them), never a JSON tree, so nothing of the answer outlives the read;
// the caller gets the result back on its own thread. A body that is not JSON fails with the
// DioException of ApiResponse::document.
template <typename Read>
QCoro::Task<std::invoke_result_t<Read&, simdjson::dom::element>> readAnswerOffUiThread(ApiResponse response,
                                                                                       Read read) {
    return onWorkerThread([response = std::move(response), read = std::move(read)]() mutable {
        std::optional<WireDocument> document = response.document();
        if (!document)
            document = WireDocument::parse(QByteArrayLiteral("null"));
        return read(document->root());
    });
}

// The same for a reader written against the nlohmann form: the tree is built, read and dropped on
// the worker thread.
template <typename Read>
QCoro::Task<std::invoke_result_t<Read&, const nlohmann::ordered_json&>>
readJsonAnswerOffUiThread(ApiResponse response, Read read) {
    return onWorkerThread(
        [response = std::move(response), read = std::move(read)]() mutable { return read(response.json()); });
}
