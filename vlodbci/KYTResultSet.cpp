#include "KYTResultSet.h"

#include <cassert>

#include "KYTDateTime.h"
#include "KYTStatement.h"

namespace KYT {

ResultSet::ResultSet(int columnSlots) : _irs(nullptr), _slots(columnSlots) {}

ResultSet::~ResultSet() { close(); }

// Every operation but close needs a bound driver result set: calling one on
// an unbound front is a programming error of the caller.
#define IRS_REQUIRED() assert(_irs != 0 && "irs != 0")

bool ResultSet::next() {
    IRS_REQUIRED();
    return _irs->next();
}
void ResultSet::bind(unsigned int column, int& value) {
    IRS_REQUIRED();
    _irs->bind(column, value);
}
void ResultSet::bind(unsigned int column, unsigned int& value) {
    IRS_REQUIRED();
    _irs->bind(column, value);
}
void ResultSet::bind(unsigned int column, long& value) {
    IRS_REQUIRED();
    _irs->bind(column, value);
}
void ResultSet::bind(unsigned int column, unsigned long& value) {
    IRS_REQUIRED();
    _irs->bind(column, value);
}
void ResultSet::bind(unsigned int column, short& value) {
    IRS_REQUIRED();
    _irs->bind(column, value);
}
void ResultSet::bind(unsigned int column, unsigned short& value) {
    assert(_irs != (IResultSet*)0 && "irs != (IResultSet*) 0");
    _irs->bind(column, value);
}
void ResultSet::bind(unsigned int column, float& value) {
    IRS_REQUIRED();
    _irs->bind(column, value);
}
void ResultSet::bind(unsigned int column, double& value) {
    IRS_REQUIRED();
    _irs->bind(column, value);
}
void ResultSet::bind(unsigned int column, char* buffer, unsigned int size) {
    IRS_REQUIRED();
    _irs->bind(column, buffer, size);
}
void ResultSet::bind(unsigned int column, char* buffer, unsigned int& length, unsigned int size) {
    IRS_REQUIRED();
    _irs->bind(column, buffer, length, size);
}
void ResultSet::bindBytes(unsigned int column, char* buffer, unsigned int& length, unsigned int size) {
    IRS_REQUIRED();
    _irs->bindBytes(column, buffer, length, size);
}
void ResultSet::bind(unsigned int column, Date& date) {
    IRS_REQUIRED();
    _irs->bind(column, date._driverDate());
}
void ResultSet::bind(unsigned int column, Time& time) {
    IRS_REQUIRED();
    _irs->bind(column, time._driverTime());
}
void ResultSet::bind(unsigned int column, Timestamp& timestamp) {
    IRS_REQUIRED();
    _irs->bind(column, timestamp._driverTimestamp());
}
void ResultSet::bind(unsigned int column, Blob& lob) {
    IRS_REQUIRED();
    _irs->bind(column, lob._driverLob());
}
void ResultSet::bind(unsigned int column, Clob& lob) {
    IRS_REQUIRED();
    _irs->bind(column, lob._driverLob());
}
bool ResultSet::isNull(unsigned int column) {
    IRS_REQUIRED();
    return _irs->isNull(column);
}
short ResultSet::getColumnCount() {
    IRS_REQUIRED();
    return _irs->getColumnCount();
}
void ResultSet::describeColumn(short column, char* name, DataType& type, long& size) {
    IRS_REQUIRED();
    _irs->describeColumn(column, name, type, size);
}

void ResultSet::close() {
    delete _irs;
    _irs = nullptr;
}

int ResultSet::_columnSlots() const { return _slots; }
void ResultSet::_attach(IResultSet* driver) { _irs = driver; }
bool ResultSet::_isBound() const { return _irs != nullptr; }

ResultSetList::ResultSetList(ResultSet& resultSet) : _resultSet(&resultSet), _statement(nullptr) {}

ResultSetList::~ResultSetList() = default;

bool ResultSetList::next() {
    _resultSet->close();
    IResultSet* next = _statement ? _statement->getNextResultSet() : nullptr;
    _resultSet->_attach(next);
    return next != nullptr;
}

void ResultSetList::_attach(IStatement* statement) { _statement = statement; }

}  // namespace KYT
