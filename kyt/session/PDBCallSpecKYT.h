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

// What the registry keeps of one procedure; the two database kinds differ
// only in how the call text is made and which of the fields they use.
class VLO_EXPORT PStmtCallSpecKYT : public KYT::StatementCallSpec {
public:
    ~PStmtCallSpecKYT() override;

    const char* getCallText() const override;
    int getParamCount() const override;
    int hasExtraParam() const override;
    int getCursorParamCount() const override;
    bool returnsResult() const override;
    const KYT::StatementCallSpec* getNextSpec() const override;

protected:
    // Takes `callText` (made with new[]) over.
    PStmtCallSpecKYT(char* callText, int paramCount, bool returnsResult, bool extraParam, int cursorCount,
                     const KYT::StatementCallSpec* next);

private:
    PStmtCallSpecKYT(const PStmtCallSpecKYT&) = delete;
    PStmtCallSpecKYT& operator=(const PStmtCallSpecKYT&) = delete;

    char* _callText;
    bool _returnsResult;
    int _paramCount;
    bool _extraParam;
    int _cursorCount;
    const KYT::StatementCallSpec* _next;
};

class VLO_EXPORT OraStmtCallSpec : public PStmtCallSpecKYT {
public:
    OraStmtCallSpec(const char* name, int paramCount, bool returnsResult, bool extraParam, int cursorCount,
                    OraStmtCallSpec* next);
};

// No cursors, no extra parameter, no result set and no next description.
class VLO_EXPORT TabraStmtCallSpec : public PStmtCallSpecKYT {
public:
    TabraStmtCallSpec(const char* name, const char* parameterList, int paramCount);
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
