#pragma once
// One SQL statement or stored-procedure call of the Tabra driver with its
// bound parameters. Values are bound by address: the caller's variables and
// buffers must stay valid until the last execute that uses them.
#include <type_traits>
#include <vector>

#include "KYTDriver.h"
#include "PTabraClient.h"
#include "PTabraConnection.h"
#include "PDriverDependent.h"
#include "PKeptRoomsOperators.h"

namespace KYT {

class PTabraCallableStatement : public IStatement, public PDriverDependent {
public:
    PTabraCallableStatement(PTabraConnection* connection, const char* sql, int paramCount, int cursorCount);
    ~PTabraCallableStatement() override;
    VLO_KEPT_ROOMS_OPERATORS

    IConnection* getConnection() override;
    void bindSql(const char* sql, const StatementCallSpec* spec) override;
    void execute() override;
    IResultSet* getNextResultSet() override;
    void setNull(unsigned int param) override;
    void bind(unsigned int param, IResultSet* resultSet) override;
    void bind(unsigned int param, IClob* lob, ParamType type, long* indicator) override;
    void bind(unsigned int param, IBlob* lob, ParamType type, long* indicator) override;
    void bind(unsigned int param, ITime* time, ParamType type, long* indicator) override;
    void bind(unsigned int param, ITimestamp* ts, ParamType type, long* indicator) override;
    void bind(unsigned int param, IDate* date, ParamType type, long* indicator) override;
    void bind(unsigned int param, double& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, float& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, unsigned long& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, long& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, unsigned short& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, short& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, unsigned int& value, ParamType type, long* indicator) override;
    void bind(unsigned int param, int& value, ParamType type, long* indicator) override;
    void bindChar(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator) override;
    void bindVarchar(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator) override;
    void bindCharA(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator) override;
    void bindVarcharA(unsigned int param, char* buffer, unsigned int length, ParamType type,
                      long* indicator) override;
    void bindBytes(unsigned int param, char* buffer, unsigned int length, ParamType type, long* indicator) override;

    // Frees the handle while the connection handle still exists; the
    // statement then has no connection.
    void _detach() override;

    int _parameterCount() const;
    PTabraConnection* _tabraConnection() const;
    SQLHSTMT _statementHandle() const;

private:
    PTabraCallableStatement(const PTabraCallableStatement&) = delete;
    PTabraCallableStatement& operator=(const PTabraCallableStatement&) = delete;

    // One bound parameter. The length/indicator field is the client's
    // 8-byte length, whose address the client keeps. `bound`: this
    // statement has bound the parameter on its handle. All zero is a
    // parameter not bound.
    struct ParamRecord {
        SQLLEN lengthOrIndicator;
        bool bound;
    };
    static_assert(std::is_trivial_v<ParamRecord>);
    // Zeroed records for `count` parameters, and their room given back.
    static ParamRecord* _takeParams(int count);
    static void _giveParams(ParamRecord* params, int count) noexcept;

    // Gives the handle back: kept by the connection, reset, when `keep`
    // and no result set was ever read through it (a result set object the
    // caller still holds must not reach another statement's rows), freed
    // otherwise.
    void _release(bool keep);
    // Asked for every parameter bound: the checks are inline, their
    // refusals out of the way.
    void _checkAttached(const char* function) const {
        if (!_connection) [[unlikely]] _refuseDetached(function);
    }
    void _check(SQLRETURN rc);
    void _checkPosition(unsigned int param, const char* function) const {
        if (param < 1 || int(param) > _recordCount) [[unlikely]] _refusePosition(param, function);
    }
    [[noreturn, gnu::cold]] static void _refuseDetached(const char* function);
    [[noreturn, gnu::cold]] static void _refusePosition(unsigned int param, const char* function);
    // Binds `wanted` as parameter `param` of the handle, unless the handle
    // holds that very binding already (left by this statement or by one
    // before it on the handle: the client reads a bound buffer only when a
    // statement runs, so an equal binding is the same binding). Asked for
    // every parameter bound: the comparison is inline.
    SQLRETURN _bindParameter(unsigned int param, const PTabraBoundParameter& wanted) {
        if (param <= _onHandle.params.size() && _onHandle.params[param - 1] == wanted) [[likely]] {
            ParamRecord& r = _params[param - 1];
            if (!r.bound) {
                r.bound = true;
                --_foreign;
            }
            return SQL_SUCCESS;
        }
        return _bindOnHandle(param, wanted);
    }
    SQLRETURN _bindOnHandle(unsigned int param, const PTabraBoundParameter& wanted);
    // Before the handle runs: a parameter still bound from a statement
    // before this one would point the client at that one's buffers, so
    // then every binding goes, and this statement's own are made again.
    void _dropForeignBindings();
    void _bindValue(unsigned int param, void* value, unsigned int length, DataType type, SQLSMALLINT cType,
                    SQLSMALLINT sqlType, ParamType paramType, long* indicator, bool variable);
    void _bindLob(unsigned int param, class PTabraLob* lob, bool binary, ParamType paramType);

    int _paramCount;
    PTabraConnection* _connection;   // null once detached
    ParamRecord* _params;
    int _recordCount;
    SQLHSTMT _hstmt;
    const char* _text;
    char _nullPlaceholder;
    bool _firstPending;
    bool _gaveResults = false;
    // What the handle holds bound, and how many of those bindings this
    // statement has not made (or remade) itself.
    PTabraHandleBindings _onHandle;
    int _foreign = 0;
};

}  // namespace KYT
