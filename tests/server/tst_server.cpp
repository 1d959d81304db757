// What the shop server does that the file does not: its dialect, its locks,
// a lost connection, and a file copied into it.
#include "PgProxy.h"
#include "TestSupport.h"
#include "WindowDriver.h"

#include "app/TFrmLogin.h"
#include "core/AppPaths.h"
#include "core/CurrentRights.h"
#include "core/DatabaseFile.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "db/ServerEngine.h"
#include "db/ServerRoles.h"
#include "db/Statement.h"
#include "db/TableCopy.h"
#include "db/Transaction.h"
#include "shop/OperationLog.h"
#include "maintenance/TFrmRestore.h"
#include "shop/BackupFiles.h"
#include "shop/BillStore.h"
#include "shop/DatabaseBackup.h"
#include "shop/DatabaseRestore.h"
#include "shop/DatabaseUpgrade.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QtTest>

using StockPosting::BillKind;
using StockPosting::BillLine;

class TestServerMode : public QObject {
    Q_OBJECT

private slots:
    void parametersAreNumberedOutsideQuotesAndComments();
    void textComparesAndSortsAsOnTheFile();
    void decimalRoundsHalfAwayFromZero();
    void failedStatementFailsTheCommit();
    void writeLockWaitEndsWithAClearMessage();
    void lostConnectionLeavesNoPartOfTheSave();
    void restartedServerGoesUnnoticed();
    void billSavesInFewRoundTripsAsOnTheFile();
    void unreachableServerIsToldWithoutAnyLostChange();
    void upgradeBacksUpTheServerItsConnectionIsOn();
    void fileCopiesIntoAnEmptyServer();
    void backupOfTheServerIsAFileThatRestoresIntoIt();
    void reportReadsOneSnapshot();
    void emptyServerIsSetUpAtTheFirstLogin_data();
    void emptyServerIsSetUpAtTheFirstLogin();
    void pcRoleMayNotChangeTheShapeOrTheLog_data();
    void pcRoleMayNotChangeTheShapeOrTheLog();
    void pcRoleWorksOnTablesALaterVersionAdds();
};

namespace {

BillStore::Bill sale(const QString& goods, double quantity)
{
    BillStore::Bill b;
    b.header = {{QStringLiteral("bill_date"), QDate(2024, 3, 5)}, {QStringLiteral("shou_tota"), 0.0}};
    b.lines = {{goods, quantity, 9, {}}};
    return b;
}

// Goods G1 with ten in stock.
void stockTen(TestApp& app)
{
    app.exec("insert into goods (gods_code, gods_name) values ('G1', '衬衫')");
    app.exec("insert into storemain (gods_code, gods_amou, cost_pric) values ('G1', 10, 5)");
}

QVariant scalar(db::Connection& connection, const QString& sql)
{
    db::Statement s(connection, sql);
    return s.next() ? s.value(0) : QVariant();
}

// Every row of `sql`, its columns joined, numbers as numbers whatever the engine's type.
QStringList rows(db::Connection& connection, const QString& sql)
{
    db::Statement s(connection, sql);
    QStringList all;
    while (s.next()) {
        QStringList row;
        for (int column = 0; column < s.columnCount(); ++column) {
            const QVariant value = s.value(column);
            row << (value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 12) : value.toString());
        }
        all << row.join(QLatin1Char('|'));
    }
    return all;
}

BillStore::Bill fiftyLines(const QString& billNo, const QString& company, const QList<BillLine>& cycle)
{
    BillStore::Bill b;
    b.billNo = billNo;
    b.header = {{QStringLiteral("bill_date"), QDate(2024, 3, 5)}, {QStringLiteral("comp_code"), company}};
    for (int i = 0; i < 50; ++i)
        b.lines << cycle.at(i % cycle.size());
    return b;
}

} // namespace

void TestServerMode::parametersAreNumberedOutsideQuotesAndComments()
{
    QList<QByteArray> names;
    QCOMPARE(db::numberedParameters("select ':x', \"a:b\", c::text -- :y\n from t where a=:a and b=:b "
                                    "/* :z */ or a=:a",
                                    &names),
             QString("select ':x', \"a:b\", c::text -- :y\n from t where a=$1 and b=$2 /* :z */ or a=$1"));
    QCOMPARE(names, QList<QByteArray>({":a", ":b"}));
}

