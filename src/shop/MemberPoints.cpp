#include "shop/MemberPoints.h"

#include "core/DataHelpers.h"
#include "db/Statement.h"
#include "shop/Amounts.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <utility>

namespace MemberPoints {

namespace {

// A tiny margin so that 12.34 × 100 counts as 1234 whole points.
constexpr double slack = 1e-6;

const QString memberColumns = QStringLiteral("select m.card_no,m.memb_name,m.mobile,m.level_name,l.discount,l.point_rate,m.points "
                                             "from member m left join memblevel l on l.level_name=m.level_name ");

Member memberOf(const db::Statement& row)
{
    Member member{row.textValue(0), row.textValue(1), row.textValue(2), row.textValue(3), 100, 0, row.intValue(6)};
    if (!row.isNull(4))
        member.discount = row.doubleValue(4);
    member.pointRate = row.doubleValue(5);
    return member;
}

// The look-ups below are started (db::Statement::start), so that a bill's
// save asks them together; the ...In() functions read their answers.
db::Statement startSettings(db::Connection& connection)
{
    db::Statement query(connection, QStringLiteral("select point_value,disc_on_disc from userinfo order by rowid limit 1"));
    query.start();
    return query;
}

Settings settingsIn(db::Statement& query)
{
    Settings result;
    if (query.next()) {
        if (!query.isNull(0) && query.doubleValue(0) > 0)
            result.pointValue = query.doubleValue(0);
        result.discountOnDiscount = query.doubleValue(1) != 0;
    }
    return result;
}

db::Statement startByCard(db::Connection& connection, const QString& cardNo)
{
    db::Statement query(connection, memberColumns + QStringLiteral("where m.card_no=:card"));
    query.bind(QStringLiteral("card"), cardNo.trimmed());
    query.start();
    return query;
}

std::optional<Member> memberIn(db::Statement& query)
{
    if (!query.next())
        return std::nullopt;
    return memberOf(query);
}

// forget() in two steps: the bill's points are asked for when made, and
// finish() starts taking them back.
class Forgetting {
public:
    Forgetting(db::Connection& connection, const QString& billNo, const QStringList& kinds)
        : m_connection(connection), m_billNo(billNo), m_kinds(kinds),
          m_rows(connection, QStringLiteral("select card_no,sum(points) from membpoint where %1 group by card_no "
                                            "order by card_no").arg(condition()))
    {
        bind(m_rows);
        m_rows.start();
    }

    void finish()
    {
        QList<std::pair<QString, qint64>> changes;
        while (m_rows.next())
            changes.append({m_rows.textValue(0), m_rows.intValue(1)});
        for (const auto& [card, points] : changes) {
            db::Statement balance(m_connection,
                                  QStringLiteral("update member set points=coalesce(points,0)-:points where card_no=:card"));
            balance.bind(QStringLiteral("points"), points).bind(QStringLiteral("card"), card);
            balance.start();
        }
        db::Statement clear(m_connection, QStringLiteral("delete from membpoint where %1").arg(condition()));
        bind(clear);
        clear.start();
    }

private:
    QString condition() const
    {
        QStringList marks;
        for (int i = 0; i < m_kinds.size(); ++i)
            marks << QStringLiteral(":kind%1").arg(i);
        return QStringLiteral("bill_no=:no and kind in (%1)").arg(marks.join(QLatin1Char(',')));
    }
    void bind(db::Statement& statement) const
    {
        statement.bind(QStringLiteral("no"), m_billNo);
        for (int i = 0; i < m_kinds.size(); ++i)
            statement.bind(QStringLiteral("kind%1").arg(i), m_kinds.at(i));
    }

