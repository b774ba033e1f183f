#pragma once
// Creation and update of documents: the document item and its parts go to
// the library server in a prepare call and a final call inside one implicit
// transaction; an update may end with a move of parts to another storage
// collection. Change flags are reset only once the transaction committed.
#include <climits>

#include "PFirstUseLogKYT.h"
#include "TQLogPriority_default.h"
#include "tqAbstractItemCRUDKYT.h"
#include "vloexport.h"

class PBuildCreateUpdateStructKYT;
class PExtractCommonStructKYT;
class PLogManagerKYT;
class PSpParmKYT;
class PTxManagerKYT;
class PVector;
class TQDDO;
class TQDatastoreDefKYT;
class TQItemTypeViewDefKYT;
class TQLobKYT;
class TQParts;
class tqDatastore;
class tqEntityDef;

class VLO_EXPORT PCreateUpdateDocKYT : public tqAbstractItemCRUDKYT {
public:
    PCreateUpdateDocKYT();
    PCreateUpdateDocKYT(tqDatastore* ds, PTxManagerKYT* tx);
    ~PCreateUpdateDocKYT() override;

    void setDatastore(TQDatastoreKYT* ds) override;

    void createDoc(TQDDO* document, long options);
    void updateDoc(TQDDO* document, long options);

    // The parts collection of the DDO's data item "TQParts", or null.
    static TQParts* getParts(TQDDO* ddo);
    // A new list of the parts whose content changed; the parts whose
    // attributes, properties or resource metadata alone changed are
    // appended to `attributeOnly`.
    static PVector* getUpdatedParts(TQParts* parts, PVector* attributeOnly, short action, TQDatastoreDefKYT* definition,
                                    void** added, long addedCount);

private:
    // The same into `result`, which the caller holds.
    static void _updatedPartsInto(PVector& result, TQParts* parts, PVector* attributeOnly, short action,
                                  TQDatastoreDefKYT* definition, void** added, long addedCount);

    PCreateUpdateDocKYT(const PCreateUpdateDocKYT&) = delete;
    PCreateUpdateDocKYT& operator=(const PCreateUpdateDocKYT&) = delete;

    // What the calls of one document share: their requests' builder, which
    // keeps the views it read, and the document's own view.
    struct DocumentCalls;
    void _createUpdateDoc(TQDDO* document, long options, long operation);
    void _createUpdateDoc(TQDDO* document, long options, long operation, DocumentCalls* calls);
    // What a create and an update start with: the document reads as failed
    // until its commit went through, and both parts run in the implicit
    // transaction.
    void _sendDoc(TQDDO* document, long options, const char* function, const char* operation, long prepareStep,
                  long step, DocumentCalls& calls);
    short _setDocumentAndPartVersion(TQDDO* document, long options, short* callSP, short action);
    int _setPartVersion(TQLobKYT* part, TQItemTypeViewDefKYT* view, short action);
    static int _attrsChanged(TQDDO* ddo, tqEntityDef* definition);
    // The parts' groups, written by the builder that wrote the document's.
    // `parts`: the document's parts collection (getParts), or null.
    int _createUpdatedPartStructs(PSpParmKYT* parm, TQDDO* document, TQParts* parts, short action, long options,
                                  long operation, short versionFlag, PBuildCreateUpdateStructKYT* builder);
    int _storePartStruct(PSpParmKYT* parm, TQDDO* document, TQLobKYT* part, short action, long options, long operation,
                         PBuildCreateUpdateStructKYT* builder);
    int _isChangeSMS(TQDDO* document);
    void _changeSMS(TQDDO* document, long options);
    // Moves each part whose move was requested and writes its object-data
    // group; answers the number of groups written.
    int _updateObjData(PSpParmKYT* parm, TQParts* parts);
    void _resetAttrs(TQDDO* document);
    // `view`: the document's, where the caller holds it.
    void _resetAttrs(TQDDO* document, TQItemTypeViewDefKYT* view);
    // The same after the document's calls: their builder may have found
    // every child collection of it empty, which then need not be walked.
    void _resetAttrs(TQDDO* document, const DocumentCalls& calls);
    // `parts`: the document's parts collection (getParts), or null.
    void _resetAttrs(TQDDO* document, TQItemTypeViewDefKYT* view, bool childless, TQParts* parts);
    // The reply of a document step: the document, then one group per part
    // (read with the views the step's builder read, where it kept them).
    void _extractDocReply(PSpParmKYT* parm, TQDDO* document, TQParts* parts, TQItemTypeViewDefKYT* view,
                          long operation, const PBuildCreateUpdateStructKYT* builder);
    // Sends the content of new and changed parts after a prepare step.
    void _storePartsInRM(TQDDO* document, PVector* toSend, PVector* updated, PVector* attributeOnly);
    // The relation's version control between the document's and the
    // part's item types; -1 without a relation. `parentId` holds the
    // document's item-type id once read (kParentUnread before).
    static constexpr long kParentUnread = LONG_MIN;
    short _relationVersionControl(TQDDO* document, long& parentId, TQLobKYT* part);
    void _rollbackQuietly();
    // Asks the levels where it is called: nearly every step writes no line.
    void _trace(const char* sign, const char* step) {
        if (_logs(TQLogPriority_default::TRACE_ENTRY_EXIT_INT) && _logs(TQLogPriority_default::TRACE_INT))
            _traceLine(sign, step);
    }
    void _traceLine(const char* sign, const char* step);

    // The log is made at the first level a line could be written at, for
    // the datastore the worker serves: one worker is made for every
    // document added, and nearly none writes.
    PLogManagerKYT* _logger() { return _log.get(); }
    bool _logs(int level) { return _log.writesAt(level); }
    PFirstUseLogKYT _log{"PCreateUpdateDocKYT"};
    // Set during the prepare step of a storage-collection move.
    bool _movePass = false;
};
