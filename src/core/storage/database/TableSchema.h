#pragma once

// Column descriptors and the per-table operations that every table shares: reading a result row,
// the column maps, validation, the JSON and text forms, equality and hash. A table declares its
// columns once, in a TableSchema specialisation (see StudentsTable.h); everything here iterates
// over that list at compile time, so reading and binding cost no lookups.

#include "core/storage/database/SqlValue.h"
#include "core/storage/database/Statement.h"
#include "core/storage/database/StoreException.h"

#include <QDateTime>
#include <QHash>
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

enum class ColumnType { text, integer, real, dateTime, boolean };

// One column as the table statement and validation see it.
struct ColumnInfo {
    QString name;  // SQL name, snake case
    QString field; // row and change-set field name, lower camel case
    ColumnType type = ColumnType::text;
    bool nullable = false;
    QString defaultSql; // empty when the column has no default
    QString constraint; // empty when none
    bool autoIncrement = false;

    bool hasDefault() const { return !defaultSql.isEmpty(); }
    bool requiredOnInsert() const { return !nullable && !hasDefault() && !autoIncrement; }
    QString sqlType() const;
    QString definition() const; // as written in the table statement
};

// The current-time default of date-time columns, and the is_deleted constraint.
inline constexpr const char* currentTimeDefault = "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))";
inline constexpr const char* isDeletedCheck = "CHECK (\"is_deleted\" IN (0, 1))";

// One entry per table; the specialisations live beside each row type.
template <typename Row> struct TableSchema;

// A result row by column name, as `map` takes it.
using SqlRow = QHash<QString, SqlValue>;

// The previous value read from one result column. Columns such as tenant, class, status and the
// sync stamps repeat from row to row; a repeat shares the earlier QString or QDateTime instead of
// allocating (or asking the time zone database) again.
struct ColumnReadCache {
    std::string bytes;
    QString text;
    qint64 seconds = 0;
    QDateTime dateTime;
    bool filled = false;
};

// --- per-field conversions, chosen by the field's C++ type ------------------------------------

template <typename T> struct FieldIo;

template <> struct FieldIo<QString> {
    static constexpr ColumnType type = ColumnType::text;
    static constexpr bool nullable = false;
    static QString read(const Statement& s, int i, ColumnReadCache& cache) {
        const std::string_view bytes = s.columnUtf8(i);
        if (!cache.filled || cache.bytes != bytes) {
            cache.bytes.assign(bytes);
            cache.text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
            cache.filled = true;
        }
        return cache.text;
    }
    static void bind(Statement& s, int i, const QString& v, const ColumnInfo&) { s.bindText(i, v); }
    static SqlValue toSql(const QString& v) { return v; }
    static QString fromSql(const SqlValue& v);
    static nlohmann::ordered_json toJson(const QString& v) { return v.toStdString(); }
    static QString toText(const QString& v) { return v; }
    static size_t hash(const QString& v, size_t seed) { return qHash(v, seed); }
};

template <> struct FieldIo<qint64> {
    static constexpr ColumnType type = ColumnType::integer;
    static constexpr bool nullable = false;
    static qint64 read(const Statement& s, int i, ColumnReadCache&) { return s.columnInt64(i); }
    static void bind(Statement& s, int i, qint64 v, const ColumnInfo&) { s.bindInt64(i, v); }
    static SqlValue toSql(qint64 v) { return v; }
    static qint64 fromSql(const SqlValue& v);
    static nlohmann::ordered_json toJson(qint64 v) { return v; }
    static QString toText(qint64 v) { return QString::number(v); }
    static size_t hash(qint64 v, size_t seed) { return qHash(v, seed); }
};

template <> struct FieldIo<double> {
    static constexpr ColumnType type = ColumnType::real;
    static constexpr bool nullable = false;
    static double read(const Statement& s, int i, ColumnReadCache&) { return s.columnReal(i); }
    static void bind(Statement& s, int i, double v, const ColumnInfo&) { s.bindReal(i, v); }
    static SqlValue toSql(double v) { return v; }
    static double fromSql(const SqlValue& v);
    static nlohmann::ordered_json toJson(double v) { return v; }
    static QString toText(double v) { return QString::number(v, 'g', 17); }
    static size_t hash(double v, size_t seed) { return qHash(v, seed); }
};

