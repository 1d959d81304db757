// Two copies of the program saving one-line sales back to back into one file,
// or into one shop server (--server HOST, a host or a socket directory, user
// postgres): every save must land, however the write lock falls between them.
// Then one copy saves 50-line bills, alone, against the bare replay of a save's
// statements on the file; on a server it counts a save's round trips and saves
// once more through 0.5 ms of added delay each way: a network namespace whose
// link delays every packet (made and removed here; it needs root and the
// kernel's netem), else a relay of its own that holds what passes. It starts
// the two savers, and the saver inside the namespace, itself.
#include "BenchDatabase.h"
#include "BenchDelayRelay.h"
#include "BenchFigure.h"
#include "BenchReplay.h"
#include "core/DatabaseFile.h"
#include "core/ShopServer.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "shop/BillStore.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

constexpr int savesPerCopy = 200;

ShopServer::Place place(const QString& where)
{
    if (!where.startsWith(QLatin1String("server:")))
        return {where};
    ShopServer::Place p;
    p.server = true;
    p.address = benchServerAddress(where.mid(7));
    return p;
}

// A new database with one goods of 1000 in stock and one customer.
QString prepare(const QString& server, const QString& file)
{
    if (server.isEmpty()) {
        DatabaseFile::createIfMissing(file);
    } else {
        db::Connection fresh;
        fresh.openServer(freshServerDatabase(server));
        ShopServer::initialize(fresh);
    }
    const QString where = server.isEmpty() ? file : "server:" + server;
    db::Connection c;
    ShopServer::open(c, place(where));
    c.execute("insert into goods (gods_code, gods_name) values ('G1', '货品')");
    c.execute("insert into storemain (gods_code, gods_amou, cost_pric) values ('G1', 1000, 10)");
    c.execute("insert into company (comp_code, comp_name) values ('C1', '客户')");
    return where;
}

// A 50-line sale under a number of its own, a day after the two copies' sales:
// saves one after another never walk past numbers used before them.
BillStore::Bill fiftyLineSale(int run)
{
    BillStore::Bill bill;
    bill.billNo = QDateTime(QDate(2026, 1, 6), QTime(9, 0)).addSecs(run * 60).toString("yyyyMMddhhmmss");
    bill.header = {{"bill_date", QDate(2026, 1, 6)}, {"comp_code", "C1"}, {"shou_tota", 50.0}};
    for (int i = 0; i < 50; ++i)
        bill.lines.append({QStringLiteral("G1"), 1, 1, {}});
    return bill;
}