void TestServerMode::textComparesAndSortsAsOnTheFile()
{
    TestApp app;
    for (const char* code : {"b", "A", "a2", "É", "é", "Ａ"})
        app.exec("insert into goods (gods_code) values (:p1)", {QString::fromUtf8(code)});
    // Case-blind for ASCII only, as the file's NOCASE: É is not é, Ａ is not A.
    QCOMPARE(app.scalar("select count(*) from goods where gods_code=:p1", {"B"}).toInt(), 1);
    QCOMPARE(app.scalar("select count(*) from goods where gods_code=:p1", {QString("é")}).toInt(), 1);
    QCOMPARE(app.scalar("select count(*) from goods where gods_code like :p1", {"A%"}).toInt(), 2);
    QCOMPARE(app.scalar("select count(*) from goods where gods_code=:p1", {QString("a")}).toInt(), 1);
    db::Statement ordered(app.dataModule().AdoConn, "select gods_code from goods order by gods_code");
    QStringList codes;
    while (ordered.next())
        codes << ordered.textValue(0);
    QCOMPARE(codes, QStringList({"A", "a2", "b", "É", "é", "Ａ"}));
}

void TestServerMode::decimalRoundsHalfAwayFromZero()
{
    TestApp app;
    app.exec("insert into mios (gods_code, now_amou) values ('P', 2.5), ('N', -2.5), ('S', 2.4)");
    QCOMPARE(app.scalar("select now_amou from mios where gods_code='P'").toLongLong(), 3);
    QCOMPARE(app.scalar("select now_amou from mios where gods_code='N'").toLongLong(), -3);
    QCOMPARE(app.scalar("select now_amou from mios where gods_code='S'").toLongLong(), 2);
}

// The server turns the commit of a failed transaction into a silent rollback;
// a caller that swallowed the error must not be told it saved.
void TestServerMode::failedStatementFailsTheCommit()
{
    TestApp app;
    db::Connection& c = app.dataModule().AdoConn;
    db::Transaction transaction(c, db::Transaction::Write);
    c.execute("insert into goods (gods_code) values ('G1')");
    try {
        c.execute("insert into no_such_table values (1)");
    } catch (const db::Error&) {
    }
    QVERIFY_THROWS_EXCEPTION(db::Error, transaction.commit());
    QCOMPARE(app.scalar("select count(*) from goods").toInt(), 0);
}

void TestServerMode::writeLockWaitEndsWithAClearMessage()
{
    TestApp app;
    db::Connection other;
    app.openAnother(other);
    other.execute("set lock_timeout=200");
    // The lock is taken with a transaction's first round trip.
    db::Transaction holding(app.dataModule().AdoConn, db::Transaction::Write);
    scalar(app.dataModule().AdoConn, "select 1");
    try {
        db::Transaction waiting(other, db::Transaction::Write);
        scalar(other, "select 1");
        QFAIL("the second writer did not wait");
    } catch (const db::Error& e) {
        QCOMPARE(e.kind(), db::Error::LockTimeout);
        QVERIFY(db::userText(e).startsWith("数据库正被其他程序使用"));
    }
    holding.commit();
    db::Transaction afterwards(other, db::Transaction::Write);   // the lock is free again
    afterwards.commit();
}

