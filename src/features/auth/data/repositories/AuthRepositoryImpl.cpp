/*
 * Signs users in and out against the server and keeps the result in secure storage as two records:
 * the tokens with the tenant id, and an offline record of credential hash, profile and username.
 * Login writes both, session restore joins the tokens and the profile again, and a school switch
 * rewrites both for the new tenant. Sign-out removes the tokens whatever the server says. Login
 * turns failures into exceptions with a text for the user, while session restore and sign-out
 * mostly log them and carry on.
 */
#include "features/auth/data/repositories/AuthRepositoryImpl.h"

#include "core/errors/AppException.h"
#include "core/network/DioClient.h"
#include "core/network/FailureMessage.h"
#include "core/network/NetworkInfo.h"
#include "core/security/CryptoUtils.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/JsonText.h"
#include "features/auth/data/models/AuthSessionModel.h"

#include <QLoggingCategory>
#include <exception>

Q_LOGGING_CATEGORY(lcAuth, "app.auth")

using jsontext::Json;

namespace {

QString orEmpty(const std::optional<QString>& value) {
    return value.value_or(QString());
}

// Raises the failure of a sign-in request in the user's words.
[[noreturn]] void throwLoginFailure(const DioException& error) {
    // Without a response there is no refusal to quote, so this becomes a NetworkException, which
    // AuthBloc marks as a network error. A refusal takes its text from "detail", then from the
    // first of "non_field_errors", then from the HTTP status text.
    const auto& response = error.response();
    if (!response)
        throw NetworkException(failureMessage(error));
    const Json body = ApiResponse::parseWireJson(response->body);
    if (body.is_object() && body.contains("detail"))
        throw AuthException(jsontext::textForm(body["detail"]), response->statusCode);
    if (const Json* errors = jsontext::find(body, "non_field_errors");
        errors && errors->is_array() && !errors->empty())
        throw AuthException(jsontext::textForm(errors->front()), response->statusCode);
    throw AuthException(QStringLiteral("Authentication failed: ") + response->statusMessage,
                        response->statusCode);
}

// The tenant named by a "/auth/me/" answer; throws when "school" or "branch" has the wrong kind.
TenantModel tenantFromProfile(const Json& body) {
    // A missing key gives an empty object, whose id, name and code end up as empty texts. Unlike
    // TenantModel::fromJson, this fills in no default school.
    auto objectOrEmpty = [&body](const char* key) {
        const Json* value = jsontext::find(body, key);
        if (value && !value->is_object())
            throw std::runtime_error(std::string("\"") + key + "\" is not an object");
        return value ? *value : Json::object();
    };
    const Json school = objectOrEmpty("school");
    const Json branch = objectOrEmpty("branch");
    return TenantModel(orEmpty(jsontext::text(school, "id")), orEmpty(jsontext::text(school, "name")),
                       orEmpty(jsontext::text(school, "code")), jsontext::text(branch, "id"),
                       jsontext::text(branch, "name"));
}

// The kind is checked on the raw JSON, so a number or a null under a token key does not count as a
// token.
bool isNonEmptyString(const Json& object, const char* key) {
    const Json* value = jsontext::find(object, key);
    return value && value->is_string() && !value->get_ref<const std::string&>().empty();
}

// A sign-in answer the client can keep: an object with both tokens as non-empty texts (at the top
// level or under "tokens", as the session model reads them) and a user with an id.
bool isUsableSignIn(const Json& body, const AuthSession& session) {
    if (!body.is_object())
        return false;
    // This choice between nested and flat tokens has to match the one in
    // AuthSessionModel::fromJson, or the check would pass on other tokens than those that get
    // stored.
    const Json* tokens = jsontext::findObject(body, "tokens");
    const Json& tokenSource = tokens ? *tokens : body;
    return isNonEmptyString(tokenSource, "access") && isNonEmptyString(tokenSource, "refresh") &&
           !session.user.id.isEmpty();
}

// A "/auth/me/" answer that names a user; anything else must not replace the saved profile.
UserModel userFromProfile(const Json& body) {
    UserModel user = body.is_object() ? UserModel::fromJson(body) : UserModel();
    // The throw makes getCurrentSession fall back to its cached session and leaves switchTenant
    // without a user.
    if (user.id.isEmpty())
        throw std::runtime_error("the profile answer names no user");
    return user;
}

// The response is tested first, since a request that got none has no status to compare.
bool isUnauthorized(const DioException& error) {
    return error.response() && error.response()->statusCode == 401;
}

} // namespace

