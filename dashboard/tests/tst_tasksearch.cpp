// The home pane's task search and the hand-off of a chosen task.
#include "AutoSetupGate.h"
#include "DashboardModel.h"
#include "RenameModel.h"
#include "ScriptedTransport.h"
#include "Settle.h"
#include "TaskHandOff.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Arguments left out become empty strings or an empty chip list but their keys are still present,
// so a task such as "Receipts" can only match by its name or category.
QJsonObject task(const QString& name, const QString& category = {}, const QString& description = {},
                 const QString& fileTemplate = {}, const QJsonArray& chips = {})
{
    return {{"name", name},
            {"category", category},
            {"description", description},
            {"chips", chips},
            {"values", QJsonObject{{"file_template", fileTemplate}}}};
}

// The expected lists in matches_data depend on this order and on the overlaps: "Auto" and "auto"
// differ only in case, and "Sauna bookings" has "au" inside the name.
QJsonObject library()
{
    return {{"presets",
             QJsonArray{task("Photos", "Pictures", "Photographs by the moment they were taken.", "{date} {time}"),
                        task("Bank statements", "Money", "Statements by the end of their period.", "{date} Statement"),
                        task("Auto", "", "Works out what each document is.", "{date} {title}"),
                        task("Sauna bookings", "", "", "{date} Booking"),
                        task("Invoices", "Money", "Invoices by their issue date.", "{date} Invoice {amount}",
                             QJsonArray{"{date} Invoice {amount}", "finds the amount"}),
                        task("Letters", "Post", "Letters by their date of writing.", "{date} {sender}"),
                        task("Receipts", "Money"), task("auto", "", "", "")}},
            {"active", "Letters"}};
}

// The order is kept, so comparing the result checks the ranking of the matches as well as which
// tasks matched.
QStringList names(const QList<PresetEntry>& entries)
{
    QStringList out;
    for (const PresetEntry& e : entries)
        out.append(e.name);
    return out;
}

} // namespace

// Each test function, and so each data row, builds its own Loaded, so scripted replies and
// recorded requests never carry over from one case to the next.
class TstTaskSearch : public QObject {
    Q_OBJECT