double wallMs(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// One 50-line sale as fiftyLineSale(run) is saved, written bare on libpq: the
// same statements with the same values in the same three round trips (the
// look-ups; the credit check, lines, header and stock look-up; the stock,
// the log and the commit), each repeated text parsed once. Nothing else.
double bareFiftyLineSaleMs(PGconn* pg, int run)
{
    const auto call = [&](std::vector<std::pair<QByteArray, std::vector<QByteArray>>> statements,
                          const QList<QByteArray>& repeated = {}) {
        PQenterPipelineMode(pg);
        for (const QByteArray& sql : repeated)
            PQsendPrepare(pg, sql.left(6).constData(), sql.constData(), 0, nullptr);
        for (const auto& [sql, values] : statements) {
            std::vector<const char*> pointers;
            for (const QByteArray& v : values)
                pointers.push_back(v.isNull() ? nullptr : v.constData());
            if (repeated.contains(sql))
                PQsendQueryPrepared(pg, sql.left(6).constData(), int(pointers.size()), pointers.data(), nullptr,
                                    nullptr, 0);
            else
                PQsendQueryParams(pg, sql.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                                  nullptr, 0);
        }
        for (const QByteArray& sql : repeated)
            PQsendQueryParams(pg, "deallocate " + sql.left(6), 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQpipelineSync(pg);
        std::vector<PGresult*> answers;
        for (PGresult* r = PQgetResult(pg);; r = PQgetResult(pg)) {
            if (!r)
                continue;
            if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            if (PQresultStatus(r) == PGRES_FATAL_ERROR)
                std::fprintf(stderr, "bare: %s", PQresultErrorMessage(r));
            answers.push_back(r);
        }
        PQexitPipelineMode(pg);
        return answers;
    };
    const auto clear = [](std::vector<PGresult*>& answers) {
        for (PGresult* r : answers)
            PQclear(r);
    };
    const BillStore::Bill bill = fiftyLineSale(run);
    const QByteArray proposed = bill.billNo.toUtf8();
    QElapsedTimer t;
    t.start();
    std::vector<PGresult*> looked = call({
        {"begin isolation level read committed", {}},
        {"select pg_advisory_xact_lock(4172093865)", {}},
        {"select comp_code from company where comp_code=$1 order by comp_code limit 1", {"C1"}},
        {"select gods_code from goods where gods_code=$1 order by gods_code limit 1", {"G1"}},
        {"select bill_no from inmain where bill_no>=$1 union select bill_no from ingoods where bill_no>=$1 union "
         "select bill_no from outmain where bill_no>=$1 union select bill_no from outgoods where bill_no>=$1 "
         "order by 1 limit 1000",
         {proposed}},
    });
    QDateTime moment = QDateTime::fromString(bill.billNo, "yyyyMMddhhmmss");
    QByteArray no = proposed;
    for (int row = 0; row < PQntuples(looked[4]) && QByteArray(PQgetvalue(looked[4], row, 0)) <= no; ++row)
        if (QByteArray(PQgetvalue(looked[4], row, 0)) == no)
            no = (moment = moment.addSecs(1)).toString("yyyyMMddhhmmss").toUtf8();
    clear(looked);
    const QByteArray insertLine = "insert into outgoods (bill_no,gods_code,sub_amou,unit_pric,remark,list_pric,mark_name) "
                                  "values ($1,$2,$3,$4,$5,$6,$7)";
    std::vector<std::pair<QByteArray, std::vector<QByteArray>>> writes = {
        {"select c.cred_limit,coalesce(c.rest_tota,0),(select coalesce(sum(coalesce(m.shou_tota,0)-coalesce(m.fact_tota,0)),0) "
         "from outmain m where m.comp_code=$1 and coalesce(m.bill_type,'')<>'retu' and m.bill_no<>$2),"
         "(select coalesce(sum(coalesce(m.shou_tota,0)-coalesce(m.fact_tota,0)),0) from inmain m where m.comp_code=$1 "
         "and m.bill_type='retu') from company c where c.comp_code=$1 limit 1",
         {"C1", no}},
        {"delete from outgoods where bill_no=$1", {no}}};
    QStringList detail;
    for (int i = 0; i < 50; ++i) {
        writes.push_back({insertLine, {no, "G1", "1", "1", {}, {}, {}}});
        detail << QStringLiteral("G1 1×1");
    }
    writes.push_back({"insert into outmain (bill_no,bill_type,bill_date,comp_code,shou_tota) values ($1,$2,$3,$4,$5)",
                      {no, "out", "2026-01-06 00:00:00", "C1", "50"}});
    writes.push_back({"select 1 from storemain where gods_code=$1 limit 1", {"G1"}});
    std::vector<PGresult*> written = call(writes, {insertLine});
    clear(written);
    const QByteArray moveStock = "update storemain set gods_amou=coalesce(gods_amou,0)+$1 where gods_code=$2";
    std::vector<std::pair<QByteArray, std::vector<QByteArray>>> last;
    for (int i = 0; i < 50; ++i)
        last.push_back({moveStock, {"-1", "G1"}});
    last.push_back({"insert into oper_log (log_time,user_id,win_name,act_name,log_key,summary,detail,save_id) "
                    "values ($1,$2,$3,$4,$5,$6,$7,$8)",
                    {QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toUtf8(), "",
                     QStringLiteral("销售输入").toUtf8(), QStringLiteral("新增").toUtf8(), no,
                     QStringLiteral("金额 50").toUtf8(), detail.join('\n').toUtf8(), {}}});
    last.push_back({"commit", {}});
    std::vector<PGresult*> committed = call(last, {moveStock});
    clear(committed);
    return t.nsecsElapsed() / 1e6;
}

// The median of 20 50-line sales saved on `c`, numbered from run `firstRun` on.
double fiftyLineSalesMs(db::Connection& c, int firstRun)
{
    std::vector<double> saves;
    for (int run = firstRun; run < firstRun + 20; ++run) {
        const BillStore::Bill bill = fiftyLineSale(run);
        saves.push_back(wallMs([&] { BillStore::save(c, StockPosting::BillKind::Sale, bill); }));
    }
    return median(saves);
}

// The server reached over TCP at host:port, user postgres.
ShopServer::Place tcpPlace(const QString& host, int port)
{
    ShopServer::Place p;
    p.server = true;
    p.address = benchServerAddress(host);
    p.address.port = port;
    return p;
}

const QString delayNamespace = QStringLiteral("brovanta_delay");

bool run(const QString& command)
{
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command + QStringLiteral(" 2>/dev/null")}) == 0;
}

