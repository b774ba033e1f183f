#pragma once
// Turns a combined query expression into one XQPE query text: leaves joined
// by INTERSECT and UNION, parametric terms as predicate conditions, and what
// cannot be translated as parts that match nothing. The handler also names
// things in that text: the native names of entities and
// attributes (through the application's schema mappings when a
// sub-expression is translated), the quoting of names and values, the
// operator texts, and the state the result cursor takes over afterwards:
// the sub-expression map and the maximum result count.
//
// Names go into the text step by step in apostrophes, values as numbers or
// as one double-quoted literal, so that no name or value of the expression
// can end its literal and add query text of its own.
#include "PLogHolderKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PKeyStringCollection;
class PLogManagerKYT;
class TQCQExpr;
class TQDatastoreDefKYT;
class TQDatastoreKYT;
class TQQExpr;
class TQQSubExpr;
class TQQTerm;

// A translated sub-expression as the sub-expression map records it.
class VLO_EXPORT SubExprInfo {
public:
    // Takes the array (delete[]) over.
    SubExprInfo(TQString* dispList, long size, const char* mapName);
    ~SubExprInfo();
    SubExprInfo(const SubExprInfo&) = delete;
    SubExprInfo& operator=(const SubExprInfo&) = delete;

    TQString* dispList;
    long size;
    TQString mapName;
};

class VLO_EXPORT PExpressionHandlerKYT {
public:
    // Without a datastore (tests of the texts) nothing is translated.
    PExpressionHandlerKYT(TQCQExpr* cqExpr, TQDatastoreKYT* ds);
    ~PExpressionHandlerKYT();
    PExpressionHandlerKYT(const PExpressionHandlerKYT&) = delete;
    PExpressionHandlerKYT& operator=(const PExpressionHandlerKYT&) = delete;

    // The XQPE query of the whole expression; "[]" when every part of it was
    // ignored.
    TQString toXQPE();

    // The map of translated sub-expressions by native entity name, handed
    // over once (null afterwards, and when none was built).
    PKeyStringCollection* subExprMap();
    // Deletes the map's values and empties it; null is allowed.
    static void clearSubExprMap(PKeyStringCollection* subExprMap);
    // The largest "MAX_RESULTS" of the translated sub-expressions, -1 for none.
    long maxResults();

    // internal: the naming of the conversion.
    TQString getNativeEntityName(TQQSubExpr& qsubexpr, short qlType);
    TQString getNativeAttrName(TQString attrName, TQQSubExpr& qsubexpr);
    TQString textSearchAttrName(TQString nativeEntityName);
    int isDocument(TQString nativeEntityName);
    void appendHandlingQuotes(TQString attrValue, TQString& result);
    void appendTextSearchValue(TQString textSearchValue, TQString& result);
    TQString toXString(short opCode);
    TQString encloseInApostrophes(TQString name);
    TQString addAtToAttr(TQString attrName);
    TQString stripBeginEnd(TQString string);
    int isEmptyString(TQString string);
    TQString valuesToString(const TQString* values, long count);
    void logInfo(TQString message);
    void logDebug(TQString message);

private:
    void initialize();
    TQString qExprToXQPE(TQQExpr* qExpr);
    TQString qExprParametricToXQPE(TQQExpr* qExpr);
    TQString qExprTextToXQPE(TQQExpr* qExpr);
    TQString qTermParametricToXQPE(TQQTerm* term, TQQSubExpr* qsubexpr);
    TQString _parametricCondition(short code, const TQString& opText, const TQString& attr, const TQString* values,
                                  long count, TQQSubExpr* qsubexpr);

    TQString _fictitiousQuery;
    TQString _falseCondition;
    TQCQExpr* _cqExpr;
    TQDatastoreKYT* _ds;
    TQDatastoreDefKYT* _dsDef;
    PKeyStringCollection* _subExprMap;
    long _maxResults;
    TQString _logPrefix;
    PLogHolderKYT _logger;
};