    struct Loaded {
        // The engine must be declared before the model: members are built in this order and the
        // model takes the engine in its initialiser.
        ScriptedEngine s;
        DashboardModel model{s.engine};
        Loaded()
        {
            // The three replies are scripted before a test calls load(); only "presets" carries
            // data.
            s.transport->onResult("dashboard", {});
            s.transport->onResult("presets", library());
            s.transport->onResult("settings_state", {});
        }
    };

private slots:
    // The pattern matches any text, so a single warning logged during the run fails the test that
    // caused it.
    void initTestCase() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Blanks alone must give no match at all, not the whole library.
        QTest::newRow("blank") << " \t " << QStringList{};
        // Equal names first (in list order), then names beginning with it, then containing it.
        QTest::newRow("name") << "AU" << QStringList{"Auto", "auto", "Sauna bookings"};
        QTest::newRow("trimmed") << "  auto\t" << QStringList{"Auto", "auto"};
        // The category matches whatever its case, and tasks of equal rank stay in list order.
        QTest::newRow("category") << "money" << QStringList{"Bank statements", "Invoices", "Receipts"};
        // A template token (45) before a description (30).
        QTest::newRow("token before description") << "time" << QStringList{"Photos"};
        QTest::newRow("token") << "sender" << QStringList{"Letters"};
        QTest::newRow("template") << "statement" << QStringList{"Bank statements"};
        QTest::newRow("description") << "period" << QStringList{"Bank statements"};
        QTest::newRow("chip") << "finds" << QStringList{"Invoices"};
        // Invoices and Letters also have "date" in their descriptions, but the token ranks them
        // with the other templates, in list order. Receipts and "auto" have no template and drop
        // out.
        QTest::newRow("tokens then descriptions")
            << "date" << QStringList{"Photos", "Bank statements", "Auto", "Sauna bookings", "Invoices", "Letters"};
        QTest::newRow("nothing") << "zebra" << QStringList{};
    }
    void matches()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        Loaded l;
        QVERIFY(!settle(l.model.load()).failed);
        QCOMPARE(names(l.model.matches(query)), expected);
        // value(0) of an empty list is an empty string, so the rows without matches also check
        // that firstMatch returns an empty name.
        QCOMPARE(l.model.firstMatch(query), expected.value(0));
    }

    // Six rows at most, showing the query as typed and the active task; the
    // template's own chip is left out.
    void suggestionRows()
    {
        Loaded l;
        QVERIFY(!settle(l.model.load()).failed);
        // Seven of the eight tasks hold an "e" somewhere; "auto" has nothing but its name. One
        // match more than the limit is what makes the cut to six visible.
        QCOMPARE(l.model.matches(" e").size(), 7);
        const QVariantList rows = l.model.suggestionRows(" e");
        QCOMPARE(rows.size(), 6);
        QStringList shown;
        for (const QVariant& v : rows) {
            const TaskRowData row = v.value<TaskRowData>();
            QCOMPARE(row.highlightQuery, QString(" e"));
            QCOMPARE(row.active, row.name == QLatin1String("Letters"));
            if (row.name == QLatin1String("Invoices"))
                QCOMPARE(row.chips, QStringList{"finds the amount"});
            shown.append(row.name);
        }
        // The rows are the head of the full ranking, so the limit drops the last match and does
        // not reorder the rest.
        QCOMPARE(shown, names(l.model.matches(" e")).mid(0, 6));
    }

    // The task is active and the rename model has taken it before the pane
    // switches; a refused task stays on the home pane with its failure.
    void handOff_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("applied") << false;
        QTest::newRow("refused") << true;
    }
    void handOff()
    {
        QFETCH(bool, refused);
        Loaded l;
        QVERIFY(!settle(l.model.load()).failed);
        ScriptedTransport& t = *l.s.transport;
        // The gate learns that no set-up is needed, which lets the choice go on to preset_apply.
        t.onResult("auto_setup_state", QJsonObject{{"needed", false}});
        if (refused)
            t.onError("preset_apply", "There is no task called \u201cInvoices\u201d.");
        else
            t.onResult("preset_apply", {});
        RenameModel rename(l.s.engine, nullptr);
        AutoSetupGate gate(l.s.engine);
        TaskHandOff handOff;
        handOff.setGate(&gate);
        QSignalSpy opened(&handOff, &TaskHandOff::openRename);
        QSignalSpy leaving(&handOff, &TaskHandOff::leavingChanged);
        // Loading has already sent requests; counting them here leaves only those of the hand-off
        // in `sent`.
        const int before = t.requests.size();
        handOff.choose(&l.model, &rename, "Invoices");
        // The signal comes once when leaving turns true and once when it turns false again, so the
        // second one marks the end of the hand-off, whether applied or refused.
        QVERIFY(QTest::qWaitFor([&] { return leaving.count() == 2; }));
        QVERIFY(!handOff.leaving());
        QStringList sent = t.methods().mid(before);
        // A refusal ends the sequence at preset_apply: the presets are not fetched again, the pane
        // is not opened and the former task stays active.
        if (refused) {
            QCOMPARE(sent, (QStringList{"auto_setup_state", "preset_apply"}));
            QCOMPARE(opened.count(), 0);
            QCOMPARE(l.model.failure(), QString("There is no task called \u201cInvoices\u201d."));
            QCOMPARE(l.model.activeTask(), QString("Letters"));
        } else {
            QCOMPARE(sent, (QStringList{"auto_setup_state", "preset_apply", "presets"}));
            QCOMPARE(opened.count(), 1);
            QCOMPARE(l.model.activeTask(), QString("Invoices"));
        }
        // Offset 0 is the gate's question and offset 1 is preset_apply, in both cases.
        QCOMPARE(t.requests[before + 1].params, QJsonObject({{"name", "Invoices"}}));
    }

    void anEmptyNameDoesNothing()
    {
        // The model is not loaded here, so the request list starts empty and even one request sent
        // by choose would show.
        Loaded l;
        TaskHandOff handOff;
        handOff.choose(&l.model, nullptr, QString());
        QVERIFY(l.s.transport->requests.isEmpty());
        QVERIFY(!handOff.leaving());
    }
};

QTEST_MAIN(TstTaskSearch)
#include "tst_tasksearch.moc"
