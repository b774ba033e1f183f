#pragma once
#include "PLobValueTabra.h"
#include "TQString.h"
#include "tqDBClob.h"
#include "vloexport.h"

class TQDatastoreTabra;

// The value of a DBCLOB column of one table row of the relational connector.
// A thin facade: its persistent id (a TQPidXDOTabra it owns) names table,
// column and row; an implementation object (PLobImpTabra), made at the
// first use, does the database, file and program work. Every value of the
// class opens with the class-wide open program unless an instance program
// is set. The work is shared with the other large-value classes
// (PLobValueTabra); this class holds what is its own.
class VLO_EXPORT TQDBClobTabra : public PLobValueTabra<tqDBClob, TQDBClobTabra> {
public:
    TQDBClobTabra();
    // TQXDOError 342 unless the datastore's type is "TABRA".
    explicit TQDBClobTabra(TQDatastoreTabra* datastore);
    // Holds `content` at once; TQDatastoreError 310 when the datastore is
    // not connected.
    TQDBClobTabra(TQDatastoreTabra* datastore, const TQString& content);
    TQDBClobTabra(const TQDBClobTabra& other);
    ~TQDBClobTabra() override;

    using tqDBClob::operator=;
    tqDataObjectBase& operator=(const tqDataObjectBase& other) override;
    virtual TQDBClobTabra& operator=(const TQDBClobTabra& other);

private:
    friend class PLobValueTabra<tqDBClob, TQDBClobTabra>;

    static constexpr const char* _className = "TQDBClobTabra";
    static constexpr int _kind = 3;
    // Where this class's failures are located.
    static const char* const _sourceFile;

    static TQString _classOpenHandler;
    static int _classSynchronous;
};
