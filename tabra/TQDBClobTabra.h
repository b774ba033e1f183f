#pragma once
#include "TQString.h"
#include "tqDBClob.h"
#include "vloexport.h"

class PLobImpTabra;
class TQDatastoreTabra;
class TQPidXDOTabra;

// The value of a DBCLOB column of one table row of the relational connector.
// A thin facade: its persistent id (a TQPidXDOTabra it owns) names table,
// column and row; an implementation object (PLobImpTabra), made at the
// first use, does the database, file and program work. Every value of the
// class opens with the class-wide open program unless an instance program
// is set.
class VLO_EXPORT TQDBClobTabra : public tqDBClob {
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
    TQString getObjectType() const override;
    void setNull() override;
    int isNull() const override;
    void deletingValue() override;
    tqDataObjectBase& operator=(const tqDataObjectBase& other) override;
    int operator==(const tqDataObjectBase& other) const override;
    int operator!=(const tqDataObjectBase& other) const override;
    void open(const char* fileName) override;
    void open() override;
    void setInstanceOpenHandler(const char* program, int synchronous) override;
    // Replaces the program and mode of every value of this class made from
    // now on, then sets them on this value.
    void setClassOpenHandler(const char* program, int synchronous) override;
    TQString getOpenHandler() override;
    int isOpenSynchronous() override;
    void setPid(const TQPid* pid) override;
    const TQPid* getPid() const override;
    const TQPid* getPidObject() override;
    // Copies the values of `pid` into the value's own id, whose object
    // type stays the class name; TQXDOError 345 for null.
    void setPidObject(const TQPid* pid) override;
    tqDataObjectBase& add(const char* fileName) override;
    tqDataObjectBase& add() override;
    tqDataObjectBase& retrieve(const char* fileName) override;
    tqDataObjectBase& retrieve() override;
    tqDataObjectBase& update(const char* fileName) override;
    tqDataObjectBase& update() override;
    tqDataObjectBase& del(int flush) override;
    tqDataObjectBase& del() override;
    tqDataObjectBase& getContentToClientFile(const char* fileName, int option) const override;
    tqDataObjectBase& setContentFromClientFile(const char* fileName) override;
    tqDataObjectBase& copyData(const tqXDO& other) override;
    int compareData(const tqXDO& other) override;
    void setDatastore(tqDatastore* datastore) override;
    int isContentChanged() const override;
    int isSet() const override;
    long length() const override;
    long size() override;
    tqXDO* cloneSkeleton() override;
    TQString getMimeType() override;
    TQString getContent() override;
    tqDataObjectBase& setContent(const TQString& content) override;
    // No option is supported: TQUsageError 341.
    void getOption(long option, TQAny& value) override;
    void setOption(long option, TQAny& value) override;
    long getRank() override;
    void setRank(long rank) override;
    virtual TQDBClobTabra& operator=(const TQDBClobTabra& other);

    long getSize();
    void setSize(long size);
    long getLocator() const;
    // Accepted and without effect.
    void setLocator(long locator);
    TQString getTable();
    TQString getColumn();
    TQString getDataPredicate();
    // An empty text leaves the id as it was; size and locator are looked
    // up again for the new place.
    void setTable(const char* table);
    void setColumn(const char* column);
    void setDataPredicate(const char* predicate);

protected:
    void initImp();

private:
    PLobImpTabra* _impl() const;
    TQDBClobTabra& _assign(const TQDBClobTabra& other);
    void _placeChanged();
    void _checkDatastore(tqDatastore* datastore, const char* function, unsigned long line);

    static TQString _classOpenHandler;
    static int _classSynchronous;

    TQPidXDOTabra* _pidObject;
    PLobImpTabra* _imp;
};
