#include "db/StockAlarmState.h"

#include "db/Connection.h"

namespace db::StockAlarmState {

namespace {

// How many goods rows of the record's code put it outside their limits.
QString stateOf(const QString& stock)
{
    return QStringLiteral("(select count(*) from goods g where g.gods_code=%1.gods_code and %2)")
        .arg(stock, rule(stock, QStringLiteral("g")));
}

// Every record gets its state anew; with a condition, the records it picks.
QString refresh(const QString& condition = {})
{
    const QString all = QStringLiteral("update storemain set alarm_goods=") + stateOf(QStringLiteral("storemain"));
    return condition.isEmpty() ? all : all + QStringLiteral(" where ") + condition;
}

// The file's engine cannot change a row before it is written: it sets the state
// just after. Limits changed refresh the records of the old and the new code.
void createFileTriggers(Connection& connection)
{
    const QString trigger = QStringLiteral("create trigger if not exists %1 after %2 on %3 begin %4; end");
    const QString ownRow = QStringLiteral("rowid=new.rowid");
    connection.execute(trigger.arg(QStringLiteral("storemain_alarm_insert"), QStringLiteral("insert"),
                                   QStringLiteral("storemain"), refresh(ownRow)));
    connection.execute(trigger.arg(QStringLiteral("storemain_alarm_update"), QStringLiteral("update of gods_code,gods_amou"),
                                   QStringLiteral("storemain"), refresh(ownRow)));
    connection.execute(trigger.arg(QStringLiteral("goods_alarm_insert"), QStringLiteral("insert"), QStringLiteral("goods"),
                                   refresh(QStringLiteral("gods_code=new.gods_code"))));
    connection.execute(trigger.arg(QStringLiteral("goods_alarm_update"), QStringLiteral("update of gods_code,max_amou,min_amou"),
                                   QStringLiteral("goods"),
                                   refresh(QStringLiteral("gods_code=old.gods_code or gods_code=new.gods_code"))));
    connection.execute(trigger.arg(QStringLiteral("goods_alarm_delete"), QStringLiteral("delete"), QStringLiteral("goods"),
                                   refresh(QStringLiteral("gods_code=old.gods_code"))));
}

// The server sets a stock record's state as the row is written.
void createServerTriggers(Connection& connection)
{
    connection.execute(QStringLiteral("create or replace function set_stock_alarm() returns trigger "
                                      "language plpgsql as $$begin new.alarm_goods := %1; return new; end$$")
                           .arg(stateOf(QStringLiteral("new"))));
    connection.execute(QStringLiteral("create or replace trigger storemain_alarm before insert or update of "
                                      "gods_code,gods_amou on storemain for each row execute function set_stock_alarm()"));
    connection.execute(QStringLiteral("create or replace function refresh_stock_alarm() returns trigger language plpgsql as "
                                      "$$begin if tg_op<>'INSERT' then %1; end if; if tg_op<>'DELETE' then %2; end if; "
                                      "return null; end$$")
                           .arg(refresh(QStringLiteral("gods_code=old.gods_code")),
                                refresh(QStringLiteral("gods_code=new.gods_code"))));
    connection.execute(QStringLiteral("create or replace trigger goods_alarm after insert or delete or update of "
                                      "gods_code,max_amou,min_amou on goods for each row execute function refresh_stock_alarm()"));
}

} // namespace

QString rule(const QString& stock, const QString& goods)
{
    // A missing goods row or an empty limit compares as unknown and so never alarms.
    return QStringLiteral("(%1.gods_amou>%2.max_amou or %1.gods_amou<%2.min_amou)").arg(stock, goods);
}

void createTriggers(Connection& connection)
{
    if (connection.isServer())
        createServerTriggers(connection);
    else
        createFileTriggers(connection);
}

void fill(Connection& connection)
{
    connection.execute(refresh());
}

} // namespace db::StockAlarmState