// A namespace linked to this one by a pair of interfaces that each delay what they send by 0.5 ms.
bool makeDelayedNamespace()
{
    const QString ns = QStringLiteral("ip netns exec %1 ").arg(delayNamespace);
    return run(QStringLiteral("ip netns add %1").arg(delayNamespace))
           && run(QStringLiteral("ip link add brovanta_d0 type veth peer name brovanta_d1"))
           && run(QStringLiteral("ip link set brovanta_d1 netns %1").arg(delayNamespace))
           && run(QStringLiteral("ip addr add 10.231.7.1/24 dev brovanta_d0 && ip link set brovanta_d0 up"))
           && run(ns + QStringLiteral("ip addr add 10.231.7.2/24 dev brovanta_d1"))
           && run(ns + QStringLiteral("ip link set brovanta_d1 up"))
           && run(QStringLiteral("tc qdisc add dev brovanta_d0 root netem delay 0.5ms"))
           && run(ns + QStringLiteral("tc qdisc add dev brovanta_d1 root netem delay 0.5ms"));
}

void removeDelayedNamespace()
{
    run(QStringLiteral("ip netns del %1").arg(delayNamespace));
    run(QStringLiteral("ip link del brovanta_d0"));
}

// 50-line sales through 0.5 ms of added delay each way; NaN when the server is no local socket.
double delayedSalesMs(const QString& socketDirectory, const QString& program)
{
    if (!socketDirectory.startsWith(QLatin1Char('/'))) {
        std::printf("50-line sale through 0.5 ms each way: skipped, the server is not on a local socket\n");
        return std::nan("");
    }
    const std::string socket = (socketDirectory + QStringLiteral("/.s.PGSQL.5432")).toStdString();
    if (makeDelayedNamespace()) {
        double ms = std::nan("");
        {
            DelayRelay relay("10.231.7.1", socket, std::chrono::microseconds(0));
            QProcess saver;
            saver.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), delayNamespace, program,
                                               QStringLiteral("--delayed"), QStringLiteral("10.231.7.1"),
                                               QString::number(relay.port())});
            saver.waitForFinished(-1);
            bool ok = false;
            ms = saver.readAllStandardOutput().trimmed().toDouble(&ok);
            if (!ok)
                ms = std::nan("");
        }
        removeDelayedNamespace();
        std::printf("50-line sale through 0.5 ms each way: a network namespace with netem\n");
        return ms;
    }
    removeDelayedNamespace();
    std::printf("50-line sale through 0.5 ms each way: no network namespace with netem here (it needs root and "
                "the kernel's sch_netem); a relay holding what passes 0.5 ms each way instead\n");
    DelayRelay relay("127.0.0.1", socket, std::chrono::microseconds(500));
    db::Connection c;
    ShopServer::open(c, tcpPlace(QStringLiteral("127.0.0.1"), relay.port()));
    return fiftyLineSalesMs(c, 40);
}