AuthRepositoryImpl::AuthRepositoryImpl(DioClient& client, SecureStorageService& storage,
                                       NetworkInfo& networkInfo)
    : m_client(client)
    , m_storage(storage)
    , m_networkInfo(networkInfo) {}

QString AuthRepositoryImpl::offlineMessage() {
    return QStringLiteral("No internet connection.");
}

QString AuthRepositoryImpl::noSessionMessage() {
    return QStringLiteral("Active user session not found. Please log in with your credentials.");
}

QCoro::Task<AuthSession> AuthRepositoryImpl::login(QString username, QString password) {
    // With no connection the sign-in stops here, before any request. The stored offline record is
    // not consulted.
    if (!co_await m_networkInfo.isConnected())
        throw NetworkException(offlineMessage());

    // Only the username is trimmed; spaces in a password are sent as typed, since they may belong
    // to it. The trimmed name goes out under both name keys.
    const QString trimmed = username.trimmed();
    try {
        const Json body{{"email", trimmed.toStdString()},
                        {"username_or_email", trimmed.toStdString()},
                        {"password", password.toStdString()},
                        {"client_type", "desktop_windows"}};
        auto postTask = m_client.post(QString::fromLatin1("/auth/login/"), body);
        const ApiResponse response = co_await std::move(postTask);
        // Another success code or an empty body counts as a failed sign-in too, as there would be
        // no session to read.
        if (response.statusCode != 200 || response.body.isEmpty())
            throw AuthException(QString::fromLatin1("Invalid email or password."));

        const Json answer = ApiResponse::parseWireJson(response.body);
        // An answer that is not an object becomes an empty session, which the check below turns
        // down.
        const AuthSession session = answer.is_object() ? AuthSessionModel::fromJson(answer) : AuthSession();
        if (!isUsableSignIn(answer, session)) {
            qCWarning(lcAuth) << "Sign-in answer without usable tokens or user; nothing stored";
            throw AuthException(QString::fromLatin1("Invalid email or password."));
        }
        // Storage is first touched here, after the answer has passed the check, so an unusable
        // answer leaves the records of an earlier sign-in as they were.
        auto saveAuthTokensTask =
            m_storage.saveAuthTokens(session.access, session.refresh, session.tenant.id);
        co_await std::move(saveAuthTokensTask);
        QString pinHash;
        // This method hands on only a salted hash, not the password. An empty password leaves an
        // empty text in pinHash, which, unlike an absent hash, replaces the stored one.
        if (!password.isEmpty()) {
            const QByteArray salt = co_await installationSalt();
            pinHash = CryptoUtils::hashPin(password, salt);
        }
        auto saveOfflineRecordTask = saveOfflineRecord(session, pinHash, trimmed);
        co_await std::move(saveOfflineRecordTask);
        co_return session;
    } catch (const DioException& error) {
        // This call does not return, so the coroutine cannot run off its end without a session.
        throwLoginFailure(error);
    } catch (const AppException&) {
        // The app's own exceptions pass through as they are; the last clause would otherwise put
        // "Unexpected login error" before their text.
        throw;
    } catch (const SecureStorageException& error) {
        // The sign-in cannot be kept on this computer (a locked keyring among others): say why.
        throw AuthException(error.message());
    } catch (const std::exception& error) {
        throw AuthException(QString::fromLatin1("Unexpected login error: ") + failureMessage(error));
    }
}

