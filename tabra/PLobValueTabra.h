#pragma once
#include <memory>

#include "TQString.h"
#include "vloexport.h"

struct PAnchorTabra;
class PLobImpTabra;
class TQAny;
class TQDatastoreTabra;
class TQPid;
class TQPidXDOTabra;
class tqDataObjectBase;
class tqDatastore;
class tqXDO;

// What the relational connector's BLOB, CLOB and DBCLOB values have in
// common, written once: a thin facade whose persistent id (a TQPidXDOTabra
// it owns) names table, column and row, and whose implementation object
// (PLobImpTabra), made at the first use, does the database, file and
// program work. `Base` is the value's place in the object model (tqBlob,
// tqClob, tqDBClob); `Derived` is the exported class, which supplies its
// name, its kind number, its source file and its class-wide open program,
// so that every value keeps its own program and every failure reads as
// the exported class. The value holds its datastore weakly: once the
// datastore is gone, what needs it raises TQDatastoreError 310 (not
// connected) instead of reaching freed memory. Only overrides live here, never new virtual
// functions: the exported classes keep their virtual slots. The template
// is instantiated for the three classes in PLobValueTabra.cpp alone.
template <class Base, class Derived>
class VLO_EXPORT PLobValueTabra : public Base {
public:
    ~PLobValueTabra() override;

    // The assignments stay visible beside the implicit one of this class;
    // the exported class overrides and adds its own.
    using Base::operator=;
    TQString getObjectType() const override;
    void setNull() override;
    int isNull() const override;
    void deletingValue() override;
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
    PLobValueTabra();
    // TQXDOError 342 unless the datastore's type is "TABRA".
    explicit PLobValueTabra(TQDatastoreTabra* datastore);
    // Holds `content` at once; TQDatastoreError 310 when the datastore is
    // not connected.
    PLobValueTabra(TQDatastoreTabra* datastore, const TQString& content);
    PLobValueTabra(const PLobValueTabra& other);

    void initImp();
    // The assignments of the exported class, which declares them itself
    // to keep its own virtual slot for them.
    Derived& _assign(const Derived& other);

private:
    PLobImpTabra* _impl() const;
    void _placeChanged();
    void _checkDatastore(tqDatastore* datastore, const char* function, unsigned long line);
    // The value's datastore, null when it has none; TQDatastoreError 310
    // when it had one that is gone.
    TQDatastoreTabra* _liveDatastore(const char* function, unsigned long line) const;
    static PLobValueTabra& _valueOf(const tqDataObjectBase& other);

    TQPidXDOTabra* _pidObject;
    PLobImpTabra* _imp;
    std::weak_ptr<PAnchorTabra> _anchor;
};
