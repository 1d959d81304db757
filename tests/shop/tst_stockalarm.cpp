// The stock alarm's stored state: after every kind of stock write and every
// change of a goods' limits or code, on a database made now and on an older one
// upgraded, the records marked alarmed are exactly those the rule picks by a
// full comparison, and the home page's card lists them.
#include "StyleSamples.h"

#include "core/SheetReader.h"
#include "db/Schema.h"
#include "db/Statement.h"
#include "shop/DatabaseUpgrade.h"
#include "shop/SheetImport.h"
#include "shop/StockInit.h"
#include "shop/StockSheet.h"
#include "shop/TodayFigures.h"

#include <QtTest>

using StockPosting::BillKind;
using StyleSamples::save;

class TestStockAlarm : public QObject {
    Q_OBJECT

private slots:
    void stateFollowsEveryStockWrite();
    void stateFollowsEveryLimitAndCodeChange();
    void olderDatabaseGainsTheStateOnUpgrade();
};

namespace {

const QDate day(2026, 5, 20);

db::Connection& connection(TestApp& app)
{
    return app.dataModule().AdoConn;
}

void addGoods(TestApp& app, const QString& code, const QVariant& lower, const QVariant& upper)
{
    app.exec("insert into goods(gods_code,gods_name,min_amou,max_amou) values(:p1,:p1,:p2,:p3)", {code, lower, upper});
}

QStringList codes(TestApp& app, const QString& sql)
{
    QStringList result;
    db::Statement read(connection(app), sql);
    while (read.next())
        result << read.textValue(0);
    return result;
}

// The stored state, the rule compared on every record, and the home page's card agree on `expected`.
void expectAlarmed(TestApp& app, const QStringList& expected)
{
    QCOMPARE(codes(app, "select gods_code from storemain where alarm_goods>0 order by gods_code"), expected);
    QCOMPARE(codes(app, "select a.gods_code from storemain a where exists (select 1 from goods b where "
                        "b.gods_code=a.gods_code and (a.gods_amou>b.max_amou or a.gods_amou<b.min_amou)) "
                        "order by a.gods_code"),
             expected);
    const TodayFigures::Alarm card = TodayFigures::alarm(connection(app));
    QCOMPARE(card.count, expected.size());
    QStringList listed;
    for (const TodayFigures::Goods& goods : card.first)
        listed << goods.code;
    QCOMPARE(listed, expected.mid(0, 5));
}

StockSheet::Line line(const QString& code, double shown, double entered)
{
    return {code, shown, entered};
}

} // namespace

void TestStockAlarm::stateFollowsEveryStockWrite()
{
    TestApp app;
    addGoods(app, "A", 5, 20);
    addGoods(app, "B", 0, 10);
    addGoods(app, "C", {}, {});   // no limits: never alarms
    save(app, BillKind::Purchase, day, {{"A", 10, 8, {}}, {"B", 5, 8, {}}, {"C", 100, 8, {}}});
    expectAlarmed(app, {});
    save(app, BillKind::Sale, day, {{"A", 6, 20, {}}});   // 4 < 5
    expectAlarmed(app, {"A"});
    save(app, BillKind::Purchase, day, {{"B", 6, 8, {}}});   // 11 > 10
    expectAlarmed(app, {"A", "B"});
    save(app, BillKind::CustomerReturn, day, {{"A", 1, 20, {}}});   // 5: at the limit is no alarm
    expectAlarmed(app, {"B"});
    save(app, BillKind::SupplierReturn, day, {{"A", 1, 8, {}}});
    expectAlarmed(app, {"A", "B"});

    QCOMPARE(StockSheet::saveCount(connection(app), day, {line("B", 11, 10)}).outcome, StockSheet::Outcome::Saved);
    expectAlarmed(app, {"A"});
    QCOMPARE(StockSheet::saveAdjustment(connection(app), {line("A", 4, 7), line("C", 100, 1000)}).outcome,
             StockSheet::Outcome::Saved);
    expectAlarmed(app, {});
    QVERIFY(StockInit::importLines(connection(app), {{"A", 30.0, 8.0}, {"B", 12.0, 8.0}}));
    expectAlarmed(app, {"A", "B"});
    // A record written by any statement, and one whose goods is unknown.
    app.exec("insert into storemain(gods_code,gods_amou,cost_pric) values('D',1,1)");
    app.exec("update storemain set gods_amou=gods_amou-5 where gods_code='B'");
    expectAlarmed(app, {"A"});
}