QCoro::Task<std::optional<AuthSession>> AuthRepositoryImpl::getCurrentSession() {
    // Without an access token there is nothing to restore, and neither the profile nor the server
    // is asked. This read stands outside the try blocks, so a storage exception reaches the
    // caller; AuthBloc has a clause of its own for KeyringUnavailableException.
    const QString access = orEmpty(co_await m_storage.getAccessToken());
    if (access.isEmpty())
        co_return std::nullopt;

    // The profile is read before the server is asked, because its tenant is used even when the
    // server answers. An unreadable profile is only logged and counts as none.
    std::optional<AuthSession> cached;
    try {
        const QString profile = orEmpty(co_await m_storage.getOfflineProfile());
        if (!profile.isEmpty())
            cached = AuthSessionModel::fromJson(Json::parse(profile.toStdString()));
    } catch (const std::exception& error) {
        qCInfo(lcAuth) << "Cached session profile unusable:" << error.what();
    }

    // The check ends in one of three ways: a usable answer returns at once, a 401 sets this flag,
    // and anything else (no connection, another status, an answer without a user) goes on to the
    // cached session.
    bool refused = false;
    try {
        if (co_await m_networkInfo.isConnected()) {
            auto getTask = m_client.get(QString::fromLatin1("/auth/me/"));
            const ApiResponse response = co_await std::move(getTask);
            if (response.statusCode == 200 && !response.body.isEmpty()) {
                const Json body = response.json();
                AuthSession session;
                session.user = userFromProfile(body);
                // The cached tenant wins over the one in the answer, so a school chosen through
                // switchTenant survives the next session check. The answer's school serves only
                // when there is no readable profile.
                session.tenant = cached ? cached->tenant : tenantFromProfile(body);
                session.access = access;
                session.refresh = orEmpty(co_await m_storage.getRefreshToken());
                // No password is at hand here, so the stored hash is kept, while the username
                // becomes the email from the answer.
                auto saveOfflineRecordTask = saveOfflineRecord(session, std::nullopt, session.user.email);
                co_await std::move(saveOfflineRecordTask);
                co_return session;
            }
        }
    } catch (const DioException& error) {
        // 401 comes only after the client's own refresh attempt failed: the session is over.
        refused = isUnauthorized(error);
        if (!refused)
            qCInfo(lcAuth) << "Session check failed; using the cached session:" << error.what();
    } catch (const std::exception& error) {
        qCInfo(lcAuth) << "Session check failed; using the cached session:" << error.what();
    }

    // Done after the try block because C++ does not allow co_await inside a catch handler. If the
    // removal fails, the caller still gets no session.
    if (refused) {
        try {
            co_await m_storage.clearAuthTokens();
        } catch (const std::exception& error) {
            qCWarning(lcAuth) << "Could not remove the refused session's tokens:" << error.what();
        }
        co_return std::nullopt;
    }
    if (!cached)
        co_return std::nullopt;
    // The cached profile carries no tokens, since saveOfflineRecord clears them, so both are
    // filled in again from their own keys.
    AuthSession restored = *cached;
    restored.access = access;
    restored.refresh = orEmpty(co_await m_storage.getRefreshToken());
    restored.isOffline = false;
    co_return restored;
}

QCoro::Task<AuthSession> AuthRepositoryImpl::switchTenant(TenantModel tenant) {
    // This call may itself clear refused tokens, so the tokens are read only after it.
    const std::optional<AuthSession> current = co_await getCurrentSession();
    std::optional<UserModel> user;
    if (current)
        user = current->user;
    const QString access = orEmpty(co_await m_storage.getAccessToken());
    const QString refresh = orEmpty(co_await m_storage.getRefreshToken());

    // A token without a session means that neither the server check nor the cache gave a user, so
    // the profile is requested once more. If that fails too, user stays empty and the exception
    // below follows.
    if (!user && !access.isEmpty()) {
        try {
            auto getTask = m_client.get(QString::fromLatin1("/auth/me/"));
            const ApiResponse response = co_await std::move(getTask);
            if (response.statusCode == 200 && !response.body.isEmpty())
                user = userFromProfile(response.json());
        } catch (const std::exception& error) {
            qCInfo(lcAuth) << "Profile read for the school switch failed:" << error.what();
        }
    }
    // Without its token the switch would store a session that sends every request bare.
    if (!user || access.isEmpty())
        throw AuthException(noSessionMessage());

    AuthSession session{*user, tenant, access, refresh, current ? current->isOffline : false};
    // Read before saveAuthTokens overwrites it, as the rollback below needs it. If none was
    // stored, the rollback writes an empty id.
    const std::optional<QString> previousTenantId = co_await m_storage.getTenantId();
    auto saveAuthTokensTask = m_storage.saveAuthTokens(access, refresh, tenant.id);
    co_await std::move(saveAuthTokensTask);

    // The tenant headers and the stored profile must name the same school: undo the header change
    // when the profile cannot be written.
    std::exception_ptr failure;
    // The exception is kept and handled after the block, because the rollback has to co_await and
    // a catch handler cannot. A stored offline username is kept; the email serves only when there
    // is none.
    try {
        const std::optional<QString> offlineUsername = co_await m_storage.getOfflineUsername();
        auto saveOfflineRecordTask =
            saveOfflineRecord(session, std::nullopt, offlineUsername.value_or(session.user.email));
        co_await std::move(saveOfflineRecordTask);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            auto saveAuthTokensTask2 = m_storage.saveAuthTokens(access, refresh, orEmpty(previousTenantId));
            co_await std::move(saveAuthTokensTask2);
        } catch (const std::exception& error) {
            qCWarning(lcAuth) << "Could not restore the previous school after a failed switch:"
                              << error.what();
        }
        // The caller gets the failure that stopped the switch, even when the rollback failed as
        // well.
        std::rethrow_exception(failure);
    }
    co_return session;
}

