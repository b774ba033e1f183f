#pragma once
// A result set of a statement, bound through Statement::bind(param, rs) or
// filled by a ResultSetList, and the list that walks a statement's further
// result sets.
#include "KYTDriver.h"
#include "vloexport.h"

namespace KYT {

class Date;
class Time;
class Timestamp;
class Blob;
class Clob;
class Statement;

class VLO_EXPORT ResultSet {
public:
    explicit ResultSet(int columnSlots = 0);
    virtual ~ResultSet();

    bool next();
    void bind(unsigned int column, int& value);
    void bind(unsigned int column, unsigned int& value);
    void bind(unsigned int column, long& value);
    void bind(unsigned int column, unsigned long& value);
    void bind(unsigned int column, short& value);
    void bind(unsigned int column, unsigned short& value);
    void bind(unsigned int column, float& value);
    void bind(unsigned int column, double& value);
    void bind(unsigned int column, char* buffer, unsigned int size);
    void bind(unsigned int column, char* buffer, unsigned int& length, unsigned int size);
    void bindBytes(unsigned int column, char* buffer, unsigned int& length, unsigned int size);
    void bind(unsigned int column, Date& date);
    void bind(unsigned int column, Time& time);
    void bind(unsigned int column, Timestamp& timestamp);
    void bind(unsigned int column, Blob& lob);
    void bind(unsigned int column, Clob& lob);
    bool isNull(unsigned int column);
    short getColumnCount();
    void describeColumn(short column, char* name, DataType& type, long& size);
    void close();

    // For the statement and list fronts.
    int _columnSlots() const;
    void _attach(IResultSet* driver);
    bool _isBound() const;

private:
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    IResultSet* _irs;
    int _slots;
};

class VLO_EXPORT ResultSetList {
public:
    explicit ResultSetList(ResultSet& resultSet);
    virtual ~ResultSetList();

    // Moves to the statement's next result set; false when there is none.
    bool next();

    void _attach(IStatement* statement);

private:
    ResultSetList(const ResultSetList&) = delete;
    ResultSetList& operator=(const ResultSetList&) = delete;

    ResultSet* _resultSet;
    IStatement* _statement;
};

}  // namespace KYT