// A PC whose connection goes in the middle of a save leaves nothing of it, and
// its write lock goes with it.
void TestServerMode::lostConnectionLeavesNoPartOfTheSave()
{
    TestApp app;
    db::Connection& c = app.dataModule().AdoConn;
    stockTen(app);
    db::Connection other;
    app.openAnother(other);
    const qint64 pid = scalar(other, "select pg_backend_pid()").toLongLong();
    {
        db::Transaction saving(other, db::Transaction::Write);
        other.execute("update storemain set gods_amou=gods_amou-3");
        other.execute("insert into outmain (bill_no) values ('20240305000000')");
        app.exec("select pg_terminate_backend(:p1)", {pid});
        try {
            other.execute("insert into outgoods (bill_no, gods_code, sub_amou) values ('20240305000000', 'G1', 3)");
            QFAIL("the lost connection went unnoticed");
        } catch (const db::Error& e) {
            QCOMPARE(e.kind(), db::Error::ConnectionLost);
            QVERIFY(db::userText(e).startsWith("与店铺服务器的连接断开了，这次修改没有保存"));
            QVERIFY(db::userText(e).contains("（详细信息：" + e.message()));
        }
    }
    QCOMPARE(app.scalar("select gods_amou from storemain").toDouble(), 10.0);
    QCOMPARE(app.scalar("select count(*) from outmain").toInt(), 0);
    // The retry on a new connection saves once.
    BillStore::save(c, BillKind::Sale, sale("G1", 3));
    QCOMPARE(app.scalar("select gods_amou from storemain").toDouble(), 7.0);
    QCOMPARE(app.scalar("select count(*) from outgoods").toInt(), 1);
}

// The server restarted between two reads, or before a save began: nothing was
// in flight, and the program connects anew without a word.
void TestServerMode::restartedServerGoesUnnoticed()
{
    TestApp app;
    db::Connection& c = app.dataModule().AdoConn;
    stockTen(app);
    db::Connection other;
    app.openAnother(other);
    const auto dropConnection = [&] {
        const qint64 pid = scalar(c, "select pg_backend_pid()").toLongLong();
        other.execute(QString("select pg_terminate_backend(%1)").arg(pid));
        QTRY_COMPARE(scalar(other, QString("select count(*) from pg_stat_activity where pid=%1").arg(pid)).toInt(), 0);
    };
    dropConnection();
    QCOMPARE(scalar(c, "select gods_amou from storemain").toDouble(), 10.0);
    QCOMPARE(scalar(c, "select count(*) from outtemp").toInt(), 0);   // the working tables are back
    dropConnection();
    BillStore::save(c, BillKind::Sale, sale("G1", 3));
    QCOMPARE(app.scalar("select gods_amou from storemain").toDouble(), 7.0);
}