    db::Connection& m_connection;
    const QString m_billNo;
    const QStringList m_kinds;
    db::Statement m_rows;
};

} // namespace

Settings settings(db::Connection& connection)
{
    db::Statement query = startSettings(connection);
    return settingsIn(query);
}

std::optional<Member> byCard(db::Connection& connection, const QString& cardNo)
{
    db::Statement query = startByCard(connection, cardNo);
    return memberIn(query);
}

QList<Member> find(db::Connection& connection, const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    if (const auto member = byCard(connection, text))
        return {*member};
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return {};
    db::Statement query(connection, memberColumns + QStringLiteral("where m.mobile like :part order by m.card_no"));
    query.bind(QStringLiteral("part"), QLatin1Char('%') + text + QLatin1Char('%'));
    QList<Member> members;
    while (query.next())
        members.append(memberOf(query));
    return members;
}

qint64 earned(double amountPaid, double pointRate)
{
    if (amountPaid <= 0 || pointRate <= 0)
        return 0;
    return qint64(std::floor(shop::amounts::cents(amountPaid) * pointRate + slack));
}

qint64 takenBack(qint64 earnedOnSale, double saleAmount, double returnedBefore, double returnedNow)
{
    if (earnedOnSale == 0 || saleAmount <= 0)
        return 0;
    const auto share = [&](double returned) {
        if (returned >= saleAmount - 0.005)
            return earnedOnSale;
        return qint64(std::llround(double(earnedOnSale) * returned / saleAmount));
    };
    return share(returnedBefore + returnedNow) - share(returnedBefore);
}

double moneyFor(qint64 points, double pointValue)
{
    if (points <= 0 || pointValue <= 0)
        return 0;
    return std::floor(double(points) * 100.0 / pointValue + slack) / 100.0;
}

qint64 pointsFor(double money, double pointValue)
{
    if (money <= 0)
        return 0;
    return qint64(std::ceil(shop::amounts::cents(money) * pointValue - slack));
}

double mostRedeemable(qint64 points, double due, double pointValue)
{
    return qMax(0.0, qMin(shop::amounts::cents(due), moneyFor(points, pointValue)));
}

QString redemptionRefusal(const Member& member, double money, double due, double pointValue)
{
    if (money <= 0 || !shop::amounts::fits(money))
        return QStringLiteral("积分抵现“%1”不合适").arg(DataHelpers::amountText(money));
    if (shop::amounts::cents(money) > shop::amounts::cents(due))
        return QStringLiteral("积分抵现%1超过应收%2").arg(DataHelpers::amountText(money), DataHelpers::amountText(due));
    const qint64 needed = pointsFor(money, pointValue);
    if (needed > member.points)
        return QStringLiteral("积分抵现%1需要%2积分，会员%3只有%4积分")
            .arg(DataHelpers::amountText(money))
            .arg(needed)
            .arg(member.name.isEmpty() ? member.cardNo : member.name)
            .arg(member.points);
    return {};
}

void record(db::Connection& connection, const QString& cardNo, const QString& billNo, const QDateTime& when,
            const QString& kind, qint64 points)
{
    if (points == 0)
        return;
    db::Statement row(connection, QStringLiteral("insert into membpoint (card_no,point_date,bill_no,kind,points) "
                                                 "values (:card,:when,:no,:kind,:points)"));
    row.bind(QStringLiteral("card"), cardNo)
        .bind(QStringLiteral("when"), when)
        .bind(QStringLiteral("no"), billNo)
        .bind(QStringLiteral("kind"), kind)
        .bind(QStringLiteral("points"), points);
    row.start();
    db::Statement balance(connection, QStringLiteral("update member set points=coalesce(points,0)+:points where card_no=:card"));
    balance.bind(QStringLiteral("points"), points).bind(QStringLiteral("card"), cardNo);
    balance.start();
}

void forget(db::Connection& connection, const QString& billNo, const QStringList& kinds)
{
    Forgetting(connection, billNo, kinds).finish();
}

void settleSale(db::Connection& connection, const QString& cardNo, const QString& billNo, const QDateTime& when,
                double amountPaid, double moneyFromPoints)
{
    forget(connection, billNo, saleKinds);
    if (cardNo.isEmpty())
        return;
    const auto member = byCard(connection, cardNo);
    if (!member)
        return;
    const Settings rules = settings(connection);
    record(connection, cardNo, billNo, when, spentKind, -pointsFor(moneyFromPoints, rules.pointValue));
    record(connection, cardNo, billNo, when, earnedKind, earned(amountPaid, member->pointRate));
}

void settleSaleBill(db::Connection& connection, const QString& cardNo, const QString& billNo, const QDateTime& when,
                    double amount)
{
    // Every look-up is asked before any answer is read: one round trip on a server.
    db::Statement spent(connection, QStringLiteral("select coalesce(sum(points),0) from membpoint where bill_no=:no and kind=:kind"));
    spent.bind(QStringLiteral("no"), billNo).bind(QStringLiteral("kind"), spentKind);
    spent.start();
    Forgetting earnedBefore(connection, billNo, {earnedKind});
    std::optional<db::Statement> member, rules;
    if (!cardNo.isEmpty()) {
        member.emplace(startByCard(connection, cardNo));
        rules.emplace(startSettings(connection));
    }
    const qint64 spentPoints = spent.next() ? -spent.intValue(0) : 0;
    earnedBefore.finish();
    if (const auto found = member ? memberIn(*member) : std::nullopt) {
        const double byPoints = moneyFor(spentPoints, settingsIn(*rules).pointValue);
        record(connection, found->cardNo, billNo, when, earnedKind, earned(amount - byPoints, found->pointRate));
    }
}

void settleReturnBill(db::Connection& connection, const QString& cardNo, const QString& billNo, const QDateTime& when,
                      double amount)
{
    Forgetting takenBefore(connection, billNo, {takenBackKind});
    std::optional<db::Statement> member;
    if (!cardNo.isEmpty())
        member.emplace(startByCard(connection, cardNo));
    takenBefore.finish();
    if (const auto found = member ? memberIn(*member) : std::nullopt)
        record(connection, found->cardNo, billNo, when, takenBackKind, -earned(amount, found->pointRate));
}

} // namespace MemberPoints
