#include "db/StockAlarmState.h"

#include "db/Connection.h"
#include "db/Engine.h"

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

} // namespace

QString rule(const QString& stock, const QString& goods)
{
    // A missing goods row or an empty limit compares as unknown and so never alarms.
    return QStringLiteral("(%1.gods_amou>%2.max_amou or %1.gods_amou<%2.min_amou)").arg(stock, goods);
}

void createTriggers(Connection& connection)
{
    // A trigger's own update sets only alarm_goods, so it never sets one off again.
    Engine& engine = connection.engine();
    const QString stock = QStringLiteral("storemain");
    const QString goods = QStringLiteral("goods");
    engine.createTrigger(QStringLiteral("storemain_alarm_insert"), QStringLiteral("insert"), stock,
                         refresh(QStringLiteral("gods_code=new.gods_code")));
    engine.createTrigger(QStringLiteral("storemain_alarm_update"), QStringLiteral("update of gods_code,gods_amou"), stock,
                         refresh(QStringLiteral("gods_code=new.gods_code")));
    engine.createTrigger(QStringLiteral("goods_alarm_insert"), QStringLiteral("insert"), goods,
                         refresh(QStringLiteral("gods_code=new.gods_code")));
    engine.createTrigger(QStringLiteral("goods_alarm_update"), QStringLiteral("update of gods_code,max_amou,min_amou"),
                         goods, refresh(QStringLiteral("gods_code=old.gods_code or gods_code=new.gods_code")));
    engine.createTrigger(QStringLiteral("goods_alarm_delete"), QStringLiteral("delete"), goods,
                         refresh(QStringLiteral("gods_code=old.gods_code")));
}

void fill(Connection& connection)
{
    connection.execute(refresh());
}

} // namespace db::StockAlarmState