void TestStockAlarm::stateFollowsEveryLimitAndCodeChange()
{
    TestApp app;
    addGoods(app, "A", 5, 20);
    addGoods(app, "B", 0, 10);
    app.exec("insert into storemain(gods_code,gods_amou,cost_pric) values('A',4,1),('B',8,1),('E',50,1),('F',3,1)");
    expectAlarmed(app, {"A"});
    app.exec("update goods set min_amou=3 where gods_code='A'");
    expectAlarmed(app, {});
    app.exec("update goods set max_amou=7 where gods_code='B'");
    expectAlarmed(app, {"B"});
    app.exec("update goods set max_amou=null where gods_code='B'");
    expectAlarmed(app, {});

    // New goods for stock already held, and limits changed by an import.
    addGoods(app, "E", 0, 40);
    expectAlarmed(app, {"E"});
    const QList<SheetRow> sheet = SheetReader::readCsv(
        QStringLiteral("编码,名称,库存上限,库存下限\r\nA,A,20,6\r\nE,E,60,0\r\nF,F,10,5\r\n").toUtf8());
    const SheetImport::Checked checked = SheetImport::check(connection(app), SheetImport::Kind::Goods, sheet, true);
    QVERIFY2(checked.clean(), qPrintable(checked.problems.value(0).reason + checked.refusal));
    QVERIFY(SheetImport::write(connection(app), checked, false));
    expectAlarmed(app, {"A", "F"});

    // The limits go with the code: a record under the old code no longer has them.
    app.exec("update goods set gods_code='A2' where gods_code='A'");
    expectAlarmed(app, {"F"});
    app.exec("update goods set gods_code='A' where gods_code='A2'");
    expectAlarmed(app, {"A", "F"});
    app.exec("delete from goods where gods_code='F'");
    expectAlarmed(app, {"A"});

    // An older database may hold a goods code twice: the card counts and lists
    // each goods row the record lies outside of, as the comparison joined them.
    app.execAsOwner("drop index goods_gods_code_unique");
    addGoods(app, "A", 0, 1);
    const TodayFigures::Alarm card = TodayFigures::alarm(connection(app));
    QCOMPARE(card.count, 2);
    QCOMPARE(card.first.size(), 2);
}

void TestStockAlarm::olderDatabaseGainsTheStateOnUpgrade()
{
    TestApp app;
    if (TestApp::onServer()) {
        // The shape before the state: no triggers, no column.
        for (const char* trigger : {"storemain_alarm_insert", "storemain_alarm_update"})
            app.execAsOwner(QStringLiteral("drop trigger %1 on storemain").arg(trigger));
        for (const char* trigger : {"goods_alarm_insert", "goods_alarm_update", "goods_alarm_delete"})
            app.execAsOwner(QStringLiteral("drop trigger %1 on goods").arg(trigger));
        app.execAsOwner("alter table storemain drop column alarm_goods");
        db::Schema::setFileVersion(app.owner(), 8);
    } else {
        makeFirstRelease(connection(app));
    }
    addGoods(app, "A", 5, 20);
    addGoods(app, "B", 0, 10);
    app.exec("insert into storemain(gods_code,gods_amou,cost_pric) values('A',4,1),('B',8,1)");

    DatabaseUpgrade::upgradeCopy(app.owner());
    QCOMPARE(db::Schema::fileVersion(connection(app)), db::Schema::version());
    expectAlarmed(app, {"A"});
    save(app, BillKind::Purchase, day, {{"A", 2, 8, {}}, {"B", 3, 8, {}}});
    expectAlarmed(app, {"B"});
    app.exec("update goods set max_amou=11 where gods_code='B'");
    expectAlarmed(app, {});
}

QTEST_MAIN(TestStockAlarm)
#include "tst_stockalarm.moc"