// A bill of 50 lines is stored in at most 4 round trips, whatever its kind, a new
// one or an edit, a sale on credit and with a member's card among them; and the
// server keeps exactly what the file keeps of the same bills: lines, stock,
// moving-average cost (new stock records among them), points and log.
void TestServerMode::billSavesInFewRoundTripsAsOnTheFile()
{
    TestApp app;
    QTemporaryDir dir;
    const QString path = dir.filePath("shop.mdb");
    DatabaseFile::createIfMissing(path);
    db::Connection file;
    DatabaseFile::open(file, path);
    db::Connection& server = app.dataModule().AdoConn;
    // G1 is in stock; G2 and G3 have no stock record until the first bill moves them.
    for (db::Connection* c : {&file, &server}) {
        c->execute("insert into goods (gods_code, gods_name, valu_in) values ('G1', 'a', 4), ('G2', 'b', 7), ('G3', 'c', null)");
        c->execute("insert into storemain (gods_code, gods_amou, cost_pric) values ('G1', 3, 5)");
        c->execute("insert into company (comp_code, comp_name, cred_limit) values ('C1', '客户', 100000)");
        c->execute("insert into memblevel (level_name, point_rate) values ('L9', 2)");
        c->execute("insert into member (card_no, level_name, points) values ('M1', 'L9', 10)");
    }
    const BillStore::Bill purchase =
        fiftyLines("20240305090000", "c1", {{"g1", 2, 6.5, {}}, {"G2", 3, 8, {}}, {"G2", 1, 9.25, {}}, {"G3", 1, 2, {}}});
    BillStore::Bill sale = fiftyLines("20240305100000", "C1", {{"G1", 1, 12, {}}, {"G3", 2, 3, {}}});
    sale.header.append({QStringLiteral("card_no"), QStringLiteral("M1")});
    const BillStore::Bill customerReturn = fiftyLines(
        "20240305110000", "C1", {{"G1", 1, 12, {}}, {"G3", 1, 3, StockPosting::notIntoStock}, {"G2", 1, 10, StockPosting::atCost}});
    const BillStore::Bill supplierReturn = fiftyLines("20240305120000", "C1", {{"G2", 1, 8, {}}});
    const QList<std::pair<BillKind, BillStore::Bill>> saves = {{BillKind::Purchase, purchase},
                                                              {BillKind::Sale, sale},
                                                              {BillKind::CustomerReturn, customerReturn},
                                                              {BillKind::SupplierReturn, supplierReturn}};
    for (const auto& [kind, bill] : saves) {
        BillStore::save(file, kind, bill);
        const int before = server.roundTrips();
        BillStore::save(server, kind, bill);
        QVERIFY2(server.roundTrips() - before <= 4, qPrintable(QString::number(server.roundTrips() - before)));
    }
    // An edit: the purchase taken back out and stored again with other prices.
    for (db::Connection* c : {&file, &server}) {
        BillStore::Bill edited = fiftyLines("20240305090000", "C1", {{"G1", 1, 7, {}}, {"G2", 2, 8.5, {}}});
        edited.headerId = scalar(*c, "select in_id from inmain where bill_no='20240305090000'").toLongLong();
        const int before = c->roundTrips();
        BillStore::save(*c, BillKind::Purchase, edited);
        QVERIFY(c->roundTrips() - before <= 4);
    }
    QCOMPARE(file.roundTrips(), 0);
    for (const char* sql : {"select gods_code, gods_amou, round(cost_pric, 6) from storemain order by gods_code",
                            "select bill_no, gods_code, sub_amou, unit_pric, remark from ingoods order by in_id",
                            "select bill_no, gods_code, sub_amou, unit_pric, remark from outgoods order by in_id",
                            "select bill_no, bill_type, comp_code, shou_tota from inmain order by bill_no",
                            "select bill_no, bill_type, comp_code, shou_tota from outmain order by bill_no",
                            "select card_no, bill_no, kind, points from membpoint order by bill_no, kind",
                            "select card_no, points from member order by card_no",
                            "select win_name, act_name, log_key, summary, detail from oper_log where log_key like '2024%' order by log_id"})
        QCOMPARE(rows(server, sql), rows(file, sql));
    QCOMPARE(rows(server, "select count(*) from storemain where gods_code in ('G2', 'G3')"), QStringList({"2"}));
}

// A read that cannot reach the server again says so, and speaks of no lost change.
void TestServerMode::unreachableServerIsToldWithoutAnyLostChange()
{
    TestApp app;
    PgProxy proxy(app.dataModule().AdoConn.serverAddress());
    db::Connection c;
    ShopServer::open(c, proxy.address());
    proxy.shutDown();
    try {
        scalar(c, "select count(*) from goods");
        QFAIL("the read went through a closed connection");
    } catch (const db::Error& e) {
        QCOMPARE(e.kind(), db::Error::Unreachable);
        const QString told = db::userText(e);
        QVERIFY2(told.startsWith("无法连接店铺服务器"), qPrintable(told));
        QVERIFY2(!told.contains("修改"), qPrintable(told));
        QVERIFY2(told.contains("（详细信息：") && told.contains(e.message()), qPrintable(told));
    }
}

// system.ini says file; the connection is on a server of the previous shape:
// the backup before its upgrade is of the server.
void TestServerMode::upgradeBacksUpTheServerItsConnectionIsOn()
{
    TestApp app;
    db::Connection& c = app.owner();
    ShopServer::choose(false);
    DatabaseFile::createIfMissing(AppPaths::databaseFile());
    app.exec("insert into goods (gods_code) values ('ON-SERVER')");
    const int previous = db::Schema::version() - 1;
    for (const db::Table& table : db::Schema::tables())
        for (const db::Column& column : table.columns)
            if (column.since > previous)
                c.execute(QString("alter table %1 drop column %2").arg(table.name, column.name));
    db::Schema::setFileVersion(c, previous);

    const QString backup = DatabaseUpgrade::run(c);
    QVERIFY(!backup.isEmpty());
    db::Connection file;
    DatabaseFile::open(file, backup);
    QCOMPARE(scalar(file, "select count(*) from goods where gods_code='ON-SERVER'").toInt(), 1);
    QCOMPARE(db::Schema::fileVersion(file), previous);
    QCOMPARE(db::Schema::fileVersion(c), db::Schema::version());
}