template <> struct FieldIo<QDateTime> {
    static constexpr ColumnType type = ColumnType::dateTime;
    static constexpr bool nullable = false;
    static QDateTime read(const Statement& s, int i, ColumnReadCache& cache) {
        const qint64 seconds = s.columnInt64(i);
        if (!cache.filled || cache.seconds != seconds) {
            cache.seconds = seconds;
            cache.dateTime = dateTimeFromSeconds(seconds);
            cache.filled = true;
        }
        return cache.dateTime;
    }
    static void bind(Statement& s, int i, const QDateTime& v, const ColumnInfo& column);
    static SqlValue toSql(const QDateTime& v) { return dateTimeToSeconds(v); }
    static QDateTime fromSql(const SqlValue& v) { return dateTimeFromSeconds(FieldIo<qint64>::fromSql(v)); }
    static nlohmann::ordered_json toJson(const QDateTime& v) { return v.toMSecsSinceEpoch(); }
    static QString toText(const QDateTime& v) { return v.toString(Qt::ISODateWithMs); }
    static size_t hash(const QDateTime& v, size_t seed) { return qHash(v.toMSecsSinceEpoch(), seed); }
};

template <> struct FieldIo<bool> {
    static constexpr ColumnType type = ColumnType::boolean;
    static constexpr bool nullable = false;
    static bool read(const Statement& s, int i, ColumnReadCache&) { return s.columnInt64(i) != 0; }
    static void bind(Statement& s, int i, bool v, const ColumnInfo&) { s.bindInt64(i, v ? 1 : 0); }
    static SqlValue toSql(bool v) { return qint64(v ? 1 : 0); }
    static bool fromSql(const SqlValue& v) { return FieldIo<qint64>::fromSql(v) != 0; }
    static nlohmann::ordered_json toJson(bool v) { return v; }
    static QString toText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
    static size_t hash(bool v, size_t seed) { return qHash(v, seed); }
};

template <typename T> struct FieldIo<std::optional<T>> {
    using Inner = FieldIo<T>;
    static constexpr ColumnType type = Inner::type;
    static constexpr bool nullable = true;
    static std::optional<T> read(const Statement& s, int i, ColumnReadCache& cache) {
        return s.isNull(i) ? std::nullopt : std::optional<T>(Inner::read(s, i, cache));
    }
    static void bind(Statement& s, int i, const std::optional<T>& v, const ColumnInfo& column) {
        if (v)
            Inner::bind(s, i, *v, column);
        else
            s.bindNull(i);
    }
    static SqlValue toSql(const std::optional<T>& v) { return v ? Inner::toSql(*v) : SqlValue(); }
    static std::optional<T> fromSql(const SqlValue& v) {
        return std::holds_alternative<std::monostate>(v) ? std::nullopt : std::optional<T>(Inner::fromSql(v));
    }
    static nlohmann::ordered_json toJson(const std::optional<T>& v) {
        return v ? Inner::toJson(*v) : nullptr;
    }
    static QString toText(const std::optional<T>& v) {
        return v ? Inner::toText(*v) : QStringLiteral("null");
    }
    static size_t hash(const std::optional<T>& v, size_t seed) {
        return v ? Inner::hash(*v, seed) : qHash(-1, seed);
    }
};

// --- column descriptors --------------------------------------------------------------------------

template <typename Row, typename T> struct Column {
    using Type = T;
    T Row::*member;
    const char* name;
    const char* field;
    const char* defaultSql = nullptr;
    const char* constraint = nullptr;
};

template <typename Row, typename T>
constexpr Column<Row, T> column(T Row::*member, const char* name, const char* field,
                                const char* defaultSql = nullptr, const char* constraint = nullptr) {
    return {member, name, field, defaultSql, constraint};
}

