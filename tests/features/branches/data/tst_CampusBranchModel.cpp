/*
 * Pins down how a campus record is read from JSON and written back. Reading is lenient about
 * fields, with defaults for missing or null values and numbers or booleans turned into text, but
 * strict about the outer shape, which must be an object. Writing gives a fixed key order with
 * explicit nulls, and what is written must read back as an equal record.
 */
#include "features/branches/data/models/CampusBranchModel.h"

#include <QTest>

using Json = nlohmann::ordered_json;

class CampusBranchModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsWithDefaults_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("branchType");
        QTest::addColumn<QString>("city"); // "<none>" for absent
        QTest::addColumn<bool>("isActive");

        QTest::newRow("empty object") << "{}"
                                      << ""
                                      << "Main Campus"
                                      << "MAIN"
                                      << "DAY"
                                      << "<none>" << true;
        // A key that is present with null must give the same record as a missing key, including an
        // active campus.
        QTest::newRow("nulls count as missing")
            << R"({"id":null,"name":null,"code":null,"branch_type":null,"city":null,"is_active":null})"
            << ""
            << "Main Campus"
            << "MAIN"
            << "DAY"
            << "<none>" << true;
        // Whole numbers lose nothing and gain no decimals: 7 becomes "7", and 12.5 stays "12.5".
        QTest::newRow("numbers become text")
            << R"({"id":7,"name":"North","code":12.5,"branch_type":"BOARDING","city":"Lahore","is_active":true})"
            << "7"
            << "North"
            << "12.5"
            << "BOARDING"
            << "Lahore" << true;
        // Only the JSON boolean false makes a campus inactive. The text "false" and the number 0
        // in the next two rows leave it active, so no general conversion to a truth value may be
        // used for this field.
        QTest::newRow("false is inactive") << R"({"is_active":false})"
                                           << ""
                                           << "Main Campus"
                                           << "MAIN"
                                           << "DAY"
                                           << "<none>" << false;
        QTest::newRow("text false is active") << R"({"is_active":"false"})"
                                              << ""
                                              << "Main Campus"
                                              << "MAIN"
                                              << "DAY"
                                              << "<none>" << true;
        QTest::newRow("zero is active") << R"({"is_active":0})"
                                        << ""
                                        << "Main Campus"
                                        << "MAIN"
                                        << "DAY"
                                        << "<none>" << true;
        QTest::newRow("boolean text") << R"({"name":true})"
                                      << ""
                                      << "true"
                                      << "MAIN"
                                      << "DAY"
                                      << "<none>" << true;
    }
    // The text is parsed first and the model is then built from the parsed value, so a syntax
    // error would come from the parser and not from fromJson().
    void readsWithDefaults() {
        QFETCH(QString, json);
        const CampusBranchModel model = CampusBranchModel::fromJson(Json::parse(json.toStdString()));
        QTEST(model.id, "id");
        QTEST(model.name, "name");
        QTEST(model.code, "code");
        QTEST(model.branchType, "branchType");
        QTEST(model.city.value_or(QStringLiteral("<none>")), "city");
        QTEST(model.isActive, "isActive");
    }

    // The fields left unset show what a new model starts with: "Main Campus", "MAIN" and "DAY".
    // The comparison is made on text, so the order of keys counts, and absent optional fields have
    // to appear as null instead of being left out.
    void toJsonKeepsKeyOrderAndNulls() {
        CampusBranchModel model;
        model.id = QStringLiteral("b1");
        model.email = QStringLiteral("a@b.c");
        model.isActive = false;
        QCOMPARE(
            QString::fromStdString(model.toJson().dump()),
            QStringLiteral(R"({"id":"b1","name":"Main Campus","code":"MAIN","branch_type":"DAY",)"
                           R"("email":"a@b.c","phone":null,"address":null,"city":null,"is_active":false})"));
        // The round trip works because null is read as absent, which restores the empty phone,
        // address and city.
        QCOMPARE(CampusBranchModel::fromJson(model.toJson()), model);
    }

    // An empty array is refused although an empty object is accepted and filled with defaults: the
    // kind of value decides, not whether it has content. The exception has to be
    // std::invalid_argument or a type derived from it.
    void nonObjectIsRejected() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CampusBranchModel::fromJson(Json("text")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CampusBranchModel::fromJson(Json::array()));
    }
};

QTEST_GUILESS_MAIN(CampusBranchModelTest)
#include "tst_CampusBranchModel.moc"