void TestServerMode::fileCopiesIntoAnEmptyServer()
{
    TestApp app;
    // The owner copies in: the login asks for its password (see tst_login).
    db::Connection& server = app.owner();
    // The server's new database holds only the administrator and the member levels: empty it as a new one would be.
    for (const char* table : {"powers", "employee", "memblevel"})
        server.execute(QString("delete from %1").arg(table));
    QTemporaryDir dir;
    const QString path = dir.filePath("shop.mdb");
    DatabaseFile::createIfMissing(path);
    db::Connection file;
    DatabaseFile::open(file, path);
    file.execute("insert into goods (gods_code, gods_name, valu_in, bar_code) values ('G1', '衬衫', 12.5, '2000000000008')");
    BillStore::save(file, BillKind::Purchase, sale("G1", 10));
    BillStore::save(file, BillKind::Sale, sale("G1", 4));
    file.execute("insert into oper_log (log_time, user_id, act_name) values ('2024-03-05 10:00:00', 'admin', '试')");
    // An older file's voucher number held twice comes along as it is.
    file.execute("drop index gathmain_fei_no_unique");
    file.execute("insert into gathmain (fei_no) values ('V1')");
    file.execute("insert into gathmain (fei_no) values ('V1')");

    int steps = 0;
    db::copyTables(file, server, [&](int, int) { return ++steps > 0; });
    QVERIFY(steps > 10);
    const QString checksum("select count(*)||'/'||cast(sum(sub_amou*unit_pric) as integer)||'/'||min(bill_no) from %1");
    for (const char* table : {"ingoods", "outgoods"})
        QCOMPARE(scalar(server, checksum.arg(table)), scalar(file, checksum.arg(table)));
    QCOMPARE(scalar(server, "select gods_name||bar_code from goods"), QVariant("衬衫2000000000008"));
    QCOMPARE(scalar(server, "select count(*) from powers").toInt(), 1);
    QCOMPARE(scalar(server, "select count(*) from gathmain where fei_no='V1'").toInt(), 2);
    const QList<db::DuplicateNumbers> left = db::Schema::makeUniqueNumbers(server);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().table, QString("gathmain"));
    QCOMPARE(scalar(server, "select log_time from oper_log where act_name='试'").toString(),
             QString("2024-03-05 10:00:00"));
    // The counters go on after the copied keys.
    const qint64 highest = scalar(server, "select max(in_id) from goods").toLongLong();
    server.execute("insert into goods (gods_code) values ('G2')");
    QVERIFY(scalar(server, "select in_id from goods where gods_code='G2'").toLongLong() > highest);

    // A server that already holds rows is not copied into: nothing changes.
    QVERIFY_THROWS_EXCEPTION(db::Error, db::copyTables(file, server));
    QCOMPARE(scalar(server, "select count(*) from goods").toInt(), 2);
}

