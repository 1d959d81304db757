#pragma once

#include <QString>

namespace db {

class Connection;

// Whether a stock record lies outside its goods' limits, kept in
// storemain.alarm_goods by the database itself on every stock write and every
// change of a goods' code or limits, whichever program or statement writes: the
// number of goods rows of the record's code whose limits it lies outside of (0
// when none, above 1 only where an older database holds a code twice). The stock
// alarm reads the few alarmed records through an index instead of comparing
// every record with its goods.
namespace StockAlarmState {

// The rule on a stock record and a goods row (table names or aliases): the stock
// strictly above the upper or below the lower limit; an empty limit never alarms.
QString rule(const QString& stock, const QString& goods);
// Makes the triggers that keep the state, where the database lacks them.
void createTriggers(Connection& connection);
// Sets every record's state by the rule (a database gaining the column).
void fill(Connection& connection);

} // namespace StockAlarmState

} // namespace db