namespace schema {

template <typename Row>
constexpr std::size_t columnCount = std::tuple_size_v<std::decay_t<decltype(TableSchema<Row>::columns)>>;

template <typename Row> using CompanionOf = typename TableSchema<Row>::Companion;

template <typename Row> constexpr bool hasCompanion = !std::is_void_v<CompanionOf<Row>>;

// Calls f(std::integral_constant<size_t, I>) for every column index, in table order.
template <typename Row, typename F> void forEachColumn(F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::integral_constant<std::size_t, I>{}), ...);
    }
    (std::make_index_sequence<columnCount<Row>>{});
}

template <typename Row, std::size_t I> constexpr const auto& columnAt() {
    return std::get<I>(TableSchema<Row>::columns);
}

template <typename Row> const std::vector<ColumnInfo>& columnInfos() {
    static const std::vector<ColumnInfo> infos = [] {
        std::vector<ColumnInfo> list;
        forEachColumn<Row>([&](auto index) {
            const auto& c = columnAt<Row, decltype(index)::value>();
            using Io = FieldIo<typename std::decay_t<decltype(c)>::Type>;
            ColumnInfo info;
            info.name = QString::fromUtf8(c.name);
            info.field = QString::fromUtf8(c.field);
            info.type = Io::type;
            info.nullable = Io::nullable;
            info.defaultSql = c.defaultSql ? QString::fromUtf8(c.defaultSql) : QString();
            info.constraint = c.constraint ? QString::fromUtf8(c.constraint) : QString();
            info.autoIncrement = info.constraint.contains(QLatin1String("AUTOINCREMENT"));
            list.push_back(std::move(info));
        });
        return list;
    }();
    return infos;
}

[[noreturn]] void throwNullInNotNullColumn(const char* table, const char* column);
QString validationMessage(const QString& textForm, const QStringList& failures);
// Validation over a column map (of a change-set or a row); throws InvalidDataException.
void validateColumnMap(const std::vector<ColumnInfo>& columns, const ColumnMap& values, bool isInserting,
                       const QString& textForm);

// --- rows ----------------------------------------------------------------------------------------

template <typename Row> using RowReadCache = std::array<ColumnReadCache, columnCount<Row>>;

// Reads a row whose columns stand in table order from `first` on into `row`. One cache serves all
// the rows of one result.
template <typename Row>
void readRowInto(Row& row, const Statement& statement, RowReadCache<Row>& cache, int first = 0) {
    forEachColumn<Row>([&](auto index) {
        constexpr std::size_t I = decltype(index)::value;
        const auto& c = columnAt<Row, I>();
        using Io = FieldIo<typename std::decay_t<decltype(c)>::Type>;
        const int at = first + static_cast<int>(I);
        if constexpr (!Io::nullable) {
            if (statement.isNull(at))
                throwNullInNotNullColumn(TableSchema<Row>::tableName, c.name);
        }
        row.*(c.member) = Io::read(statement, at, cache[I]);
    });
}

template <typename Row> Row mapRow(const SqlRow& values, const QString& tablePrefix) {
    Row row{};
    forEachColumn<Row>([&](auto index) {
        const auto& c = columnAt<Row, decltype(index)::value>();
        using Io = FieldIo<typename std::decay_t<decltype(c)>::Type>;
        const QString key = tablePrefix.isEmpty()
                                ? QString::fromUtf8(c.name)
                                : tablePrefix + QLatin1Char('.') + QString::fromUtf8(c.name);
        const SqlValue value = values.value(key);
        if constexpr (!Io::nullable) {
            if (std::holds_alternative<std::monostate>(value))
                throwNullInNotNullColumn(TableSchema<Row>::tableName, c.name);
        }
        row.*(c.member) = Io::fromSql(value);
    });
    return row;
}

template <typename Row> ColumnMap rowToColumns(const Row& row) {
    ColumnMap map;
    forEachColumn<Row>([&](auto index) {
        const auto& c = columnAt<Row, decltype(index)::value>();
        using Io = FieldIo<typename std::decay_t<decltype(c)>::Type>;
        SqlValue value = Io::toSql(row.*(c.member));
        if (!std::holds_alternative<std::monostate>(value))
            map.emplace_back(QString::fromUtf8(c.name), std::move(value));
    });
    return map;
}

