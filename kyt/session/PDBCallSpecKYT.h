#pragma once
// The registry of the library server's stored procedures: for each
// procedure and database kind, the call text to prepare, the number of
// parameters and, on Oracle, the cursor parameters through which result sets
// come back. Built once when the connector is loaded, read-only afterwards.
#include "KYTDriver.h"
#include "pHashTableKYT.h"
#include "vloexport.h"

// The procedure names, in the registry's order.
VLO_EXPORT extern const char* const spNameTable[];
VLO_EXPORT extern const int spNameCount;

class VLO_EXPORT OraStmtCallSpec : public KYT::StatementCallSpec {
public:
    OraStmtCallSpec(const char* name, int paramCount, bool returnsResult, bool extraParam, int cursorCount,
                    OraStmtCallSpec* next);
    ~OraStmtCallSpec() override;

    const char* getCallText() const override;
    int getParamCount() const override;
    int hasExtraParam() const override;
    int getCursorParamCount() const override;
    bool returnsResult() const override;
    const KYT::StatementCallSpec* getNextSpec() const override;

private:
    OraStmtCallSpec(const OraStmtCallSpec&) = delete;
    OraStmtCallSpec& operator=(const OraStmtCallSpec&) = delete;

    char* _callText;
    bool _returnsResult;
    int _paramCount;
    bool _extraParam;
    int _cursorCount;
    OraStmtCallSpec* _next;
};

class VLO_EXPORT TabraStmtCallSpec : public KYT::StatementCallSpec {
public:
    TabraStmtCallSpec(const char* name, const char* parameterList, int paramCount);
    ~TabraStmtCallSpec() override;

    const char* getCallText() const override;
    int getParamCount() const override;
    int hasExtraParam() const override;
    int getCursorParamCount() const override;
    bool returnsResult() const override;
    const KYT::StatementCallSpec* getNextSpec() const override;

private:
    TabraStmtCallSpec(const TabraStmtCallSpec&) = delete;
    TabraStmtCallSpec& operator=(const TabraStmtCallSpec&) = delete;

    char* _callText;
    int _paramCount;
};

// The two tables of descriptions, keyed by procedure name.
class VLO_EXPORT PCallSpecHandleKYT {
public:
    PCallSpecHandleKYT();
    virtual ~PCallSpecHandleKYT();

    pHashTableKYT& oracle();
    pHashTableKYT& tabra();

private:
    PCallSpecHandleKYT(const PCallSpecHandleKYT&) = delete;
    PCallSpecHandleKYT& operator=(const PCallSpecHandleKYT&) = delete;

    pHashTableKYT _oracle;
    pHashTableKYT _tabra;
};

class VLO_EXPORT PDBCallSpecKYT : public KYT::CallSpec {
public:
    PDBCallSpecKYT();
    ~PDBCallSpecKYT() override;

    static KYT::CallSpec* getInstance();

    // The description of `name` for the database kind. A name without a
    // description for that kind is a caller's error: a usage error naming
    // the procedure.
    const KYT::StatementCallSpec* getStatementCallSpec(KYT::DBType kind, const char* name) const override;

private:
    PDBCallSpecKYT(const PDBCallSpecKYT&) = delete;
    PDBCallSpecKYT& operator=(const PDBCallSpecKYT&) = delete;

    PCallSpecHandleKYT* _holder;
};