int saveSales(const QString& where)
{
    db::Connection c;
    ShopServer::open(c, place(where));
    int failed = 0;
    for (int i = 0; i < savesPerCopy; ++i) {
        BillStore::Bill bill;
        bill.header = {{"bill_date", QDate(2026, 1, 5)}, {"comp_code", "C1"}, {"shou_tota", 15.0}};
        bill.lines = {{QStringLiteral("G1"), 1, 15, {}}};
        try {
            BillStore::save(c, StockPosting::BillKind::Sale, bill);
        } catch (const db::Error& e) {
            ++failed;
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        }
    }
    return failed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "--save")
        return saveSales(args[2]) == 0 ? 0 : 1;
    if (args.size() == 4 && args[1] == "--delayed") {
        db::Connection c;
        ShopServer::open(c, tcpPlace(args[2], args[3].toInt()));
        std::printf("%f\n", fiftyLineSalesMs(c, 40));
        return 0;
    }

    BenchFile file;
    const QString server = args.size() == 3 && args[1] == "--server" ? args[2] : QString();
    const QString path = prepare(server, file.path());
    QElapsedTimer timer;
    timer.start();
    QProcess a, b;
    a.start(args[0], {"--save", path});
    b.start(args[0], {"--save", path});
    a.waitForFinished(-1);
    b.waitForFinished(-1);
    db::Connection c;
    ShopServer::open(c, place(path));
    db::Statement stored(c, "select count(*) from outmain");
    stored.next();
    db::Statement stock(c, "select gods_amou from storemain where gods_code='G1'");
    stock.next();
    std::printf("two copies, %d sales each: %d stored (expected %d), stock 1000 -> %g, %.1f s\n", savesPerCopy,
                stored.intValue(0), 2 * savesPerCopy, stock.doubleValue(0), timer.elapsed() / 1000.0);
    std::fputs(a.readAllStandardError().constData(), stderr);
    std::fputs(b.readAllStandardError().constData(), stderr);

    // One copy alone: 50-line sales. On the file each is also recorded on one
    // copy of it and replayed bare on another; on the server each is also
    // written bare through libpq, into the same database, under later numbers.
    std::vector<double> saves, bareSaves;
    db::Connection recording, bareCopy;
    PGconn* pg = nullptr;
    if (!c.isServer()) {
        file.openTwin(c, recording);
        file.openTwin(c, bareCopy);
    } else {
        pg = PQconnectdb(QStringLiteral("host=%1 dbname=brovanta_bench user=postgres").arg(server).toUtf8());
    }
    for (int run = 0; run < 20; ++run) {
        const BillStore::Bill bill = fiftyLineSale(run);
        if (pg)
            bareSaves.push_back(bareFiftyLineSaleMs(pg, 60 + run));
        if (!c.isServer()) {
            std::vector<bench::StartedStatement> statements;
            {
                bench::StatementLog log(recording.handle());
                BillStore::save(recording, StockPosting::BillKind::Sale, bill);
                statements = log.started();
            }
            bareSaves.push_back(wallMs([&] { bench::replay(bareCopy.handle(), statements); }));
        }
        saves.push_back(wallMs([&] { BillStore::save(c, StockPosting::BillKind::Sale, bill); }));
    }
    if (!c.isServer())
        sameFigures(recording, bareCopy, "select count(*),sum(sub_amou),(select gods_amou from storemain) from outgoods");
    if (c.isServer()) {
        PQfinish(pg);
        db::Statement bareLines(c, "select count(*) from outgoods where bill_no between '20260106100000' and '20260106110000'");
        bareLines.next();
        std::printf("bare saves stored %lld lines (expected 1000)\n", bareLines.intValue(0));
        printFigure("50-line sale saved, server (wall)", median(bareSaves), median(saves),
                    {std::numeric_limits<double>::infinity(), 15});
        const int before = c.roundTrips();
        BillStore::save(c, StockPosting::BillKind::Sale, fiftyLineSale(20));
        printFigure("50-line sale saved, server (round trips)", std::nan(""), c.roundTrips() - before,
                    {std::numeric_limits<double>::infinity(), 5}, "trips");
        printFigure("50-line sale, server, +0.5 ms each way", std::nan(""), delayedSalesMs(server, args[0]),
                    {std::numeric_limits<double>::infinity(), 15});
    } else
        printFigure("50-line sale saved, file (wall)", median(bareSaves), median(saves));
    return 0;
}
