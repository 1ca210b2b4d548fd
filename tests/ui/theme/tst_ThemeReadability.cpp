/*
 * Shows real widgets under each theme and asks faintTexts() which of their texts are too weak
 * against their ground; an empty list is a pass, and otherwise its entries become the failure
 * message. Both tests take the theme from a data row, put it in force with a ThemeScope, then
 * build and show the widgets before measuring. KitPage supplies the page of ordinary controls,
 * while the date picker is opened over a plain window of its own.
 */
#include "support/TextFit.h"
#include "support/ThemeRows.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DateRangePicker.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page of the kit's controls in every role and variant the style sheet knows, on a card.
struct KitPage {
    // The widgets built below are children of this window and are deleted with it. The table only
    // refers to the model, as setModel() does not take ownership.
    QWidget window;
    QStandardItemModel model{3, 2};

    KitPage() {
        // The style sheet matches such properties in its selectors. They are set before the window
        // is shown, because Qt does not restyle a widget by itself when a property changes after
        // it has been styled.
        window.setProperty("role", "page");
        auto* column = new QVBoxLayout(&window);
        auto* card = new QFrame(&window);
        card->setProperty("card", true);
        auto* inside = new QVBoxLayout(card);
        for (const char* role :
             {"", "muted", "secondary", "caption", "title", "headline", "error", "success"}) {
            auto* label = new QLabel(QStringLiteral("Label %1").arg(QLatin1String(role)), card);
            label->setProperty("role", role);
            inside->addWidget(label);
        }
        // One field stays empty and the next has text, because a placeholder is drawn only while
        // its field is empty.
        auto* field = new QLineEdit(card);
        field->setPlaceholderText(QStringLiteral("Search by student name or roll #..."));
        inside->addWidget(field);
        auto* filled = new QLineEdit(QStringLiteral("Sara Khan"), card);
        inside->addWidget(filled);
        auto* choice = new ChoiceBox(card);
        choice->addItems({QStringLiteral("Grade 10"), QStringLiteral("Grade 11")});
        inside->addWidget(choice);
        // Made without a parent; addLayout() below hands it over to the card's layout.
        auto* buttons = new QHBoxLayout;
        for (const char* variant : {"", "filled", "outlined", "text", "tonal", "danger"}) {
            auto* button = new QPushButton(QStringLiteral("Save %1").arg(QLatin1String(variant)), card);
            button->setProperty("variant", variant);
            buttons->addWidget(button);
        }
        auto* disabled = new QPushButton(QStringLiteral("Save Attendance"), card);
        disabled->setProperty("variant", "filled");
        disabled->setEnabled(false);
        buttons->addWidget(disabled);
        inside->addLayout(buttons);
        inside->addWidget(new QCheckBox(QStringLiteral("Send to parents"), card));
        auto* tabs = new QTabBar(card);
        tabs->addTab(QStringLiteral("Fee Invoices & Records"));
        tabs->addTab(QStringLiteral("Payments"));
        inside->addWidget(tabs);
        auto* table = new QTableView(card);
        model.setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("Amount")});
        for (int row = 0; row < 3; ++row) {
            model.setItem(row, 0, new QStandardItem(QStringLiteral("Tuition fee %1").arg(row)));
            model.setItem(row, 1, new QStandardItem(QStringLiteral("PKR 4,500.00")));
        }
        table->setModel(&model);
        table->setAlternatingRowColors(true);
        // Has to come after setModel(), which gives the view a new and empty selection.
        table->selectRow(1);
        inside->addWidget(table);
        column->addWidget(card);
        window.resize(900, 640);
    }
};

} // namespace

class TestThemeReadability : public QObject {
    Q_OBJECT

private slots:
    // Every text of the kit's controls reads on its ground in both themes: labels of every role,
    // a field's text and its hint, a picker, buttons of every variant (a disabled one at 3:1), tabs,
    // a table's heading, its rows, alternate and selected.
    void theKitsControlsRead_data() { addThemeRows(); }
    void theKitsControlsRead() {
        QFETCH(bool, dark);
        // Declared before the page, so the theme is in force while the widgets are built and is
        // released only after they are gone.
        const ThemeScope theme(dark);
        KitPage page;
        page.window.show();
        // Once the window is exposed its widgets have been styled and laid out, which measuring
        // their texts needs.
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        const QStringList faint = faintTexts(page.window);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
    }

    // The date picker's days, weekends and the days of the months beside included.
    void theDatePickerReads_data() { addThemeRows(); }
    void theDatePickerReads() {
        QFETCH(bool, dark);
        const ThemeScope theme(dark);
        QWidget window;
        window.resize(1024, 680);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DateRangePicker::Options options;
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2030, 1, 1);
        // The range starts and ends on the same day, to go with singleDay. March has 31 days, so a
        // calendar grid of 42 cells also shows 11 days of the months beside it. The limits of 2020
        // and 2030 are far enough away to keep those days selectable.
        options.initial = DateRange{QDate(2026, 3, 15), QDate(2026, 3, 15)};
        options.singleDay = true;
        auto* picker =
            DateRangePicker::create(&window, options, std::make_shared<std::optional<DateRange>>());
        QTRY_VERIFY(picker->isVisible());
        // Runs events still waiting after the picker turns visible, before its texts are measured.
        QCoreApplication::processEvents();
        const QStringList faint = faintTexts(*picker->firstCalendar());
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
        // Closes the picker while the window it was opened over still exists.
        picker->reject();
    }
};

QTEST_MAIN(TestThemeReadability)
#include "tst_ThemeReadability.moc"