void TestServerMode::backupOfTheServerIsAFileThatRestoresIntoIt()
{
    TestApp app;
    db::Connection& c = app.dataModule().AdoConn;
    stockTen(app);
    BillStore::save(c, BillKind::Sale, sale("G1", 3));
    QTemporaryDir dir;
    const QString target = dir.filePath(BackupFiles::fileName);
    const MaintenanceResult backup = DatabaseBackup::runTo(ShopServer::placeOf(dataModule().AdoConn), target);
    QVERIFY2(backup.ok, qPrintable(backup.reason));
    QVERIFY(BackupFiles::problem(target).isEmpty());
    db::Connection file;
    DatabaseFile::open(file, target);
    QCOMPARE(scalar(file, "select gods_amou from storemain").toDouble(), 7.0);
    QCOMPARE(scalar(file, "select count(*) from outgoods").toInt(), 1);
    QCOMPARE(scalar(file, "select count(*) from powers").toInt(), 1);
    file.close();

    BillStore::save(c, BillKind::Sale, sale("G1", 2));
    const int logLines = app.scalar("select count(*) from oper_log").toInt();

    // The window names the server; answering no leaves it alone.
    TFrmRestore window;
    window.chooseDirectory(dir.path());
    app.dialogs().answers = {false};
    WindowDriver::click(window, "cmd_add");
    QVERIFY(app.dialogs().questions.value(0).contains(c.serverAddress().database));
    QCOMPARE(app.dialogs().questionDefaults.value(0), ui::Dialogs::Default::Cancel);
    QCOMPARE(app.scalar("select gods_amou from storemain").toDouble(), 5.0);

    DatabaseRestore restore(app.dataModule());
    const MaintenanceResult result = restore.run(dir.path());
    QVERIFY2(result.ok, qPrintable(result.reason));
    QCOMPARE(app.scalar("select gods_amou from storemain").toDouble(), 7.0);
    QCOMPARE(app.scalar("select count(*) from outgoods").toInt(), 1);
    // The change log is never rewritten: it keeps its lines and says it was restored.
    QCOMPARE(app.scalar("select count(*) from oper_log").toInt(), logLines + 1);
    DatabaseFile::open(file, result.keptCopy);
    QCOMPARE(scalar(file, "select gods_amou from storemain").toDouble(), 5.0);
    // The counters go on after the restored keys.
    BillStore::save(c, BillKind::Sale, sale("G1", 1));
    QCOMPARE(app.scalar("select count(*) from outgoods").toInt(), 2);
}

// A report's statements all read the moment its snapshot began, and may still
// fill the connection's working tables.
void TestServerMode::reportReadsOneSnapshot()
{
    TestApp app;
    db::Connection& c = app.dataModule().AdoConn;
    db::Connection other;
    app.openAnother(other);
    stockTen(app);
    db::Transaction report(c, db::Transaction::Snapshot);
    QCOMPARE(scalar(c, "select gods_amou from storemain").toDouble(), 10.0);
    BillStore::save(other, BillKind::Sale, sale("G1", 3));
    QCOMPARE(scalar(c, "select gods_amou from storemain").toDouble(), 10.0);
    c.execute("insert into mios (gods_code) values ('G1')");
    QVERIFY_THROWS_EXCEPTION(db::Error, c.execute("insert into goods (gods_code) values ('G2')"));
}

void TestServerMode::emptyServerIsSetUpAtTheFirstLogin_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<bool>("shopInFile");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("goods");   // -1: nothing set up, the login stays unconnected
    QTest::newRow("the PC's file imported") << true << true << QList<bool>{true} << 1;
    QTest::newRow("a new database instead") << true << true << QList<bool>{false, true} << 0;
    // A first start makes the PC's file before the login: nothing in it to import.
    QTest::newRow("a new file: a new database") << true << false << QList<bool>{true} << 0;
    QTest::newRow("no file: a new database") << false << false << QList<bool>{true} << 0;
    QTest::newRow("neither") << false << false << QList<bool>{false} << -1;
}

void TestServerMode::emptyServerIsSetUpAtTheFirstLogin()
{
    QFETCH(bool, withFile);
    QFETCH(bool, shopInFile);
    QFETCH(QList<bool>, answers);
    QFETCH(int, goods);
    TestApp app;   // its system.ini names its server database: empty it, as a new one is
    app.execAsOwner("drop schema public cascade; create schema public; grant usage on schema public to public");
    app.dataModule().AdoConn.close();
    // Only the owner may make the tables: its password is asked for.
    QStringList asked;
    app.dialogs().onExec = [&](QDialog* dialog) {
        asked << dialog->objectName();
        qobject_cast<QInputDialog*>(dialog)->setTextValue(TestApp::ownerPassword());
        return int(QDialog::Accepted);
    };
    if (withFile) {
        DatabaseFile::createIfMissing(AppPaths::databaseFile());
        db::Connection file;
        DatabaseFile::open(file, AppPaths::databaseFile());
        if (shopInFile)
            file.execute("insert into goods (gods_code) values ('G1')");
    }
    app.dialogs().answers = answers;
    TFrmLogin login;
    login.userEdit->setText("admin");
    login.passwordEdit->setText("admin");
    login.onOk();
    QCOMPARE(app.dialogs().questions.size(), answers.size());
    QCOMPARE(app.dialogs().questions.join('\n').contains("的全部数据导入服务器吗？"), shopInFile);
    QCOMPARE(login.isConnected(), goods >= 0);
    QCOMPARE(asked, goods < 0 ? QStringList() : QStringList{"ownerPassword"});
    if (goods < 0)
        return;
    QCOMPARE(login.result(), int(QDialog::Accepted));
    QVERIFY(app.dataModule().AdoConn.isServer());
    QCOMPARE(app.scalar("select count(*) from goods").toInt(), goods);
    // The PC goes on as its own role, which now may work on the new tables.
    QCOMPARE(app.dataModule().AdoConn.serverAddress().user, QString("brovanta"));
    app.exec("insert into goods (gods_code) values ('G9')");
}