template <typename Row> nlohmann::ordered_json rowToJson(const Row& row) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    forEachColumn<Row>([&](auto index) {
        const auto& c = columnAt<Row, decltype(index)::value>();
        using Io = FieldIo<typename std::decay_t<decltype(c)>::Type>;
        json[c.field] = Io::toJson(row.*(c.member));
    });
    return json;
}

template <typename Row> QString rowToText(const Row& row) {
    QStringList parts;
    forEachColumn<Row>([&](auto index) {
        const auto& c = columnAt<Row, decltype(index)::value>();
        using Io = FieldIo<typename std::decay_t<decltype(c)>::Type>;
        parts << QString::fromUtf8(c.field) + QStringLiteral(": ") + Io::toText(row.*(c.member));
    });
    return QString::fromUtf8(TableSchema<Row>::rowTypeName) + QLatin1Char('(') +
           parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

template <typename Row> size_t rowHash(const Row& row, size_t seed) {
    size_t hash = seed;
    forEachColumn<Row>([&](auto index) {
        const auto& c = columnAt<Row, decltype(index)::value>();
        using Io = FieldIo<typename std::decay_t<decltype(c)>::Type>;
        hash = Io::hash(row.*(c.member), hash * 31 + 17);
    });
    return hash;
}

// --- change-sets ---------------------------------------------------------------------------------
// A change-set has one std::optional slot per column (absent or present); a nullable column's slot
// holds a std::optional itself, so a present slot may carry null. The bit of a column in a
// presence mask is its index; the rowid slot, where the table has one, is the bit after the last.

template <typename Row, std::size_t I> constexpr auto companionSlot() {
    return std::get<I>(TableSchema<Row>::companionFields);
}

template <typename Row> constexpr std::size_t rowidBit = columnCount<Row>;

template <typename Row> std::uint64_t presenceMask(const CompanionOf<Row>& companion) {
    std::uint64_t mask = 0;
    forEachColumn<Row>([&](auto index) {
        constexpr std::size_t I = decltype(index)::value;
        if ((companion.*(companionSlot<Row, I>())).has_value())
            mask |= std::uint64_t(1) << I;
    });
    if constexpr (TableSchema<Row>::hasRowid) {
        if (companion.rowid)
            mask |= std::uint64_t(1) << rowidBit<Row>;
    }
    return mask;
}

template <typename Row> std::uint64_t requiredMask() {
    static const std::uint64_t mask = [] {
        std::uint64_t m = 0;
        const auto& infos = columnInfos<Row>();
        for (std::size_t i = 0; i < infos.size(); ++i)
            if (infos[i].requiredOnInsert())
                m |= std::uint64_t(1) << i;
        return m;
    }();
    return mask;
}

// Binds the present slots, in table order, from parameter `first` on; returns the next index.
template <typename Row>
int bindPresent(Statement& statement, const CompanionOf<Row>& companion, int first = 1) {
    const auto& infos = columnInfos<Row>();
    int at = first;
    forEachColumn<Row>([&](auto index) {
        constexpr std::size_t I = decltype(index)::value;
        const auto& slot = companion.*(companionSlot<Row, I>());
        if (slot.has_value()) {
            using Io = FieldIo<typename std::decay_t<decltype(columnAt<Row, I>())>::Type>;
            Io::bind(statement, at++, *slot, infos[I]);
        }
    });
    if constexpr (TableSchema<Row>::hasRowid) {
        if (companion.rowid)
            statement.bindInt64(at++, *companion.rowid);
    }
    return at;
}

template <typename Row> ColumnMap companionToColumns(const CompanionOf<Row>& companion) {
    ColumnMap map;
    forEachColumn<Row>([&](auto index) {
        constexpr std::size_t I = decltype(index)::value;
        const auto& c = columnAt<Row, I>();
        using Io = FieldIo<typename std::decay_t<decltype(c)>::Type>;
        const auto& slot = companion.*(companionSlot<Row, I>());
        if (slot.has_value())
            map.emplace_back(QString::fromUtf8(c.name), Io::toSql(*slot));
    });
    if constexpr (TableSchema<Row>::hasRowid) {
        if (companion.rowid)
            map.emplace_back(QStringLiteral("rowid"), SqlValue(*companion.rowid));
    }
    return map;
}

template <typename Row> QString companionToText(const CompanionOf<Row>& companion) {
    static const QString absent = QStringLiteral("<absent>");
    QStringList parts;
    forEachColumn<Row>([&](auto index) {
        constexpr std::size_t I = decltype(index)::value;
        const auto& c = columnAt<Row, I>();
        using Io = FieldIo<typename std::decay_t<decltype(c)>::Type>;
        const auto& slot = companion.*(companionSlot<Row, I>());
        parts << QString::fromUtf8(c.field) + QStringLiteral(": ") + (slot ? Io::toText(*slot) : absent);
    });
    if constexpr (TableSchema<Row>::hasRowid)
        parts << QStringLiteral("rowid: ") + (companion.rowid ? QString::number(*companion.rowid) : absent);
    return QString::fromUtf8(TableSchema<Row>::companionTypeName) + QLatin1Char('(') +
           parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A change-set that writes the row's values: nullable columns that are null become absent slots.
template <typename Row> CompanionOf<Row> rowToCompanion(const Row& row) {
    CompanionOf<Row> companion;
    forEachColumn<Row>([&](auto index) {
        constexpr std::size_t I = decltype(index)::value;
        const auto& value = row.*(columnAt<Row, I>().member);
        auto& slot = companion.*(companionSlot<Row, I>());
        if constexpr (FieldIo<std::decay_t<decltype(value)>>::nullable) {
            if (value)
                slot = value;
        } else {
            slot = value;
        }
    });
    return companion;
}

// Typed slots can't hold null for a NOT NULL column, so only missing required slots can fail here.
template <typename Row> void validateCompanion(const CompanionOf<Row>& companion, bool isInserting) {
    if (!isInserting)
        return;
    const std::uint64_t missing = requiredMask<Row>() & ~presenceMask<Row>(companion);
    if (missing == 0)
        return;
    validateColumnMap(columnInfos<Row>(), companionToColumns<Row>(companion), isInserting,
                      companionToText<Row>(companion));
}

} // namespace schema

// The bookkeeping columns that every domain table (all but the outbox) carries. Their place in
// the struct does not matter: each table's column list sets the column order.
struct SyncedRowFields {
    QString localId;
    std::optional<qint64> remoteId;
    QString tenantId;
    QString syncStatus;
    QDateTime updatedAt;
    std::optional<QDateTime> lastSyncedAt;
    bool isDeleted = false;

    bool operator==(const SyncedRowFields&) const = default;
};

// The change-set slots of the same columns.
struct SyncedCompanionFields {
    std::optional<QString> localId;
    std::optional<std::optional<qint64>> remoteId;
    std::optional<QString> tenantId;
    std::optional<QString> syncStatus;
    std::optional<QDateTime> updatedAt;
    std::optional<std::optional<QDateTime>> lastSyncedAt;
    std::optional<bool> isDeleted;

    bool operator==(const SyncedCompanionFields&) const = default;
};

// Members every row type shares; Row derives from RowMethods<Row>.
template <typename Row> struct RowMethods {
    ColumnMap toColumns() const { return schema::rowToColumns(self()); }
    nlohmann::ordered_json toJson() const { return schema::rowToJson(self()); }
    QString toString() const { return schema::rowToText(self()); }
    auto toCompanion() const requires schema::hasCompanion<Row> { return schema::rowToCompanion(self()); }
    bool operator==(const RowMethods&) const = default;
    friend size_t qHash(const Row& row, size_t seed = 0) { return schema::rowHash(row, seed); }

private:
    const Row& self() const { return static_cast<const Row&>(*this); }
};

// Members every change-set type shares.
template <typename Companion, typename Row> struct CompanionMethods {
    ColumnMap toColumns() const { return schema::companionToColumns<Row>(self()); }
    QString toString() const { return schema::companionToText<Row>(self()); }
    bool operator==(const CompanionMethods&) const = default;

private:
    const Companion& self() const { return static_cast<const Companion&>(*this); }
};