QCoro::Task<> AuthRepositoryImpl::logout() {
    // The server is told only when there is a refresh token to revoke and a connection to send it
    // over. An exception on the way is logged and goes no further, so the removal at the end is
    // still reached.
    try {
        const QString refresh = orEmpty(co_await m_storage.getRefreshToken());
        bool online = false;
        if (!refresh.isEmpty())
            online = co_await m_networkInfo.isConnected();
        if (online) {
            Json body = Json::object();
            body["refresh"] = refresh.toStdString();
            QCoro::Task<ApiResponse> revoking = m_client.post(QString::fromLatin1("/auth/logout/"), body);
            co_await std::move(revoking);
        }
    } catch (const DioException& error) {
        // Neither a lost link, nor a refusal, nor a request this client would not send (a header it
        // refuses) keeps the user signed in here: the session ends on this computer all the same.
        if (error.response())
            qCWarning(lcAuth).noquote()
                << "Signed out on this computer; the server did not confirm it (HTTP" << error.statusCode()
                << "), so its session may stay open until it expires";
        else
            qCWarning(lcAuth).noquote()
                << "Signed out on this computer; the server was not told, so its session "
                   "stays open until it expires:"
                << error.message().value_or(dioExceptionTypeName(error.type()));
    } catch (const std::exception& error) {
        // Takes what is not a DioException, such as a failure to read the refresh token from
        // storage.
        qCWarning(lcAuth).noquote() << "Signed out on this computer; the server was not told:"
                                    << error.what();
    }
    // Outside the try block, so it runs whatever happened above. Its own failure does reach the
    // caller, since the tokens may then still be stored.
    co_await m_storage.clearAuthTokens();
}

QCoro::Task<bool> AuthRepositoryImpl::hasOfflineCredentials() {
    // Both parts are needed: a sign-in with an empty password stores a profile but an empty hash,
    // and that record does not count.
    const QString pinHash = orEmpty(co_await m_storage.getOfflinePinHash());
    const QString profile = orEmpty(co_await m_storage.getOfflineProfile());
    co_return !pinHash.isEmpty() && !profile.isEmpty();
}

QCoro::Task<std::optional<QString>> AuthRepositoryImpl::getCachedOfflineUsername() {
    return m_storage.getOfflineUsername();
}

// A hash can be checked only with the salt it was made with, so one salt is created and then
// reused. A missing or damaged entry fails the length test and is replaced. The new salt is
// written before it is returned, so a failed write stops the sign-in before a hash is made with a
// salt that was not kept.
QCoro::Task<QByteArray> AuthRepositoryImpl::installationSalt() {
    auto readTask = m_storage.read(pinSaltKey);
    const QByteArray stored = QByteArray::fromHex(orEmpty(co_await std::move(readTask)).toLatin1());
    if (stored.size() == CryptoUtils::saltLength)
        co_return stored;
    const QByteArray salt = CryptoUtils::newSalt();
    auto writeTask = m_storage.write(pinSaltKey, QString::fromLatin1(salt.toHex()));
    co_await std::move(writeTask);
    co_return salt;
}

QCoro::Task<> AuthRepositoryImpl::saveOfflineRecord(AuthSession session, std::optional<QString> pinHash,
                                                    QString username) {
    // The stored profile never holds the tokens: they live only under their own keys.
    AuthSessionModel profile(std::move(session));
    profile.access.clear();
    profile.refresh.clear();
    // The storage takes hash, profile and username in one call, so a hash that is to stay must be
    // read and written back. With none stored, an empty text is written.
    if (!pinHash)
        pinHash = orEmpty(co_await m_storage.getOfflinePinHash());
    auto saveOfflineCredentialsTask =
        m_storage.saveOfflineCredentials(*pinHash, QString::fromStdString(profile.toJson().dump()), username);
    co_await std::move(saveOfflineCredentialsTask);
}