void TestServerMode::pcRoleMayNotChangeTheShapeOrTheLog_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("empty the log") << "truncate oper_log";
    QTest::newRow("switch its guard off") << "alter table oper_log disable trigger oper_log_no_change";
    QTest::newRow("switch every trigger off") << "alter table oper_log disable trigger all";
    QTest::newRow("drop its guard") << "drop trigger oper_log_no_change on oper_log";
    QTest::newRow("rewrite a line") << "update oper_log set user_id='x'";
    QTest::newRow("delete a line") << "delete from oper_log";
    QTest::newRow("drop the log") << "drop table oper_log";
    QTest::newRow("rename the log") << "alter table oper_log rename to old_log";
    QTest::newRow("empty a table") << "truncate goods";
    QTest::newRow("add a column") << "alter table goods add column x integer";
    QTest::newRow("add an index") << "create index goods_x on goods(gods_name)";
    QTest::newRow("add a trigger") << "create trigger goods_x before insert on goods for each row execute function refuse_change()";
    QTest::newRow("add a table") << "create table other (x integer)";
    QTest::newRow("mark the version") << "update shape_version set version=99";
}

// The PCs' role reads and writes rows; the shape and the change log's past are the owner's.
void TestServerMode::pcRoleMayNotChangeTheShapeOrTheLog()
{
    QFETCH(QString, sql);
    TestApp app;
    db::Connection& pc = app.dataModule().AdoConn;
    pc.execute("insert into oper_log (log_time, user_id, act_name) values ('2024-03-05 10:00:00', 'admin', '试')");
    const int lines = scalar(pc, "select count(*) from oper_log").toInt();
    try {
        pc.execute(sql);
        QFAIL("the PCs' role was let through");
    } catch (const db::Error& e) {
        // Refused for want of the right, not by the log's own guard.
        QVERIFY2(e.message().contains("permission denied") || e.message().contains("must be owner"), qPrintable(e.message()));
    }
    QCOMPARE(scalar(pc, "select count(*) from oper_log").toInt(), lines);
    QCOMPARE(db::Schema::fileVersion(pc), db::Schema::version());
    QVERIFY(!db::ServerRoles::mayChangeShape(pc));
    QVERIFY(db::ServerRoles::mayChangeShape(app.owner()));
}

// Rows of every table, counters and working tables: what the program does, it may.
void TestServerMode::pcRoleWorksOnTablesALaterVersionAdds()
{
    TestApp app;
    app.execAsOwner("create table later (id serial primary key, x integer)");
    app.exec("insert into later (x) values (1)");
    app.exec("update later set x=2");
    QCOMPARE(app.scalar("select x from later").toInt(), 2);
    app.exec("delete from later");
    QVERIFY_THROWS_EXCEPTION(db::Error, app.exec("truncate later"));
    // A grant made again takes back what was given beyond it.
    app.execAsOwner("grant truncate on goods to brovanta");
    db::ServerRoles::grantWork(app.owner(), "brovanta");
    QVERIFY_THROWS_EXCEPTION(db::Error, app.exec("truncate goods"));
}

QTEST_MAIN(TestServerMode)
#include "tst_server.moc"
