#pragma once
// The connector's own operations that the areas below the datastore facade
// ask of their datastore: making DDOs shaped from the definitions, the
// attribute look-up, the folder and document-model tests of a DDO, and the
// cursors' registry and row DDOs. The facade (kyt/datastore/) implements
// them and gives its session the object when it is made; the areas below
// reach it as sessionOfKYT(datastore).ops() and never need the facade's
// class, whose header sits above them.
#include "TQString.h"

class PTxManagerKYT;
class TQAttrDefKYT;
class TQComponentTypeDefKYT;
class TQComponentTypeViewDefKYT;
class TQDDO;
class TQItemTypeViewDefKYT;
class TQNVPair;
class TQPidKYT;
class tqCollection;
class tqDataObject;
class tqResultSetCursor;

// The view that the rows of one cursor block last resolved their object
// type to, kept by the cursor from one row to the next while the block
// loads (the rows of a block mostly share a view). Held by the definition
// cache, never freed through this.
struct PRowViewKYT {
    TQString name;
    TQComponentTypeDefKYT* view = nullptr;
};

class PDatastoreOpsKYT {
public:
    virtual ~PDatastoreOpsKYT() = default;

    // New DDOs, as the facade's createDDO and createChildDDO make them; the
    // caller owns each.
    virtual TQDDO* createDDO(const char* objectType, long flags) = 0;
    virtual TQDDO* createDDO(const char* objectType, long flags, bool setAttrs) = 0;
    virtual TQDDO* createDDO(TQString pidString) = 0;
    virtual TQDDO* createDDO(TQPidKYT* pid) = 0;
    virtual TQDDO* createDDO(TQPidKYT* pid, bool setAttrs) = 0;
    virtual TQDDO* createDDO(TQPidKYT* pid, TQString* fedAttrList, long numOfFedAttrs) = 0;
    virtual TQDDO* createChildDDO(TQString objectType, TQString componentName) = 0;
    virtual TQDDO* createChildDDO(TQItemTypeViewDefKYT* entityTypeDef, TQComponentTypeViewDefKYT* subEntityTypeDef) = 0;
    // A new attribute definition the caller deletes, or null.
    virtual TQAttrDefKYT* getAttr(const char* attrName) = 0;
    // The XDO class name that the next content object's DDO names.
    virtual void setClassName(const char* className) = 0;
    virtual TQString getLSVersion() = 0;
    // The server's features (TQDatastoreError 310 before connect).
    virtual int adminDomainEnabled() = 0;
    virtual int textSearchEnabled() = 0;
    // Check-in and check-out of a root item, and a user's password.
    virtual void checkIn(tqDataObject* ddo) = 0;
    virtual void checkOut(tqDataObject* ddo) = 0;
    virtual void changePassword(const char* userId, const char* oldPwd, const char* newPwd) = 0;

    // The folder and document-model tests of a DDO.
    virtual int isRoot(TQDDO* ddo) = 0;
    virtual int isDocument(TQDDO* ddo) = 0;
    virtual int isSetupLikeKYTFolder(TQDDO* ddo) = 0;
    virtual void setupAsKYTFolder(TQDDO* ddo) = 0;
    virtual void reSetupAsKYTFolder(TQDDO* ddo) = 0;
    virtual int isSetupLikeKYTDocumentModelFolder(TQDDO* ddo) = 0;
    virtual int isSetupLikeKYTDocumentModelDocument(TQDDO* ddo) = 0;
    virtual int isDefinedAsKYTDocumentModel(TQDDO* ddo) = 0;
    virtual int isDefinedAsKYTDocumentModelDocument(TQDDO* ddo) = 0;

    // The registry of open cursors, and the DDOs of a cursor's rows: a
    // block asks rowsQuiet once and makes its rows by createDDOOfPid with
    // its view kept (`known`) when quiet, null otherwise. A datastore of a
    // class derived from the facade may make its DDOs its own way and is
    // never quiet: its rows go through createDDO as always.
    virtual TQString addCursor(tqResultSetCursor* cursor) = 0;
    virtual void removeCursor(tqResultSetCursor* cursor) = 0;
    virtual bool rowsQuiet() = 0;
    virtual TQDDO* createDDOOfPid(TQPidKYT* pid, PRowViewKYT* known) = 0;
    // The attributes of a block of DDOs in one pass on the given manager.
    virtual void retrieveObjects(tqCollection* ddos, int option, PTxManagerKYT* tx) = 0;
    virtual void retrieveObjects(tqCollection* ddos, const TQNVPair* options, long count, PTxManagerKYT* tx) = 0;
};
