#pragma once

// For QCOMPARE on nlohmann JSON values: overload resolution weighs QtTest's qfloat16 comparison,
// and nlohmann's conversion checks need qfloat16 to be a complete type.
#include <QFloat16>
#include <QTest>
#include <nlohmann/json.hpp>
