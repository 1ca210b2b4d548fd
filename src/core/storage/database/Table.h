#pragma once

#include "core/storage/database/TableSchema.h"

#include <QStringList>

class AppDatabase;

// What the schema step and the schema entity list need of a table, whatever its row type.
class TableInfo {
public:
    virtual ~TableInfo() = default;

    virtual QString actualTableName() const = 0;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    virtual QStringList primaryKey() const = 0;

    // The alias when one is set, else the SQL table name.
    QString aliasedName() const { return m_alias.isEmpty() ? actualTableName() : m_alias; }
    // Statements and change notifications name the table by this.
    QString entityName() const { return actualTableName(); }
    QString alias() const { return m_alias; }
    // "CREATE TABLE IF NOT EXISTS ..." with the columns in table order.
    QString createTableStatement() const;
    AppDatabase* attachedDatabase() const { return m_database; }

protected:
    TableInfo(AppDatabase* database, QString alias)
        : m_database(database)
        , m_alias(std::move(alias)) {}

private:
    AppDatabase* m_database;
    QString m_alias;
};

// The definition of one table (StudentsTable is Table<StudentsTableData>).
template <typename Row> class Table final : public TableInfo {
public:
    using RowType = Row;
    using Companion = typename TableSchema<Row>::Companion;

    explicit Table(AppDatabase* database, QString alias = {})
        : TableInfo(database, std::move(alias)) {}

    QString actualTableName() const override { return QString::fromUtf8(TableSchema<Row>::tableName); }
    const std::vector<ColumnInfo>& columns() const override { return schema::columnInfos<Row>(); }
    QStringList primaryKey() const override { return {QString::fromUtf8(TableSchema<Row>::primaryKey)}; }

    Table createAlias(const QString& alias) const { return Table(attachedDatabase(), alias); }

    // Builds a row from a result row keyed by column name (or "prefix.column").
    Row map(const SqlRow& values, const QString& tablePrefix = {}) const {
        return schema::mapRow<Row>(values, tablePrefix);
    }

    // Throws InvalidDataException with the validation message when the change-set can't be written.
    template <typename C = Companion>
    requires(!std::is_void_v<C>) void validateIntegrity(const C& companion, bool isInserting = false) const {
        schema::validateCompanion<Row>(companion, isInserting);
    }
    void validateIntegrity(const Row& row, bool isInserting = false) const {
        schema::validateColumnMap(columns(), row.toColumns(), isInserting, row.toString());
    }
    void validateIntegrity(const ColumnMap& values, const QString& textForm, bool isInserting = false) const {
        schema::validateColumnMap(columns(), values, isInserting, textForm);
    }

    bool operator==(const Table& other) const { return aliasedName() == other.aliasedName(); }
    friend size_t qHash(const Table& table, size_t seed = 0) {
        return qHashMulti(seed, table.aliasedName(), table.actualTableName());
    }
};
