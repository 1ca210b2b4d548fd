#pragma once

#include "core/utils/JsonReader.h"
#include "core/utils/Money.h"

#include <QString>
#include <initializer_list>

// Status and type codes are kept upper-cased so that every later comparison is a plain one.
inline QString upperText(const JsonReader& reader, std::string_view key, const QString& fallback) {
    return reader.text(key, fallback).toUpper();
}

// An amount as a number or a decimal text; missing, null or unreadable is zero.
inline Money amountOf(const JsonReader& reader, std::string_view key) {
    return Money::fromJson(reader.value(key)).value_or(Money());
}

// The first of `keys` that names someone, trimmed; empty when none does.
inline QString personName(const JsonReader& reader, std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
        const QString name = reader.text(key).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return {};
}
